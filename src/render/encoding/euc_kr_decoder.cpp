// https://encoding.spec.whatwg.org/#euc-kr-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"

namespace morvane::render::encoding::decoders {

void decodeEucKr(std::string_view bytes, std::string& out)
{
    decodeLeadTrail(
        bytes, out, [](unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; },
        [](Utf8Sink&, std::size_t lead, unsigned char byte) -> char32_t {
            // Lead B0 with trail A1 gives 47 * 190 + 96 = 9026. A trail below 0x41 is an error
            // and, being ASCII, is written again.
            if (byte >= 0x41 && byte <= 0xFE)
                return indexCodePoint(tables::kEucKr, (lead - 0x81) * 190 + (byte - 0x41));
            return 0;
        },
        putReplacement);
}

}  // namespace morvane::render::encoding::decoders
