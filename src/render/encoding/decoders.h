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

// What a trail-byte handler returns when it has written its output itself.
inline constexpr char32_t kPairWritten = 0x110000;

// The shape that the standard's Big5, EUC-KR and Shift_JIS decoders share:
// ASCII stands for itself, a lead byte (`isLead`) waits for the next byte,
// which `pairCodePoint(sink, lead, trail)` turns into a code point (0: none,
// an error), and any other byte is `otherByte(sink, byte)`'s to write. A lead
// byte at the end of the input is an error.
template <class IsLead, class PairCodePoint, class OtherByte>
void decodeLeadTrail(std::string_view bytes, std::string& out, IsLead isLead, PairCodePoint pairCodePoint,
                     OtherByte otherByte)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    unsigned char lead = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (lead) {
            const unsigned char leadByte = lead;
            lead = 0;
            const char32_t codePoint = pairCodePoint(sink, leadByte, byte);
            if (codePoint != kPairWritten)
                appendPairResult(sink, codePoint, byte);
        } else if (byte < 0x80) {
            sink.putAscii(byte);
        } else if (isLead(byte)) {
            lead = byte;
        } else {
            otherByte(sink, byte);
        }
    }
    if (lead)
        sink.put(kReplacementCharacter);
}

inline void putReplacement(Utf8Sink& sink, unsigned char)
{
    sink.put(kReplacementCharacter);
}

// The length of the longest prefix of `bytes` that is well-formed UTF-8.
std::size_t validUtf8PrefixLength(std::string_view bytes);

}  // namespace morvane::render::encoding::decoders
