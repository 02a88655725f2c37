// https://encoding.spec.whatwg.org/#shift_jis-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"

namespace morvane::render::encoding::decoders {

// Hands decodeLeadTrail three lambdas: which bytes are leads, how a lead and trail pair becomes a
// code point, and what a byte that is not a lead becomes.
void decodeShiftJis(std::string_view bytes, std::string& out)
{
    decodeLeadTrail(
        bytes, out, [](unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); },
        [](Utf8Sink&, std::size_t lead, unsigned char byte) -> char32_t {
            if (!((byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC)))
                return 0;
            // Each lead covers 188 trails (63 from 0x40–0x7E plus 125 from 0x80–0xFC, skipping
            // 0x7F), and leads 0xA0–0xDF are skipped; e.g. lead 0x88 with trail 0x9F gives 7 * 188
            // + 94 = 1410.
            const std::size_t pointer =
                (lead - (lead < 0xA0 ? 0x81 : 0xC1)) * 188 + (byte - (byte < 0x7F ? 0x40 : 0x41));
            // The user-defined area maps onto the Private Use Area.
            if (pointer >= 8836 && pointer <= 10715)
                return 0xE000 - 8836 + static_cast<char32_t>(pointer);
            return indexCodePoint(tables::kJis0208, pointer);
        },
        [](Utf8Sink& sink, unsigned char byte) {
            // 0x80 passes through as U+0080; 0xA1 becomes U+FF61.
            if (byte == 0x80)
                sink.put(0x80);
            else if (byte >= 0xA1 && byte <= 0xDF)
                sink.put(0xFF61 - 0xA1 + byte);  // half-width katakana
            else
                sink.put(kReplacementCharacter);
        });
}

}  // namespace morvane::render::encoding::decoders
