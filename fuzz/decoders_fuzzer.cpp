// The decoders: the first byte picks an encoding; the rest is decoded with
// it, and as an undeclared HTML document, a plain-text document and a style
// sheet. Every result must be well-formed UTF-8.

#include "fuzz_support.h"
#include "render/encoding/decode.h"
#include "render/encoding/decode_document.h"

#include <cstddef>
#include <cstdint>

using namespace morvane::render::encoding;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    constexpr int kEncodings = static_cast<int>(Encoding::XUserDefined) + 1;
    const auto encoding = static_cast<Encoding>(data[0] % kEncodings);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    morvane::fuzz::requireUtf8(decodeWithoutBom(bytes, encoding), "decodeWithoutBom");
    morvane::fuzz::requireUtf8(decodeHtmlDocument(bytes).utf8, "decodeHtmlDocument");
    morvane::fuzz::requireUtf8(decodePlainTextDocument(bytes).utf8, "decodePlainTextDocument");
    morvane::fuzz::requireUtf8(decodeStyleSheet(bytes, encodingName(encoding)), "decodeStyleSheet");
    return 0;
}
