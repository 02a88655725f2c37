#include "render/xml/error_display.h"

#include <string_view>

namespace morvane::render::xml {

namespace {

constexpr std::size_t kMaximumListed = 25;

dom::Element* createHtmlElement(dom::Document& document, std::string_view name)
{
    dom::Element* element = document.createElement(names::Namespace::Html, document.intern(name));
    document.setXmlName(element, {}, names::kHtmlNamespaceUri);
    return element;
}

dom::Element* createTextElement(dom::Document& document, std::string_view name, std::string_view text)
{
    dom::Element* element = createHtmlElement(document, name);
    element->appendChild(document.createText(text));
    return element;
}

// Where the report goes: the root, or the body of an <html> made to hold
// it (around the SVG root, or alone).
dom::Node* reportParent(dom::Document& document)
{
    dom::Element* root = const_cast<dom::Element*>(document.documentElement());
    if (root && root->ns() != names::Namespace::Svg)
        return root;
    dom::Element* html = createHtmlElement(document, "html");
    dom::Element* body = createHtmlElement(document, "body");
    html->appendChild(body);
    if (root) {
        root->remove();
        body->appendChild(root);
    }
    document.node()->appendChild(html);
    return body;
}

}  // namespace

std::string errorList(std::span<const XmlError> errors)
{
    std::string list;
    std::size_t listed = 0;
    const XmlError* last = nullptr;
    for (const XmlError& error : errors) {
        const bool samePlace = last && last->line == error.line && last->column == error.column;
        if (listed >= kMaximumListed || samePlace)
            continue;
        list.append(error.severity == XmlError::Severity::Warning ? "warning" : "error")
            .append(" on line ")
            .append(std::to_string(error.line))
            .append(" at column ")
            .append(std::to_string(error.column))
            .append(": ")
            .append(error.message);
        last = &error;
        ++listed;
    }
    return list;
}

void insertErrorDisplay(dom::Document& document, std::span<const XmlError> errors)
{
    dom::Element* report = createHtmlElement(document, "parsererror");
    document.addAttribute(report, {"style",
                                   "display: block; white-space: pre; border: 2px solid #c77; padding: 0 1em 0 1em; "
                                   "margin: 1em; background-color: #fdd; color: black",
                                   dom::AttributeNamespace::None});
    report->appendChild(createTextElement(document, "h3", "This page contains the following errors:"));
    dom::Element* list = createTextElement(document, "div", errorList(errors));
    document.addAttribute(list, {"style", "font-family:monospace;font-size:12px", dom::AttributeNamespace::None});
    report->appendChild(list);
    report->appendChild(createTextElement(document, "h3", "Below is a rendering of the page up to the first error."));
    dom::Node* parent = reportParent(document);
    parent->insertBefore(report, parent->firstChild());
}

}  // namespace morvane::render::xml
