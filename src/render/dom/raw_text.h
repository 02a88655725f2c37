#pragma once
// gumbo tokenizes the text of <script> and <style> one character at a time,
// each one a token through tree construction; on real pages that text is a
// third of the markup and more of the parse. So gumbo gets the markup with
// those elements emptied, and their text goes back into the tree afterwards.
//
// Where a body ends follows from its own text alone (the first end tag that
// closes it). Whether the tokenizer really was in that element's text where
// a body was cut out is checked on the tree: every cut must sit right after
// the start tag of an HTML <script> or <style> element. When one does not,
// the caller parses the whole markup instead.

#include "render/dom/parser_arena.h"

#include <gumbo.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::dom {

enum class RawTextElement { Script, Style };

struct RawTextCut {
    RawTextElement element;
    std::size_t at;         // offset in the emptied markup, right after the start tag
    std::string_view text;  // the body, as in the whole markup
};

struct EmptiedMarkup {
    std::string markup;
    std::vector<RawTextCut> cuts;  // in markup order
};

// The markup with the bodies of <script> and <style> elements cut out, or
// nothing when there is no body worth cutting.
std::optional<EmptiedMarkup> emptyRawTextElements(std::string_view html);

// Gives each emptied element of the tree gumbo parsed from `parsedMarkup`
// (the emptied markup) its text, as gumbo would have built it. Returns false,
// changing nothing, when a cut is not right after the start tag of an element
// of its kind.
bool restoreRawText(GumboNode* document, std::string_view parsedMarkup, const std::vector<RawTextCut>& cuts,
                    ParserArena& arena);

}  // namespace morvane::render::dom
