/*
 * Turns a local file or a network response into the text of its body, written into a TextSink. For
 * a file, the bytes are read from disk, and the reader comes from the caller or from the file's
 * name and bytes; linked sheets are resolved from local files against the file's URL. For a
 * response, the reader comes from the Content-Type's MIME type, and only the sheets the response
 * carries are read. Each path maps loadDocument's outcome to a message for the user, and the
 * public wrappers turn any std::exception into a too-large failure. The render functions gather
 * the text in a StringSink and hand it back only when the load succeeded.
 */
#include "render/page_text.h"

#include "render/loader/document_file.h"
#include "render/loader/load_document.h"
#include "render/loader/sheet_sources.h"
#include "render/mime/content_type.h"

#include <exception>
#include <utility>

namespace morvane::render {

using Outcome = loader::DocumentLoad::Outcome;

namespace {

PageLoad writeFileText(const std::string& path, TextSink& sink, std::optional<loader::DocumentReader> reader,
                       css::SheetCache* sheetCache)
{
    loader::DocumentFile file = loader::readDocumentFile(path);
    if (!file.loaded)
        return {false, file.error};
    // A reader passed in by the caller wins; otherwise the path's name and the bytes just read
    // decide it, so unnamed input such as standard input can still be read.
    if (!reader)
        reader = loader::readerForFile(path, file.bytes);
    // Sheets the file links are read from local files, resolved against the file URL made from the
    // path.
    const loader::LocalFileSheets localFiles;
    const std::string url = loader::fileUrlOfPath(path);
    const loader::DocumentLoad load = loader::loadDocument(
        {loader::Origin::File, *reader, {}, {}, url, localFiles, loader::Decoding::AsItsKindDecodes, sheetCache},
        loader::DocumentBytes(std::move(file.bytes)), sink);
    switch (load.outcome) {
    case Outcome::Text: return {true, {}};
    // Every kind of file is shown; only binary data that sniffing finds is not.
    case Outcome::NotShown: return {false, "The file holds binary data, not a document: " + path};
    case Outcome::NoBody: return {false, "The document has no body: " + path};
    case Outcome::XmlWithoutBody: return {false, "The document has no body (it is XML, not XHTML): " + path};
    case Outcome::TooLarge: return {false, loader::pageTooLargeReason() + ": " + path};
    case Outcome::OutOfMemory: return {false, "The document is too large to load: " + path};
    case Outcome::Failed: return {false, "The document cannot be loaded (" + load.error + "): " + path};
    }
    // Reached only when the outcome holds a value that none of the cases names.
    return {false, "The document cannot be loaded: " + path};
}

ResponseLoad writeResponseText(const Response& response, TextSink& sink)
{
    // The header's charset is passed to the loader alongside the reader chosen by MIME type.
    const mime::ContentType contentType = mime::parseContentType(response.contentType);
    const std::string& mime = contentType.mimeType;
    // Nothing a page from the network refers to is read, no local file and
    // no sheet but those the caller holds for it.
    const css::NoSheets nothing;
    const loader::DocumentLoad load = loader::loadDocument(
        {loader::Origin::Network, loader::readerForMimeType(mime), mime, contentType.charset, response.url,
         response.sheets ? *response.sheets : nothing, response.decoding, response.sheetCache},
        loader::DocumentBytes(response.bytes), sink);
    using enum ResponseLoad::Outcome;
    switch (load.outcome) {
    case Outcome::Text: return {Text, {}, load.charset};
    // With no Content-Type the MIME type is empty, so the reason reads "not a page: binary data".
    case Outcome::NotShown: return {NoPage, "not a page: " + (mime.empty() ? std::string("binary data") : mime), {}};
    case Outcome::NoBody:
    case Outcome::XmlWithoutBody: return {NoPage, "no body: " + mime, load.charset};
    // A page over the size limit reports no charset, and neither does one that is not shown.
    case Outcome::TooLarge: return {Failed, loader::pageTooLargeReason(), {}};
    case Outcome::OutOfMemory: return {Failed, "The document is too large to load", load.charset};
    case Outcome::Failed: return {Failed, "The document cannot be loaded (" + load.error + ")", load.charset};
    }
    return {Failed, "The document cannot be loaded", load.charset};
}

}  // namespace

PageLoad writeBodyText(const std::string& path, TextSink& sink, std::optional<loader::DocumentReader> reader,
                       css::SheetCache* sheetCache)
{
    // about:blank loads as an empty page: no file is read and nothing reaches the sink.
    if (path == "about:blank")
        return {true, {}};
    try {
        return writeFileText(path, sink, reader, sheetCache);
    } catch (const std::exception&) {  // memory ran out for the path's own copies
        return {false, "The document is too large to load: " + path};
    }
}

ResponseLoad writeResponseBodyText(const Response& response, TextSink& sink)
{
    try {
        return writeResponseText(response, sink);
    } catch (const std::exception&) {
        return {ResponseLoad::Outcome::Failed, "The document is too large to load", {}};
    }
}

ResponseText renderResponseBodyText(const Response& response)
{
    StringSink sink;
    ResponseLoad load = writeResponseBodyText(response, sink);
    // A failed load returns no text, even if part of it reached the sink before the failure.
    if (load.outcome != ResponseLoad::Outcome::Text)
        return {std::move(load), {}};
    return {std::move(load), std::move(sink.text)};
}

PageText renderBodyText(const std::string& path, css::SheetCache* sheetCache)
{
    StringSink sink;
    // std::nullopt lets the file's name and bytes choose the reader.
    PageLoad load = writeBodyText(path, sink, std::nullopt, sheetCache);
    if (!load.loaded)
        return {false, {}, std::move(load.error)};
    return {true, std::move(sink.text), {}};
}

}  // namespace morvane::render
