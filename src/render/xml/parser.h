#pragma once
// XML documents (XHTML, SVG, RSS, any XML) as a browser reads them: libxml2
// parses, without loading any DTD or external entity and without network or
// file access, and our TreeBuilder makes the DOM from its events. The style
// engine and innerText then read the tree as they read an HTML one.

#include "render/dom/document.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::xml {

struct XmlError {
    enum class Severity : std::uint8_t { Warning, Error, Fatal };
    Severity severity = Severity::Fatal;
    int line = 0;    // from 1
    int column = 0;  // from 1
    std::string message;  // libxml2's, mostly with a final line break
};

struct XmlDocument {
    dom::Document document;
    // What the parser reported, in order. A Fatal error ends the document
    // there: the tree holds what came before it.
    std::vector<XmlError> errors;
    // Whether it made an element in the XHTML, SVG or MathML namespace (a
    // browser shows a document without one as its XML tree).
    bool hasKnownNamespaceElement = false;

    bool wellFormed() const;
};

// Who reads the attributes of a start tag with very many: the reader itself
// where it fully understands them, as fast as any (see large_start_tags.h),
// or libxml2 alone, the reference, in time growing with their square.
enum class ManyAttributes : std::uint8_t { ReadByScan, ReadByParser };

// Parses a document already decoded to UTF-8 (its XML declaration's
// encoding is not read again). When its bytes could not all be decoded,
// `decodedUntil` is where the text of the first undecodable one starts:
// the document ends there, with an encoding error.
XmlDocument parseXmlDocument(std::string_view utf8, std::size_t decodedUntil = std::string_view::npos,
                             ManyAttributes manyAttributes = ManyAttributes::ReadByScan);

}  // namespace morvane::render::xml
