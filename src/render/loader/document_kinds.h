#pragma once
// The one table of document kinds: which reader a browser gives a resource,
// from its file name's extension (a local file) or its MIME type (an HTTP
// response's Content-Type, a part of a single-file page), and what each
// reader then does with it: how its bytes are decoded, what shows them, and
// where it may come from. Adding a kind of input is adding a row.

#include "render/encoding/decode_document.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::render::loader {

enum class DocumentReader : std::uint8_t {
    Html,        // the HTML parser
    Xml,         // the XML parser: XHTML, SVG, RSS and other XML
    Mhtml,       // a single-file page (multipart/related, message/rfc822)
    PlainText,   // the text is shown as it stands, whatever it holds
    SourceText,  // a style sheet or a script: plain text on its own, never a single-file page's page
    Json,        // a JSON document: its text as it stands, line ends and NULs too, UTF-8 unless declared
    NoText,      // an image, audio, video or PDF: a page without text
    Download,    // a kind a browser downloads rather than shows
    Sniffed,     // no type: the MIME Sniffing standard's rules decide
};

// Where a document's bytes come from.
enum class Origin : std::uint8_t {
    File,       // a local file, its reader given by its name
    Network,    // an HTTP response, live or archived, its reader given by its Content-Type
    MhtmlPart,  // the part a single-file page shows, its reader given by the part's type
};

// Whether a kind is shown when it comes from one origin.
enum class Admission : std::uint8_t {
    Shown,
    Sniffed,  // its first bytes decide the kind it is shown as (MIME Sniffing standard)
    Refused,  // no page: a browser downloads it, or shows nothing of it there
};

// What shows a kind's decoded text.
enum class Presentation : std::uint8_t {
    HtmlParser,     // the body's innerText
    XmlParser,      // the body's innerText, if the root is XHTML
    Preformatted,   // the text in one preformatted block, as a text document's body holds it
    AsItStands,     // the text unchanged
    Empty,          // a page without text
    SingleFilePage, // the part the archive shows, loaded as a document of its own
    NotShown,       // never shown as such: sniffing decides, or the kind is refused
};

// Whether a browser's views of XML documents apply: the report of a
// well-formedness error above what was parsed, and the tree view of a
// document with no style information.
enum class XmlViews : std::uint8_t { None, ErrorDisplayAndTreeView };

struct DocumentKind {
    DocumentReader reader;
    // What the bytes are read as: from disk, or a single-file page's part
    // (whose charset is not used) ...
    encoding::DocumentEncoding (*localEncoding)(std::string_view bytes);
    // ... and from the network, with the charset of the Content-Type ("" for none).
    encoding::DocumentEncoding (*receivedEncoding)(std::string_view bytes, std::string_view charset);
    Presentation presentation;
    XmlViews xmlViews;
    Admission asFile;
    Admission fromNetwork;
    Admission asMhtmlMainPart;

    Admission from(Origin origin) const;
};

// The row of `reader`.
const DocumentKind& documentKind(DocumentReader reader);

// The MIME type (lower case, no parameters) that a file name extension
// (without its dot, any case) gives; empty when no list knows it.
std::string_view mimeTypeForExtension(std::string_view extension);

// The reader for a MIME type as a Content-Type header gives it: case and
// parameters ("; charset=...") do not matter. An empty type, or one that
// says nothing ("unknown/unknown"), gives Sniffed; one a browser does not
// show gives Download.
DocumentReader readerForMimeType(std::string_view contentType);

// The reader a local file's name gives; nullopt when its extension names no
// type (no extension, or an unknown one).
std::optional<DocumentReader> readerForFileName(std::string_view path);

// The reader of the local file `path` holding `bytes`: the one its name
// gives; with a name that gives no type, plain text unless binary data makes
// a browser download it.
DocumentReader readerForFile(std::string_view path, std::string_view bytes);

// The reader of a response of the MIME type `mimeType` (lower case, "" for
// none) whose body is `bytes`, or of a single-file page's part (`origin`),
// once its row's admission is applied: nothing when it is refused there (a
// download, a page without text from the network, binary data).
std::optional<DocumentReader> admittedReader(DocumentReader reader, Origin origin, std::string_view mimeType,
                                             std::string_view bytes);

}  // namespace morvane::render::loader
