// https://encoding.spec.whatwg.org/#euc-kr-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

void decodeEucKr(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    unsigned char lead = 0;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (lead) {
            const std::size_t l = lead;
            lead = 0;
            char32_t codePoint = 0;
            if (byte >= 0x41 && byte <= 0xFE)
                codePoint = indexCodePoint(tables::kEucKr, (l - 0x81) * 190 + (byte - 0x41));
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
