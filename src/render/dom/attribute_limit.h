#pragma once
// gumbo checks each attribute of a tag against all those before it, so a tag
// with 100,000 attributes takes it half a minute. Chromium keeps them all:
// past kParsedAttributes, a tag's attributes are cut from the markup before
// parsing, parsed in small groups of their own, and given back to the
// element (the first of each name wins, as in the tokenizer).

#include "render/dom/parser_arena.h"

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::dom {

inline constexpr std::size_t kParsedAttributes = 256;

struct BoundedAttributes {
    // The markup with, in place of each tag's attributes past the first
    // kParsedAttributes, one attribute naming the cut: the markup may be
    // rewritten further before parsing and the attribute still finds it.
    std::string markup;
    std::vector<std::string> cuts;  // the attributes cut from each tag, as written
};

// The markup with the attributes of long tags cut, or nothing when no tag
// holds more than kParsedAttributes.
std::optional<BoundedAttributes> boundAttributes(std::string_view html);

// Gives the cut attributes back to the elements of the tree (their names
// and values in `arena`).
void restoreAttributes(GumboNode* document, const std::vector<std::string>& cuts, ParserArena& arena);

}  // namespace morvane::render::dom
