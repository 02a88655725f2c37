#pragma once
// Appending code points to a UTF-8 string, for the decoders.

#include <cstdint>
#include <string>

namespace morvane::render::encoding {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Writes the code point at `out` and returns the end of what was written;
// the caller has room for four bytes.
inline char* writeUtf8(char* out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        *out++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

inline void appendUtf8(std::string& out, char32_t codePoint)
{
    char buffer[4];
    out.append(buffer, writeUtf8(buffer, codePoint));
}

}  // namespace morvane::render::encoding
