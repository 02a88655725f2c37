// https://encoding.spec.whatwg.org/#shared-utf-16-decoder
#include "render/encoding/decoders.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

void decodeUtf16(std::string_view bytes, ByteOrder byteOrder, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    char32_t leadSurrogate = 0;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char32_t codeUnit = byteOrder == ByteOrder::BigEndian ? (p[i] << 8 | p[i + 1]) : (p[i + 1] << 8 | p[i]);
        if (leadSurrogate) {
            const char32_t lead = leadSurrogate;
            leadSurrogate = 0;
            if (codeUnit >= 0xDC00 && codeUnit <= 0xDFFF) {
                sink.put(0x10000 + ((lead - 0xD800) << 10) + (codeUnit - 0xDC00));
                continue;
            }
            // An unpaired lead surrogate is an error; the code unit after it is looked at again.
            sink.put(kReplacementCharacter);
        }
        if (codeUnit >= 0xD800 && codeUnit <= 0xDBFF)
            leadSurrogate = codeUnit;
        else if (codeUnit >= 0xDC00 && codeUnit <= 0xDFFF)
            sink.put(kReplacementCharacter);
        else
            sink.put(codeUnit);
    }
    // Chromium: a lone byte or lead surrogate left at the end of the input
    // is dropped, where the standard gives one error.
}

}  // namespace morvane::render::encoding::decoders
