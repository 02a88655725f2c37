#pragma once
// Turning a resource's bytes into UTF-8 as a browser does (WHATWG Encoding
// standard, and the HTML standard's "determining the character encoding").

#include "render/encoding/encoding.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::render::encoding {

struct DecodedText {
    std::string utf8;      // the decoded text; malformed input decoded exactly as browsers do
    std::string encoding;  // the encoding's WHATWG name, such as "UTF-8" or "windows-1252"
};

// What a document's bytes are read as: the encoding, and the length of the
// byte-order mark before the text (0 for none). Each kind of document
// decides it in its own way, below.
struct DocumentEncoding {
    Encoding encoding;
    std::size_t bomLength = 0;
};

// The bytes decoded as `encoding` says.
DecodedText decodeAs(std::string_view bytes, DocumentEncoding encoding);
// The same, taking the bytes as the text where they are it already.
DecodedText decodeAs(std::string&& bytes, DocumentEncoding encoding);

// An HTML document: BOM, then the <meta> prescan, then an XML declaration
// (as Chromium reads one), then detection of undeclared encodings, then
// windows-1252. The BOM is not part of the text.
DocumentEncoding htmlDocumentEncoding(std::string_view bytes);
DecodedText decodeHtmlDocument(std::string_view bytes);

// A plain-text document (text/plain opened from disk): BOM, then detection,
// then windows-1252.
DocumentEncoding plainTextDocumentEncoding(std::string_view bytes);
DecodedText decodePlainTextDocument(std::string_view bytes);

// A document received over the network, whose Content-Type header declared
// `transportCharset` ("" when it declared none): BOM, then that charset when
// it is a known label, then what a document from disk would use, except
// that detection never guesses UTF-8 (Chromium trusts that guess for local
// files only, so a page on the web must declare it).
DocumentEncoding htmlResponseEncoding(std::string_view bytes, std::string_view transportCharset);
DocumentEncoding plainTextResponseEncoding(std::string_view bytes, std::string_view transportCharset);
// An XML document: BOM, the header's charset, the XML declaration, UTF-8.
DocumentEncoding xmlResponseEncoding(std::string_view bytes, std::string_view transportCharset);
// An XML document from disk: BOM, the XML declaration, UTF-8.
DocumentEncoding xmlDocumentEncoding(std::string_view bytes);
// A JSON document, from disk (`transportCharset` "") or the network: BOM,
// the header's charset, UTF-8; never guessed.
DocumentEncoding jsonDocumentEncoding(std::string_view bytes, std::string_view transportCharset);

// A style sheet (CSS Syntax, "decode bytes"): BOM, then the charset its
// transport declares (a label; "" for none), then @charset, then the
// encoding of the document that refers to it.
std::string decodeStyleSheet(std::string_view bytes, std::string_view documentEncoding,
                             std::string_view protocolCharset = {});

}  // namespace morvane::render::encoding
