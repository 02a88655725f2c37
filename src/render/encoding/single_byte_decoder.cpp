// https://encoding.spec.whatwg.org/#single-byte-decoder and
// https://encoding.spec.whatwg.org/#x-user-defined-decoder
#include <bit>
#include <cstring>

#include "render/encoding/decoders.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Every byte of these encodings is one code point: ASCII as itself, the rest
// through `map`. The output is sized once, one byte for each ASCII byte and
// up to three for each other, and trimmed at the end.
template <typename Map>
void decodeByteByByte(std::string_view bytes, std::string& out, Map map)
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
    out.resize(start + bytes.size() + 2 * highBytes);
    char* w = out.data() + start;
    while (p < end) {
        // OPTIMIZATION: copy ASCII eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (!(word & kHighBits)) {
                std::memcpy(w, p, 8);
                p += 8;
                w += 8;
                continue;
            }
        }
        const unsigned char byte = *p++;
        if (byte < 0x80)
            *w++ = static_cast<char>(byte);
        else
            w = writeUtf8(w, map(byte));
    }
    out.resize(static_cast<std::size_t>(w - out.data()));
}

}  // namespace

void decodeSingleByte(std::string_view bytes, const std::uint16_t (&index)[128], std::string& out)
{
    decodeByteByByte(bytes, out, [&index](unsigned char byte) -> char32_t {
        const std::uint16_t codePoint = index[byte - 0x80];
        return codePoint ? codePoint : kReplacementCharacter;  // 0 marks an unmapped byte
    });
}

void decodeXUserDefined(std::string_view bytes, std::string& out)
{
    decodeByteByByte(bytes, out, [](unsigned char byte) -> char32_t { return 0xF780 + byte - 0x80; });
}

}  // namespace morvane::render::encoding::decoders
