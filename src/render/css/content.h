#pragma once
// The `content` property of ::before and ::after boxes
// (https://www.w3.org/TR/css-content-3/#content-property): parsed once into
// a list of literal text, attr() references and counters, read per element
// without copying the text or the attributes.

#include "render/css/computed_style.h"
#include "render/css/token_stream.h"
#include "render/dom/node.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

class CounterScopes;
class CounterStyles;
struct CounterStyle;

struct ContentValue {
    struct Item {
        enum class Kind : std::uint8_t { Text, Attribute, Counter, Counters, Image, OpenQuote, CloseQuote, NoOpenQuote, NoCloseQuote };
        Kind kind = Kind::Text;
        // Text: the literal; Attribute: the attribute's name, lowercase;
        // Counter(s): the counter's name; Image: nothing.
        std::string text;
        std::string separator;                        // Counters
        std::string styleName = "decimal";            // Counter(s)
        std::shared_ptr<const CounterStyle> symbols;  // Counter(s): a symbols() style, in place of the name
    };
    std::vector<Item> items;  // adjacent literals are joined
};

// A <content-list> (the values other than none and normal); nothing when
// `value` is not one.
std::optional<ContentValue> parseContentList(const TokenList& tokens, TokenRange value);

// The text of a box with `content` for `element`, piece by piece: views into
// `content`, into the element's attribute values and, for the counters in
// scope as `styles` write them, into `storage`, so they live as long as all
// three do. Empty pieces of text are left out; an image is a piece of its own.
// `quoteDepth` is the nesting of quotes the boxes before this one in the
// document opened and did not close; the quotes update it, and `quotes`
// says which marks they write.
void appendGeneratedText(const ContentValue& content, Quotes quotes, const dom::Element* element,
                         const CounterScopes& counters, const CounterStyles& styles, std::deque<std::string>& storage,
                         std::vector<GeneratedText>& pieces, int& quoteDepth);

}  // namespace morvane::render::css
