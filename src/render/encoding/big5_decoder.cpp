// https://encoding.spec.whatwg.org/#big5-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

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
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    unsigned char lead = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (lead) {
            const std::size_t l = lead;
            lead = 0;
            char32_t codePoint = 0;
            if ((byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE)) {
                const std::size_t pointer = (l - 0x81) * 157 + (byte - (byte < 0x7F ? 0x40 : 0x62));
                // Four pointers stand for a letter with a combining mark.
                switch (pointer) {
                case 1133:
                    sink.put(0x00CA);
                    sink.put(0x0304);
                    continue;
                case 1135:
                    sink.put(0x00CA);
                    sink.put(0x030C);
                    continue;
                case 1164:
                    sink.put(0x00EA);
                    sink.put(0x0304);
                    continue;
                case 1166:
                    sink.put(0x00EA);
                    sink.put(0x030C);
                    continue;
                default:
                    codePoint = big5CodePoint(pointer);
                }
            }
            appendPairResult(sink, codePoint, byte);
            continue;
        }
        if (byte < 0x80)
            sink.putAscii(byte);
        else if (byte >= 0x81 && byte <= 0xFE)
            lead = byte;
        else
            sink.put(kReplacementCharacter);
    }
    if (lead)
        sink.put(kReplacementCharacter);
}

}  // namespace morvane::render::encoding::decoders
