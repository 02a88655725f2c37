// https://encoding.spec.whatwg.org/#euc-jp-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

void decodeEucJp(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    unsigned char lead = 0;
    bool jis0212 = false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // 0x8E followed by A1–DF is one half-width katakana: 8E A1 gives U+FF61.
        if (lead == 0x8E && byte >= 0xA1 && byte <= 0xDF) {
            lead = 0;
            sink.put(0xFF61 - 0xA1 + byte);  // half-width katakana
            continue;
        }
        if (lead == 0x8F && byte >= 0xA1 && byte <= 0xFE) {
            // The byte after 0x8F is kept as the lead, so it and the byte after it form the pair
            // that indexes JIS X 0212.
            jis0212 = true;  // the next two bytes index JIS X 0212
            lead = byte;
            continue;
        }
        if (lead) {
            const std::size_t l = lead;
            lead = 0;
            char32_t codePoint = 0;
            if (l >= 0xA1 && l <= 0xFE && byte >= 0xA1 && byte <= 0xFE) {
                // Lead A4 with trail A2 gives pointer 3 * 94 + 1 = 283. A lead of 8E or 8F with a
                // trail out of range fails the test above and yields an error.
                const std::size_t pointer = (l - 0xA1) * 94 + (byte - 0xA1);
                codePoint =
                    jis0212 ? indexCodePoint(tables::kJis0212, pointer) : indexCodePoint(tables::kJis0208, pointer);
            }
            jis0212 = false;
            appendPairResult(sink, codePoint, byte);
            continue;
        }
        if (byte < 0x80)
            sink.putAscii(byte);
        else if (byte == 0x8E || byte == 0x8F || (byte >= 0xA1 && byte <= 0xFE))
            lead = byte;
        else
            sink.put(kReplacementCharacter);
    }
    // A pending lead, even one taken after 8F, gives a single error at the end.
    if (lead)
        sink.put(kReplacementCharacter);
}

}  // namespace morvane::render::encoding::decoders
