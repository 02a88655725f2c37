#include "render/encoding/decode_document.h"

namespace morvane::render::encoding {

// FIXME: temporary UTF-8-only decoding, replaced by the WHATWG decoders and sniffing.
namespace {
std::string_view withoutUtf8Bom(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    return bytes;
}
}  // namespace

DecodedText decodeHtmlDocument(std::string_view bytes) { return {std::string(withoutUtf8Bom(bytes)), "UTF-8"}; }
DecodedText decodePlainTextDocument(std::string_view bytes) { return {std::string(withoutUtf8Bom(bytes)), "UTF-8"}; }
std::string decodeStyleSheet(std::string_view bytes, std::string_view) { return std::string(withoutUtf8Bom(bytes)); }

}  // namespace morvane::render::encoding
