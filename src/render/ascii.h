#pragma once
// ASCII helpers in the sense of the WHATWG Infra standard, for every part of
// the engine: HTML, CSS and encoding labels all compare and split ASCII only.
// https://infra.spec.whatwg.org/#ascii-code-point

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <bit>
#include <emmintrin.h>
#endif

namespace morvane::render {

// TAB, LF, FF, CR and SPACE.
constexpr bool isAsciiWhitespace(char c)
{
    return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

// The length of the run of ASCII whitespace that `text` starts with. Page
// source is indented: runs of dozens of spaces between tags are common.
inline std::size_t asciiWhitespacePrefixLength(std::string_view text)
{
    std::size_t at = 0;
#if defined(__SSE2__)
    // OPTIMIZATION: sixteen bytes at a time, as the loop below finds it.
    for (; text.size() - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const __m128i spaces = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        const __m128i controls = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')),
                                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                              _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\f')));
        const auto others = ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(spaces, controls))) & 0xFFFFu;
        if (others != 0)
            return at + static_cast<std::size_t>(std::countr_zero(others));
    }
#endif
    while (at < text.size() && isAsciiWhitespace(text[at]))
        ++at;
    return at;
}

inline bool isAsciiWhitespaceOnly(std::string_view text)
{
    return asciiWhitespacePrefixLength(text) == text.size();
}

constexpr bool isAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiUpperAlpha(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

constexpr bool isAsciiHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr bool isAsciiAlphanumeric(char c)
{
    return isAsciiAlpha(c) || isAsciiDigit(c);
}

constexpr char toAsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The value of an ASCII hex digit.
constexpr int asciiHexDigitValue(char c)
{
    return isAsciiDigit(c) ? c - '0' : toAsciiLower(c) - 'a' + 10;
}

inline std::string asciiLowercase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = toAsciiLower(c);
    return lower;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toAsciiLower(a[i]) != toAsciiLower(b[i]))
            return false;
    return true;
}

constexpr bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

constexpr std::string_view trimAsciiWhitespace(std::string_view text)
{
    while (!text.empty() && isAsciiWhitespace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiWhitespace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Calls `visit` with each token of a list separated by ASCII whitespace
// (a class attribute, rel); stops early when it returns true, and says so.
template <typename Visit>
constexpr bool anyAsciiWhitespaceToken(std::string_view list, Visit visit)
{
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && isAsciiWhitespace(list[i]))
            ++i;
        std::size_t end = i;
        while (end < list.size() && !isAsciiWhitespace(list[end]))
            ++end;
        if (end > i && visit(list.substr(i, end - i)))
            return true;
        i = end;
    }
    return false;
}

// https://html.spec.whatwg.org/multipage/common-microsyntaxes.html#rules-for-parsing-non-negative-integers
// Leading whitespace and "+" are skipped and parsing stops at the first
// non-digit ("2.5" is 2); no digits or a value past 32 bits is an error.
constexpr std::optional<std::uint32_t> parseNonNegativeInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isAsciiWhitespace(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    std::uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > UINT32_MAX)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// https://html.spec.whatwg.org/multipage/common-microsyntaxes.html#rules-for-parsing-integers:
// the same with an optional "-"; a value past 32 bits is an error.
constexpr std::optional<std::int32_t> parseInteger(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isAsciiWhitespace(text[i]))
        ++i;
    if (i == text.size() || text[i] != '-') {
        const auto value = parseNonNegativeInteger(text);
        if (!value || *value > 2147483647u)
            return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }
    ++i;
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    const auto magnitude = parseNonNegativeInteger(text.substr(i));
    if (!magnitude || *magnitude > 2147483648u)
        return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(*magnitude));
}

// https://infra.spec.whatwg.org/#strip-and-collapse-ascii-whitespace
inline std::string stripAndCollapseAsciiWhitespace(std::string_view text)
{
    std::string out;
    anyAsciiWhitespaceToken(text, [&](std::string_view token) {
        if (!out.empty())
            out += ' ';
        out.append(token);
        return false;
    });
    return out;
}

}  // namespace morvane::render
