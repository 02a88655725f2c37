#pragma once
// The decoder of each encoding family, appending UTF-8 to `out`. Use
// decode.h; these are its parts, one file each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

void decodeUtf8(std::string_view bytes, std::string& out);
void decodeSingleByte(std::string_view bytes, const std::uint16_t (&index)[128], std::string& out);
void decodeXUserDefined(std::string_view bytes, std::string& out);
enum class ByteOrder { BigEndian, LittleEndian };
void decodeUtf16(std::string_view bytes, ByteOrder byteOrder, std::string& out);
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

// The common end of a two-byte sequence in the legacy multi-byte decoders:
// its code point, or one error and then the trail byte again when it is
// ASCII (the standard's "prepend byte to ioQueue"), which stands for itself.
inline void appendPairResult(Utf8Sink& sink, char32_t codePoint, unsigned char trailByte)
{
    if (codePoint) {
        sink.put(codePoint);
        return;
    }
    sink.put(kReplacementCharacter);
    if (trailByte < 0x80)
        sink.putAscii(trailByte);
}

// The length of the longest prefix of `bytes` that is well-formed UTF-8.
std::size_t validUtf8PrefixLength(std::string_view bytes);

}  // namespace morvane::render::encoding::decoders
