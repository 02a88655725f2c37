/*
 * Matches identifiers against keyword tables and the reserved words, ignoring ASCII case. Each
 * lookup is a linear scan, so when two entries of a table match, the first one gives the value.
 */
#include "render/css/values/keyword.h"

#include "render/ascii.h"

namespace morvane::render::css {

std::optional<std::uint8_t> lookupKeyword(std::span<const Keyword> table, std::string_view word)
{
    for (const Keyword& keyword : table)
        if (equalsIgnoringAsciiCase(word, keyword.name))
            return keyword.value;
    return std::nullopt;
}

bool isReservedIdent(std::string_view word)
{
    for (const std::string_view reserved : {"initial", "inherit", "unset", "revert", "revert-layer", "default"})
        if (equalsIgnoringAsciiCase(word, reserved))
            return true;
    return false;
}

// An empty or all-whitespace range gives an empty list, not nothing. So callers must check the
// count themselves; a single non-identifier token anywhere makes the whole value fail.
std::optional<std::vector<std::string_view>> identifiers(const TokenList& tokens, TokenRange value)
{
    std::vector<std::string_view> words;
    for (auto i = value.begin; i < value.end; ++i) {
        const Token& t = tokens.tokens[i];
        if (t.type == TokenType::Whitespace)
            continue;
        if (t.type != TokenType::Ident)
            return std::nullopt;
        words.push_back(t.value);
    }
    return words;
}

}  // namespace morvane::render::css
