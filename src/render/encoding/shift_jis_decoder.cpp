// https://encoding.spec.whatwg.org/#shift_jis-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

void decodeShiftJis(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    unsigned char lead = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (lead) {
            const std::size_t l = lead;
            lead = 0;
            char32_t codePoint = 0;
            if ((byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC)) {
                const std::size_t pointer = (l - (l < 0xA0 ? 0x81 : 0xC1)) * 188 + (byte - (byte < 0x7F ? 0x40 : 0x41));
                // The user-defined area maps onto the Private Use Area.
                if (pointer >= 8836 && pointer <= 10715)
                    codePoint = 0xE000 - 8836 + static_cast<char32_t>(pointer);
                else
                    codePoint = indexCodePoint(tables::kJis0208, pointer);
            }
            appendPairResult(sink, codePoint, byte);
            continue;
        }
        if (byte < 0x80)
            sink.putAscii(byte);
        else if (byte == 0x80)
            sink.put(0x80);
        else if (byte >= 0xA1 && byte <= 0xDF)
            sink.put(0xFF61 - 0xA1 + byte);  // half-width katakana
        else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC))
            lead = byte;
        else
            sink.put(kReplacementCharacter);
    }
    if (lead)
        sink.put(kReplacementCharacter);
}

}  // namespace morvane::render::encoding::decoders
