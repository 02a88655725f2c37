#pragma once
// The decoder of each encoding family, appending UTF-8 to `out`. Use
// decode.h; these are its parts, one file each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::render::encoding::decoders {

void decodeUtf8(std::string_view bytes, std::string& out);
void decodeSingleByte(std::string_view bytes, const std::uint16_t (&index)[128], std::string& out);
void decodeXUserDefined(std::string_view bytes, std::string& out);
void decodeUtf16(std::string_view bytes, bool bigEndian, std::string& out);
void decodeGb18030(std::string_view bytes, std::string& out);
void decodeBig5(std::string_view bytes, std::string& out);
void decodeEucJp(std::string_view bytes, std::string& out);
void decodeIso2022Jp(std::string_view bytes, std::string& out);
void decodeShiftJis(std::string_view bytes, std::string& out);
void decodeEucKr(std::string_view bytes, std::string& out);

// An index's code point for `pointer`; 0 when the index has none.
template <std::size_t Size>
constexpr char32_t indexCodePoint(const std::uint16_t (&index)[Size], std::size_t pointer)
{
    return pointer < Size ? index[pointer] : 0;
}

// The length of the longest prefix of `bytes` that is well-formed UTF-8.
std::size_t validUtf8PrefixLength(std::string_view bytes);

}  // namespace morvane::render::encoding::decoders
