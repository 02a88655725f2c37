#pragma once
// The engine's one entry point: a local file in, the text that a browser's
// document.body.innerText gives for it out.

#include "render/css/sheet_cache.h"
#include "render/css/sheet_source.h"
#include "render/loader/document_kinds.h"
#include "render/loader/load_document.h"
#include "render/text_sink.h"

#include <optional>
#include <string>
#include <string_view>

namespace morvane::render {

struct PageText {
    bool loaded = false;  // false: the file could not be loaded, `error` says why
    std::string text;     // body innerText, UTF-8
    std::string error;    // a message for the user when `loaded` is false
};

// Loads `path` (a local file path, or "about:blank") as a browser opening it
// from disk would, with scripting disabled and a 1024x768 viewport. The
// pages of a batch share a `sheetCache`, so that the sheets they link are
// compiled once.
PageText renderBodyText(const std::string& path, css::SheetCache* sheetCache = nullptr);

struct PageLoad {
    bool loaded = false;  // false: the file could not be loaded, `error` says why
    std::string error;    // a message for the user when `loaded` is false
};

// renderBodyText, with the text handed to `sink` as it is made instead of
// kept whole. Nothing is written for a page that does not load; a page that
// fails while its text is made (memory runs out) may leave part of it written.
// `reader`, when given, is used instead of the one the file's name gives (for
// input without a name, such as a copy of standard input).
PageLoad writeBodyText(const std::string& path, TextSink& sink,
                       std::optional<loader::DocumentReader> reader = std::nullopt,
                       css::SheetCache* sheetCache = nullptr);

// A page as a browser receives it from the network.
struct Response {
    std::string_view bytes;        // the body, as the server sent it once transfer and content codings are undone
    std::string_view contentType;  // the Content-Type header's value ("" when there is none)
    std::string_view url;          // where it came from: the base of its relative URLs
    // Where the style sheets it links come from, by absolute URL (the
    // records of the archive it was captured in); none is read when null.
    const css::SheetSource* sheets = nullptr;
    // Bytes as a server sent them, or (Utf8Text) text already decoded.
    loader::Decoding decoding = loader::Decoding::AsItsKindDecodes;
    // The sheets compiled for the other pages of its batch (an archive's).
    css::SheetCache* sheetCache = nullptr;
};

struct ResponseLoad {
    enum class Outcome {
        Text,    // the page's text was made
        NoPage,  // a browser shows no page with a body for it (an image, a download, XML that is not XHTML)
        Failed,  // the page could not be made (too large, out of memory)
    };
    Outcome outcome = Outcome::Text;
    std::string reason;   // why, when the outcome is not Text
    std::string charset;  // the encoding's WHATWG name the body was decoded with; "" when it was not decoded
};

// writeBodyText for a response: the MIME type of its Content-Type picks the
// reader, a charset there beats the page's own <meta> (a BOM beats both),
// and nothing the page refers to is read, neither from the network nor
// from local files, but the sheets its `sheets` holds.
ResponseLoad writeResponseBodyText(const Response& response, TextSink& sink);

struct ResponseText {
    ResponseLoad load;
    std::string text;  // body innerText, UTF-8, when load.outcome is Text
};

ResponseText renderResponseBodyText(const Response& response);

}  // namespace morvane::render
