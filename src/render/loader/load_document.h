#pragma once
// Every document's one way from bytes to text, whatever brought it: a local
// file, an HTTP response (live or from a crawl's archive), or the part a
// single-file page shows. The document's row in the table of document kinds
// decides each step: whether it is shown from where it came, how it is
// decoded, and what shows it.

#include "render/css/sheet_cache.h"
#include "render/css/sheet_source.h"
#include "render/loader/document_kinds.h"
#include "render/text_sink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::loader {

// A document's bytes, kept only until they are decoded: read by the engine
// (owned) or held by the caller (borrowed).
class DocumentBytes {
public:
    explicit DocumentBytes(std::string owned) : owned_(std::move(owned)) {}
    explicit DocumentBytes(std::string_view borrowed) : borrowed_(borrowed) {}

    std::string_view view() const { return owned_ ? std::string_view(*owned_) : borrowed_; }
    // Whether take() moves the bytes rather than copying them.
    bool owned() const { return owned_.has_value(); }
    // The bytes, to keep: moved when owned, else copied.
    std::string take();
    // Frees what is owned; the view is empty after.
    void release();

private:
    std::optional<std::string> owned_;
    std::string_view borrowed_;
};

// How a document's bytes become its text.
enum class Decoding : std::uint8_t {
    // As its row decodes what comes from where it came: a BOM, a charset
    // given with it, its own declarations, then a guess.
    AsItsKindDecodes,
    // It is text already, in UTF-8, as a string handed to a parser is: no
    // BOM, charset or declaration is looked for (a malformed byte reads as
    // U+FFFD, as the UTF-8 decoder reads it).
    Utf8Text,
};

struct DocumentInput {
    Origin origin;
    DocumentReader reader;           // what its name or type gives, before its row's admission
    std::string_view mimeType;       // its Content-Type's MIME type, lower case, from the network; "" otherwise
    std::string_view charset;        // its Content-Type's charset, from the network; "" otherwise
    std::string_view url;            // its absolute URL, which its links resolve against; "" for none
    const css::SheetSource& sheets;  // where the style sheets it links come from
    Decoding decoding = Decoding::AsItsKindDecodes;
    css::SheetCache* sheetCache = nullptr;  // the sheets compiled for the other documents of its batch
};

struct DocumentLoad {
    enum class Outcome : std::uint8_t {
        Text,            // its text went to the sink (none for a page without text)
        NotShown,        // no page: its kind is refused from where it came, or it is binary data
        NoBody,          // it was parsed, but has no body
        XmlWithoutBody,  // an XML document without an XHTML root (RSS, SVG): no body
        TooLarge,        // larger than the largest page read
        OutOfMemory,     // memory ran out while it was made
        Failed,          // something else went wrong: `error` says what
    };
    Outcome outcome = Outcome::Text;
    std::string charset;  // the encoding its text was decoded with (WHATWG name); "" when it was not decoded
    std::string error;    // what went wrong, when the outcome is Failed
};

// Nothing is written for a document that does not load; one that fails
// while its text is made (memory runs out) may leave part of it written.
// Never throws.
DocumentLoad loadDocument(const DocumentInput& input, DocumentBytes bytes, TextSink& sink);

}  // namespace morvane::render::loader
