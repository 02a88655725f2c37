// https://encoding.spec.whatwg.org/#big5-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"

namespace morvane::render::encoding::decoders {

namespace {
char32_t big5CodePoint(std::size_t pointer)
{
    const char32_t low = indexCodePoint(tables::kBig5Low, pointer);
    if (low && (tables::kBig5Plane2[pointer / 32] >> (pointer % 32) & 1))
        return 0x20000 + low;
    return low;
}
}  // namespace

void decodeBig5(std::string_view bytes, std::string& out)
{
    decodeLeadTrail(
        bytes, out, [](unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; },
        [](Utf8Sink& sink, std::size_t lead, unsigned char byte) -> char32_t {
            if (!((byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE)))
                return 0;
            const std::size_t pointer = (lead - 0x81) * 157 + (byte - (byte < 0x7F ? 0x40 : 0x62));
            // Four pointers stand for a letter with a combining mark in the
            // standard. Chromium gives U+0093 (for Ê) or U+00B3 (for ê)
            // and a replacement character instead.
            const auto chromiumPair = [&](char32_t first) {
                sink.put(first);
                sink.put(0xFFFD);
                return kPairWritten;
            };
            switch (pointer) {
            case 1133:
            case 1135: return chromiumPair(0x0093);
            case 1164:
            case 1166: return chromiumPair(0x00B3);
            default: return big5CodePoint(pointer);
            }
        },
        putReplacement);
}

}  // namespace morvane::render::encoding::decoders
