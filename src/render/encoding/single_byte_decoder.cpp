// https://encoding.spec.whatwg.org/#single-byte-decoder and
// https://encoding.spec.whatwg.org/#x-user-defined-decoder
#include <bit>
#include <cstring>

#include "render/encoding/decoders.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The UTF-8 form of each byte from 0x80 to 0xFF, padded to four bytes so
// that it is copied in one move.
struct UpperHalf {
    std::uint32_t utf8[128];
    std::uint8_t length[128];
};

template <typename Map>
UpperHalf upperHalfOf(Map map)
{
    UpperHalf half{};
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
        char buffer[4] = {};
        half.length[byte - 0x80] = static_cast<std::uint8_t>(writeUtf8(buffer, map(byte)) - buffer);
        std::memcpy(&half.utf8[byte - 0x80], buffer, 4);
    }
    return half;
}

inline char* writeByte(char* w, unsigned char byte, const UpperHalf& half)
{
    if (byte < 0x80) {
        *w = static_cast<char>(byte);
        return w + 1;
    }
    std::memcpy(w, &half.utf8[byte - 0x80], 4);
    return w + half.length[byte - 0x80];
}

// Every byte of these encodings is one code point: ASCII as itself, the rest
// through a table. The output is sized once, one byte for each ASCII byte and
// up to three for each other (plus room for the last four-byte move), and
// trimmed at the end.
void decodeByteByByte(std::string_view bytes, std::string& out, const UpperHalf& half)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();

    std::size_t highBytes = 0;
    const auto* q = p;
    for (; end - q >= 8; q += 8) {
        std::uint64_t word;
        std::memcpy(&word, q, 8);
        highBytes += static_cast<std::size_t>(std::popcount(word & kHighBits));
    }
    for (; q < end; ++q)
        highBytes += *q >> 7;
    if (highBytes == 0) {
        out.append(bytes);
        return;
    }

    const std::size_t start = out.size();
    out.resize(start + bytes.size() + 2 * highBytes + 1);
    char* w = out.data() + start;
    // OPTIMIZATION: eight bytes at a time; a word of ASCII is copied whole.
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        if (!(word & kHighBits)) {
            std::memcpy(w, p, 8);
            w += 8;
            continue;
        }
        for (int i = 0; i < 8; ++i)
            w = writeByte(w, p[i], half);
    }
    for (; p < end; ++p)
        w = writeByte(w, *p, half);
    out.resize(static_cast<std::size_t>(w - out.data()));
}

}  // namespace

void decodeSingleByte(std::string_view bytes, const std::uint16_t (&index)[128], std::string& out)
{
    const UpperHalf half = upperHalfOf([&index](unsigned byte) -> char32_t {
        const std::uint16_t codePoint = index[byte - 0x80];
        return codePoint ? codePoint : kReplacementCharacter;  // 0 marks an unmapped byte
    });
    decodeByteByByte(bytes, out, half);
}

void decodeXUserDefined(std::string_view bytes, std::string& out)
{
    static const UpperHalf half = upperHalfOf([](unsigned byte) -> char32_t { return 0xF780 + byte - 0x80; });
    decodeByteByByte(bytes, out, half);
}

}  // namespace morvane::render::encoding::decoders
