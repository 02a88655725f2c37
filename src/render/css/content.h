#pragma once
// The `content` property of ::before and ::after boxes
// (https://www.w3.org/TR/css-content-3/#content-property): parsed once into
// a list of literal text and attr() references, read per element without
// copying either.

#include "render/css/token_stream.h"
#include "render/dom/node.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

struct ContentValue {
    struct Item {
        enum class Kind : std::uint8_t { Text, Attribute };
        Kind kind = Kind::Text;
        std::string text;  // Text: the literal; Attribute: the attribute's name, lowercase
    };
    std::vector<Item> items;  // adjacent literals are joined
};

// A <content-list> (the values other than none and normal); nothing when
// `value` is not one.
std::optional<ContentValue> parseContentList(const TokenList& tokens, TokenRange value);

// The text of a box with `content` for `element`, piece by piece: views into
// `content` and into the element's attribute values, so they live as long as
// both do. Empty pieces are left out.
void appendGeneratedText(const ContentValue& content, const dom::Element* element,
                         std::vector<std::string_view>& pieces);

}  // namespace morvane::render::css
