/*
 * Turns bytes in a given encoding into UTF-8. decode sniffs a byte order mark, which overrides the
 * fallback encoding and is dropped. decodeWithoutBom then copies valid UTF-8 as it is or hands the
 * bytes to appendDecoded, which picks the decoder for the encoding.
 */
#include "render/encoding/decode.h"

#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding {

namespace {
const std::uint16_t (&singleByteIndex(Encoding encoding))[128]
{
    // Indexes kSingleByte by distance from Ibm866, so its rows must follow the single-byte
    // encodings' order in the enum, starting with Ibm866.
    return tables::kSingleByte[static_cast<int>(encoding) - static_cast<int>(Encoding::Ibm866)];
}
}  // namespace

void appendDecoded(std::string_view bytes, Encoding encoding, std::string& out)
{
    if (isSingleByte(encoding)) {
        decoders::decodeSingleByte(bytes, singleByteIndex(encoding), out);
        return;
    }
    switch (encoding) {
    case Encoding::Utf8: decoders::decodeUtf8(bytes, out); return;
    case Encoding::Gbk:
    // GBK bytes use the gb18030 decoder.
    case Encoding::Gb18030: decoders::decodeGb18030(bytes, out); return;
    case Encoding::Big5: decoders::decodeBig5(bytes, out); return;
    case Encoding::EucJp: decoders::decodeEucJp(bytes, out); return;
    case Encoding::Iso2022Jp: decoders::decodeIso2022Jp(bytes, out); return;
    case Encoding::ShiftJis: decoders::decodeShiftJis(bytes, out); return;
    case Encoding::EucKr: decoders::decodeEucKr(bytes, out); return;
    case Encoding::Replacement:
        // https://encoding.spec.whatwg.org/#replacement-decoder: one error for any input.
        if (!bytes.empty())
            appendUtf8(out, kReplacementCharacter);
        return;
    case Encoding::Utf16Be: decoders::decodeUtf16(bytes, decoders::ByteOrder::BigEndian, out); return;
    case Encoding::Utf16Le: decoders::decodeUtf16(bytes, decoders::ByteOrder::LittleEndian, out); return;
    case Encoding::XUserDefined: decoders::decodeXUserDefined(bytes, out); return;
    default: return;  // the single-byte encodings, handled above
    }
}

std::string decodeWithoutBom(std::string_view bytes, Encoding encoding)
{
    // OPTIMIZATION: well-formed UTF-8 is the common case; copy it once, unchanged.
    if (encoding == Encoding::Utf8 && decoders::validUtf8PrefixLength(bytes) == bytes.size())
        return std::string(bytes);
    std::string out;
    appendDecoded(bytes, encoding, out);
    return out;
}

// https://encoding.spec.whatwg.org/#bom-sniff
std::optional<Bom> sniffBom(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return Bom{Encoding::Utf8, 3};
    if (bytes.starts_with("\xFE\xFF"))
        return Bom{Encoding::Utf16Be, 2};
    if (bytes.starts_with("\xFF\xFE"))
        return Bom{Encoding::Utf16Le, 2};
    return std::nullopt;
}

// https://encoding.spec.whatwg.org/#decode
Decoded decode(std::string_view bytes, Encoding fallback)
{
    Encoding encoding = fallback;
    // Example: bytes FF FE 41 00 with fallback UTF-8 decode as UTF-16LE from the third byte,
    // giving 'A', and report UTF-16LE as the encoding used.
    if (const auto bom = sniffBom(bytes)) {
        encoding = bom->encoding;
        bytes.remove_prefix(bom->length);
    }
    return {decodeWithoutBom(bytes, encoding), encoding};
}

}  // namespace morvane::render::encoding
