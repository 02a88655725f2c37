#include "render/css/known_properties.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace morvane::render::css {

namespace {

// What a property's grammar takes besides its keywords.
enum Kinds : std::uint8_t {
    kColor = 1,      // <color>: named colors, #hex and color functions
    kAnyIdent = 2,   // identifiers of the author's choosing
    kOther = 4,      // numbers, dimensions, strings, functions, blocks
    kLoneIdent = 8,  // one such identifier alone is a whole value (a shorthand needs more)
};

struct KnownProperty {
    std::string_view name;
    std::uint8_t kinds;
    std::string_view keywords;  // space-separated, lowercase
};

#include "render/css/known_properties.inc"

const KnownProperty* find(std::string_view lowerName)
{
    const auto* end = std::end(kKnownProperties);
    const auto* it = std::lower_bound(std::begin(kKnownProperties), end, lowerName,
                                      [](const KnownProperty& p, std::string_view n) { return p.name < n; });
    return it != end && it->name == lowerName ? it : nullptr;
}

bool inWordList(std::string_view list, std::string_view word)
{
    for (std::size_t at = list.find(word); at != std::string_view::npos; at = list.find(word, at + 1)) {
        const std::size_t after = at + word.size();
        if ((at == 0 || list[at - 1] == ' ') && (after == list.size() || list[after] == ' '))
            return true;
    }
    return false;
}

bool acceptsIdent(const KnownProperty& property, std::string_view lowerWord, bool alone)
{
    return (property.kinds & (alone ? kLoneIdent : kAnyIdent)) || inWordList(property.keywords, lowerWord) ||
           ((property.kinds & kColor) && inWordList(kNamedColors, lowerWord));
}

}  // namespace

bool isForeignPrefixed(std::string_view lowerName)
{
    for (std::string_view prefix : {"-moz-", "-ms-", "-o-", "-apple-", "-khtml-"})
        if (lowerName.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

bool isKnownProperty(std::string_view lowerName)
{
    return find(lowerName) != nullptr;
}

bool acceptsValue(std::string_view lowerName, const TokenList& tokens, TokenRange value)
{
    const KnownProperty* property = find(lowerName);
    if (!property)
        return false;
    const bool takesOther = property->kinds & kOther;
    const bool alone = value.end == value.begin + 1;
    bool any = false;
    TokenStream in(tokens, value);
    while (!in.atEnd()) {
        const Token& t = in.next();
        bool ok = false;
        switch (t.type) {
        case TokenType::Whitespace: ok = true; break;
        case TokenType::Ident: ok = acceptsIdent(*property, asciiLowercase(t.value), alone); break;
        case TokenType::Function:
            ok = (takesOther || (property->kinds & kColor)) && !isForeignPrefixed(asciiLowercase(t.value));
            break;
        case TokenType::Hash: ok = takesOther || (property->kinds & kColor); break;
        case TokenType::Comma: ok = takesOther || (property->kinds & kAnyIdent); break;
        case TokenType::Delim: ok = takesOther && t.delim == U'/'; break;
        case TokenType::Number:
        case TokenType::Percentage:
        case TokenType::Dimension:
        case TokenType::String:
        case TokenType::Url:
        case TokenType::OpenSquare:
        case TokenType::OpenParen: ok = takesOther; break;
        default: ok = false; break;
        }
        if (!ok)
            return false;
        any = any || t.type != TokenType::Whitespace;
        in.consumeComponentValue();
    }
    return any;
}

}  // namespace morvane::render::css
