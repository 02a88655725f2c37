#pragma once
// Reading a local file as a browser opening it from disk does: its bytes and
// the kind of document it becomes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::loader {

enum class DocumentType {
    Html,
    Xml,        // parsed as HTML: close enough for the text of XHTML pages
    PlainText,  // the text is shown as it stands
    Image,      // an image document has no text
};

struct DocumentFile {
    bool loaded = false;
    DocumentType type = DocumentType::Html;
    std::string bytes;
    std::string error;  // a message for the user when `loaded` is false
};

// The largest page read. The largest real pages are a few megabytes; the
// engine needs about eight bytes of memory per byte of page, so this keeps
// one page near 2 GB, and a huge file a message rather than a killed program.
constexpr std::uint64_t MaxPageMebibytes = 256;
constexpr std::uint64_t MaxPageBytes = MaxPageMebibytes << 20;

// Why a page larger than MaxPageBytes is not read, for a message.
std::string pageTooLargeReason();

// Never throws: every failure becomes a message in the result, a page larger
// than MaxPageBytes among them (checked as it is read, so a file that grows
// meanwhile is refused too).
DocumentFile loadDocumentFile(const std::string& path);

// The document type that the file name's extension gives, if it is one a
// browser knows; case does not matter.
std::optional<DocumentType> documentTypeFromExtension(std::string_view path);

// The type of a file whose name says nothing, from its first bytes (MIME
// Sniffing standard); nullopt for binary data a browser would not show.
std::optional<DocumentType> sniffDocumentType(std::string_view bytes);

// Whether the first bytes hold a binary data byte (MIME Sniffing standard).
bool looksBinary(std::string_view bytes);

}  // namespace morvane::render::loader
