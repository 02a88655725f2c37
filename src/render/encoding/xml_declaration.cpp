#include "render/encoding/xml_declaration.h"

#include "render/ascii.h"

namespace morvane::render::encoding {

namespace {

// Spaces and control characters between "encoding", "=" and the quote.
std::size_t skipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ')
        ++at;
    return at;
}

}  // namespace

std::optional<Encoding> xmlDeclarationEncoding(std::string_view bytes)
{
    // The declaration: "<?xml" at the first byte, up to the first '>'.
    if (!bytes.starts_with("<?xml"))
        return std::nullopt;
    const std::size_t end = bytes.find('>');
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view declaration = bytes.substr(0, end);
    // encoding <spaces> = <spaces> then a quoted label, taken as written.
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos)
        return std::nullopt;
    std::size_t at = skipSpaces(declaration, name + 8);
    if (at >= declaration.size() || declaration[at] != '=')
        return std::nullopt;
    at = skipSpaces(declaration, at + 1);
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view label = declaration.substr(at + 1, close - at - 1);
    if (label != trimAsciiWhitespace(label))
        return std::nullopt;  // Chromium takes no whitespace around the label
    const auto encoding = encodingForLabel(label);
    if (encoding == Encoding::Utf16Be || encoding == Encoding::Utf16Le)
        return Encoding::Utf8;
    return encoding;
}

}  // namespace morvane::render::encoding
