/*
 * Small constexpr ASCII tests and case folding that act only on ASCII letters and whitespace and
 * leave other bytes unchanged.
 */
#pragma once
// ASCII helpers in the sense of the WHATWG Infra standard.

#include <cstddef>
#include <string_view>

namespace morvane::render::encoding {

// TAB, LF, FF, CR and SPACE.
constexpr bool isAsciiWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

constexpr bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr char toAsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr std::string_view trimAsciiWhitespace(std::string_view text)
{
    // Returns a view into the same text; text that is all whitespace gives an empty view.
    while (!text.empty() && isAsciiWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Only `a` is folded, so `lowerB` must already be lowercase: ('HTML', 'html') matches, ('html',
// 'HTML') does not.
constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view lowerB)
{
    if (a.size() != lowerB.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toAsciiLower(a[i]) != lowerB[i])
            return false;
    return true;
}

}  // namespace morvane::render::encoding
