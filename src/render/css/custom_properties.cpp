#include "render/css/custom_properties.h"

#include "render/ascii.h"
#include "render/css/parser.h"

#include <algorithm>

namespace morvane::render::css {

namespace {

constexpr int kMaxDepth = 32;

// The substituted text, and how many of its bytes are the spaces put around
// each substitution (Chromium's length counts only the tokens' own text).
struct Substitution {
    std::string text;
    std::size_t padding = 0;

    bool tooLong() const { return text.size() - padding > kMaxSubstitutedBytes; }
};

bool substituteRange(const TokenList& tokens, TokenRange range, const CustomPropertyLookup& lookup, Substitution& out,
                     int depth)
{
    if (depth > kMaxDepth)
        return false;
    for (auto i = range.begin; i < range.end; ++i) {
        if (out.tooLong())
            return false;
        const Token& t = tokens.tokens[i];
        if (!t.isFunction("var")) {
            t.appendCss(out.text);
            continue;
        }
        const auto close = std::min(tokens.closer[i], range.end);
        TokenStream args(tokens, {i + 1, close});
        i = close;  // continue after the ")"
        args.discardWhitespace();
        const Token& name = args.consume();
        if (name.type != TokenType::Ident || name.value.rfind("--", 0) != 0)
            return false;
        args.discardWhitespace();
        std::optional<TokenRange> fallback;
        if (!args.atEnd()) {
            if (args.next().type != TokenType::Comma)
                return false;
            args.consume();
            fallback = TokenRange{args.position(), close};
        }
        // Spaces keep the substituted tokens from running into their neighbours.
        out.text += ' ';
        if (const CustomValue value = lookup(name.value)) {
            out.text += *value;
        } else if (fallback) {
            if (!substituteRange(tokens, *fallback, lookup, out, depth + 1))
                return false;
        } else {
            return false;
        }
        out.text += ' ';
        out.padding += 2;
    }
    return !out.tooLong();
}

bool containsVarFunction(std::string_view text)
{
    for (std::size_t at = text.find('('); at != std::string_view::npos; at = text.find('(', at + 1))
        if (at >= 3 && equalsIgnoringAsciiCase(text.substr(at - 3, 3), "var"))
            return true;
    return false;
}

}  // namespace

bool mayHoldVar(std::string_view text)
{
    return text.find('\\') != std::string_view::npos || containsVarFunction(text);
}

std::optional<std::string> substituteVariables(std::string_view text, const CustomPropertyLookup& lookup)
{
    if (text.size() > kMaxSubstitutedBytes)
        return std::nullopt;
    if (!mayHoldVar(text))
        return std::string(text);
    const TokenList tokens(text);
    Substitution out;
    if (!substituteRange(tokens, {0, tokens.endIndex()}, lookup, out, 0))
        return std::nullopt;
    return std::move(out.text);
}

CustomValue findCustomProperty(const CustomPropertyMap& map, std::string_view name)
{
    const auto it = std::lower_bound(map.begin(), map.end(), name,
                                     [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != map.end() && it->first == name ? it->second : nullptr;
}

}  // namespace morvane::render::css
