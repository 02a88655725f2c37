/*
 * Chooses how each kind of resource's bytes are read, then turns them into UTF-8. Each chooser
 * returns the first source that gives an answer. A byte-order mark always comes first. For network
 * copies, the Content-Type charset comes next when it is a known label. Then, depending on the
 * kind, come in-document declarations, then detection or a fixed UTF-8. The chosen
 * DocumentEncoding goes to decodeAs, which skips bomLength bytes and decodes the rest, while style
 * sheets pick only a fallback and leave the BOM to decode().
 */
#include "render/encoding/decode_document.h"

#include <optional>
#include <utility>

#include "render/encoding/decode.h"
#include "render/encoding/decoders.h"
#include "render/encoding/detect.h"
#include "render/encoding/meta_prescan.h"
#include "render/encoding/xml_declaration.h"

namespace morvane::render::encoding {

namespace {

DocumentEncoding undeclared(std::string_view bytes)
{
    return {detectUndeclaredEncoding(bytes)};
}

// Detection for a page from the network: a UTF-8 answer is not taken.
DocumentEncoding undeclaredResponse(std::string_view bytes)
{
    // Only a UTF-8 guess is replaced here; the functions for text from disk go through
    // undeclared() and keep it.
    const Encoding detected = detectUndeclaredEncoding(bytes);
    return {detected == Encoding::Utf8 ? Encoding::Windows1252 : detected};
}

std::optional<DocumentEncoding> bomEncoding(std::string_view bytes)
{
    // Carrying bomLength lets decodeAs cut the mark off, so it never reaches the text.
    if (const auto bom = sniffBom(bytes))
        return DocumentEncoding{bom->encoding, bom->length};
    return std::nullopt;
}

// The encoding @charset names at the very start of a style sheet, spelled
// exactly `@charset "label";` within the first 1024 bytes (CSS Syntax 3, 3.2).
std::optional<Encoding> charsetRuleEncoding(std::string_view bytes)
{
    constexpr std::string_view opening = "@charset \"";
    constexpr std::size_t limit = 1024;
    if (!bytes.starts_with(opening))
        return std::nullopt;
    // The label ends at the next quote, which must be followed directly by ';' within the limit: a
    // quote at index 1022 puts ';' at 1023 and passes, one at 1023 fails; a missing quote, or
    // nothing after it, rejects the rule.
    const std::size_t close = bytes.find('"', opening.size());
    if (close == std::string_view::npos || close + 1 >= bytes.size() || close + 2 > limit || bytes[close + 1] != ';')
        return std::nullopt;
    const auto encoding = encodingForLabel(bytes.substr(opening.size(), close - opening.size()));
    // Bytes that spell the rule in ASCII cannot be UTF-16, so a UTF-16 label is read as UTF-8.
    if (encoding == Encoding::Utf16Be || encoding == Encoding::Utf16Le)
        return Encoding::Utf8;
    return encoding;
}

}  // namespace

// https://html.spec.whatwg.org/multipage/parsing.html#determining-the-character-encoding
DocumentEncoding htmlDocumentEncoding(std::string_view bytes)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    if (const auto declared = prescanForEncoding(bytes))
        return {*declared};
    if (const auto declared = xmlDeclarationEncoding(bytes))
        return {*declared};
    return undeclared(bytes);
}

// Chromium decodes a text file from disk like an HTML file without the <meta> prescan.
DocumentEncoding plainTextDocumentEncoding(std::string_view bytes)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    return undeclared(bytes);
}

DocumentEncoding htmlResponseEncoding(std::string_view bytes, std::string_view transportCharset)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    // An empty or unknown charset gives no encoding and falls through to the page's own
    // declarations.
    if (const auto transport = encodingForLabel(transportCharset))
        return {*transport};
    if (const auto declared = prescanForEncoding(bytes))
        return {*declared};
    if (const auto declared = xmlDeclarationEncoding(bytes))
        return {*declared};
    return undeclaredResponse(bytes);
}

DocumentEncoding xmlResponseEncoding(std::string_view bytes, std::string_view transportCharset)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    if (const auto transport = encodingForLabel(transportCharset))
        return {*transport};
    // XML never uses detection: with no declaration, the bytes are taken as UTF-8.
    return {xmlDeclarationEncoding(bytes).value_or(Encoding::Utf8)};
}

DocumentEncoding xmlDocumentEncoding(std::string_view bytes)
{
    return xmlResponseEncoding(bytes, {});
}

DocumentEncoding plainTextResponseEncoding(std::string_view bytes, std::string_view transportCharset)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    if (const auto transport = encodingForLabel(transportCharset))
        return {*transport};
    return undeclaredResponse(bytes);
}

DocumentEncoding jsonDocumentEncoding(std::string_view bytes, std::string_view transportCharset)
{
    if (const auto bom = bomEncoding(bytes))
        return *bom;
    return {encodingForLabel(transportCharset).value_or(Encoding::Utf8)};
}

DecodedText decodeAs(std::string_view bytes, DocumentEncoding encoding)
{
    // The name comes from the chosen encoding, not the output, so a page with a UTF-16LE BOM
    // reports "UTF-16LE" while its text is UTF-8.
    return {decodeWithoutBom(bytes.substr(encoding.bomLength), encoding.encoding),
            std::string(encodingName(encoding.encoding))};
}

DecodedText decodeAs(std::string&& bytes, DocumentEncoding encoding)
{
    // The view points into `bytes`, so it is only read for the check below, before erase changes
    // the buffer.
    const std::string_view text = std::string_view(bytes).substr(encoding.bomLength);
    // OPTIMIZATION: well-formed UTF-8 is its own text: the bytes are kept
    // rather than copied (the common case, and a page's largest copy).
    if (encoding.encoding != Encoding::Utf8 || decoders::validUtf8PrefixLength(text) != text.size())
        return decodeAs(std::string_view(bytes), encoding);
    // Only the BOM is removed; the rest of the buffer becomes the text unchanged.
    bytes.erase(0, encoding.bomLength);
    return {std::move(bytes), std::string(encodingName(Encoding::Utf8))};
}

DecodedText decodeHtmlDocument(std::string_view bytes)
{
    return decodeAs(bytes, htmlDocumentEncoding(bytes));
}

DecodedText decodePlainTextDocument(std::string_view bytes)
{
    return decodeAs(bytes, plainTextDocumentEncoding(bytes));
}

// https://drafts.csswg.org/css-syntax/#input-byte-stream
std::string decodeStyleSheet(std::string_view bytes, std::string_view documentEncoding, std::string_view protocolCharset)
{
    Encoding fallback = Encoding::Utf8;
    // The transport charset beats @charset, which beats the referring document's encoding, else
    // UTF-8; decode() still lets a BOM override whichever is chosen.
    if (const auto protocol = encodingForLabel(protocolCharset))
        fallback = *protocol;
    else if (const auto declared = charsetRuleEncoding(bytes))
        fallback = *declared;
    else if (const auto environment = encodingForLabel(documentEncoding))
        fallback = *environment;
    return decode(bytes, fallback).utf8;
}

}  // namespace morvane::render::encoding
