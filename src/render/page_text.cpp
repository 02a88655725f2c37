#include "page_text.h"

#include "render/css/style_resolver.h"
#include "render/dom/html_document.h"
#include "render/dom/xhtml_markup.h"
#include "render/encoding/decode_document.h"
#include "render/loader/document_file.h"
#include "render/text/inner_text.h"

#include <exception>
#include <new>

namespace morvane::render {

namespace {

// A text document's body holds the text in one preformatted block; the
// parser's input stream preprocessing turns CR LF and lone CR into LF.
std::string plainDocumentText(std::string utf8)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\r') {
            text += '\n';
            if (i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else if (utf8[i] == '\0') {
            text += "\xEF\xBF\xBD";
        } else {
            text += utf8[i];
        }
    }
    return text;
}

PageText htmlDocumentText(loader::DocumentFile file, const std::string& path)
{
    encoding::DecodedText decoded = encoding::decodeHtmlDocument(file.bytes);
    std::string().swap(file.bytes);  // the raw bytes are not needed past decoding
    if (file.type == loader::DocumentType::Xml) {
        // Only an XHTML root gives an XML document a body (document.body is
        // null for RSS, SVG and other XML).
        if (dom::xmlRootElementName(decoded.utf8) != "html")
            return {false, {}, "The document has no body (it is XML, not XHTML): " + path};
        // FIXME: Chromium reads XHTML with its XML parser; the HTML parser
        // gives the same tree once self-closing tags and CDATA are rewritten,
        // except for malformed files (where Chromium shows an error page).
        decoded.utf8 = dom::htmlFromXhtml(decoded.utf8);
    }
    // The tree points into the decoded text (original tags): it stays alive with it.
    const dom::HtmlDocument document(decoded.utf8);
    const GumboNode* body = document.body();
    if (!body)
        return {false, {}, "The document has no body: " + path};
    const css::StyleResolver styles(document.document(), path, decoded.encoding);
    return {true, text::innerText(body, styles), {}};
}

}  // namespace

PageText renderBodyText(const std::string& path)
{
    if (path == "about:blank")
        return {true, {}, {}};
    try {
        loader::DocumentFile file = loader::loadDocumentFile(path);
        if (!file.loaded)
            return {false, {}, file.error};
        switch (file.type) {
        case loader::DocumentType::Image: return {true, {}, {}};
        case loader::DocumentType::PlainText:
            return {true, plainDocumentText(encoding::decodePlainTextDocument(file.bytes).utf8), {}};
        case loader::DocumentType::Html:
        case loader::DocumentType::Xml: return htmlDocumentText(std::move(file), path);
        }
        return {false, {}, "Unknown document type: " + path};
    } catch (const std::bad_alloc&) {
        return {false, {}, "The document is too large to load: " + path};
    } catch (const std::exception& e) {
        return {false, {}, std::string("The document cannot be loaded (") + e.what() + "): " + path};
    }
}

}  // namespace morvane::render
