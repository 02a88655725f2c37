// https://www.w3.org/TR/css-content-3/#content-property

#include "render/css/content.h"

#include "render/css/element.h"
#include "render/css/parser.h"

namespace morvane::render::css {

namespace {

// Functions that give an image: a box without text.
bool isImageFunction(const Token& t)
{
    return t.isFunction("url") || t.isFunction("image-set") || t.isFunction("-webkit-image-set") ||
           t.isFunction("linear-gradient") || t.isFunction("radial-gradient") || t.isFunction("src");
}

void appendText(ContentValue& value, std::string_view text)
{
    if (value.items.empty() || value.items.back().kind != ContentValue::Item::Kind::Text)
        value.items.push_back({ContentValue::Item::Kind::Text, {}});
    value.items.back().text += text;
}

}  // namespace

std::optional<ContentValue> parseContentList(const TokenList& tokens, TokenRange value)
{
    TokenStream in(tokens, trimWhitespace(tokens, value));
    ContentValue content;
    bool any = false;
    while (!in.atEnd()) {
        const Token& t = in.next();
        switch (t.type) {
        case TokenType::Whitespace: in.consume(); continue;
        case TokenType::String: appendText(content, t.value); break;
        case TokenType::Url: break;
        case TokenType::Ident:
            if (equalsIgnoringAsciiCase(t.value, "open-quote"))
                appendText(content, "\xE2\x80\x9C");
            else if (equalsIgnoringAsciiCase(t.value, "close-quote"))
                appendText(content, "\xE2\x80\x9D");
            else if (!equalsIgnoringAsciiCase(t.value, "no-open-quote") &&
                     !equalsIgnoringAsciiCase(t.value, "no-close-quote"))
                return std::nullopt;
            break;
        case TokenType::Function: {
            const TokenRange args = trimWhitespace(tokens, in.contentsOf(in.position()));
            if (t.isFunction("attr")) {
                if (args.empty() || tokens.tokens[args.begin].type != TokenType::Ident)
                    return std::nullopt;
                content.items.push_back(
                    {ContentValue::Item::Kind::Attribute, asciiLowercase(tokens.tokens[args.begin].value)});
            } else if (t.isFunction("counter") || t.isFunction("counters")) {
                // FIXME: counters are not kept. A digit stands for the
                // value, which is always some text unless the style is none,
                // so that it collapses the spaces around it as the value would.
                bool styleNone = false;
                for (auto i = args.begin + 1; i < args.end; ++i) {
                    if (tokens.tokens[i].type == TokenType::Ident)
                        styleNone = equalsIgnoringAsciiCase(tokens.tokens[i].value, "none");
                }
                if (!styleNone)
                    appendText(content, "0");
            } else if (!isImageFunction(t)) {
                return std::nullopt;
            }
            break;
        }
        case TokenType::Delim:
            if (t.delim == '/')
                return content;  // what follows is alternative text for speech
            return std::nullopt;
        default: return std::nullopt;
        }
        any = true;
        in.consumeComponentValue();
    }
    if (!any)
        return std::nullopt;
    return content;
}

void appendGeneratedText(const ContentValue& content, const Element* element, std::vector<std::string_view>& pieces)
{
    for (const ContentValue::Item& item : content.items) {
        const std::string_view text = item.kind == ContentValue::Item::Kind::Text ? std::string_view(item.text)
                                                                                  : attributeValue(element, item.text);
        if (!text.empty())
            pieces.push_back(text);
    }
}

}  // namespace morvane::render::css
