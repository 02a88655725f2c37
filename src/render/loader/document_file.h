#pragma once
// Reading a local file as a browser opening it from disk does: its bytes and
// the kind of document it becomes.

#include "render/loader/document_kinds.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::loader {

struct DocumentFile {
    bool loaded = false;
    DocumentReader reader = DocumentReader::Html;  // never Download or Sniffed: sniffing has decided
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
// meanwhile is refused too). The reader is `reader` when one is given (input
// without a name), else the one the file's name gives.
DocumentFile loadDocumentFile(const std::string& path, std::optional<DocumentReader> reader = std::nullopt);

// The reader for a resource of unknown type, from its first bytes (MIME
// Sniffing standard): Html, PlainText or NoText (an image); nullopt for
// binary data, which is no document.
std::optional<DocumentReader> sniffDocumentType(std::string_view bytes);

// Whether the first bytes hold a binary data byte (MIME Sniffing standard).
bool looksBinary(std::string_view bytes);

}  // namespace morvane::render::loader
