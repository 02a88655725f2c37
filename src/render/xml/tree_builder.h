#pragma once
// Builds a dom::Document from an XML parser's events, as a browser builds an
// XML document: elements in the namespaces their names resolve to (XHTML
// elements are HTML elements), every text, CDATA section, comment,
// processing instruction and the doctype kept as nodes. The open elements
// are a stack on the heap, so nesting depth costs no call stack.

#include "render/dom/document.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::xml {

// A name as the parser resolved it against the namespace declarations in
// scope.
struct XmlName {
    std::string_view localName;
    std::string_view prefix;        // empty for none
    std::string_view namespaceUri;  // empty for none
};

struct XmlAttribute {
    XmlName name;
    std::string_view value;
};

// A namespace declaration on a start tag: xmlns="uri" (empty prefix) or
// xmlns:prefix="uri".
struct NamespaceDeclaration {
    std::string_view prefix;
    std::string_view uri;
};

class TreeBuilder {
public:
    explicit TreeBuilder(dom::Document& document);

    void doctype(std::string_view name, std::string_view publicId, std::string_view systemId);
    // The declarations become the element's first attributes, in the
    // XMLNS namespace, as the DOM keeps them. An attribute whose prefix no
    // declaration binds is no name the DOM admits: a browser ends the
    // document before such an element, keeping the text before it, and
    // reports nothing. startElement then makes nothing and returns
    // EndsDocument, for the caller to stop.
    enum class ElementOutcome : bool { Made, EndsDocument };
    ElementOutcome startElement(const XmlName& name, std::span<const NamespaceDeclaration> declarations,
                                std::span<const XmlAttribute> attributes);
    void endElement();
    // Adjacent runs of text make one text node.
    void characters(std::string_view text);
    void cdataSection(std::string_view text);
    void comment(std::string_view data);
    void processingInstruction(std::string_view target, std::string_view data);

    // The document ends here, at a well-formedness error: the text run not
    // yet closed by markup is dropped, as a browser drops it, and every
    // later event is ignored.
    void stop();
    bool stopped() const { return stopped_; }

    // Whether an element in the XHTML, SVG or MathML namespace was made.
    bool sawKnownNamespace() const { return sawKnownNamespace_; }

private:
    dom::Node* current() { return open_.back(); }
    void append(dom::Node* node);

    dom::Document& document_;
    // The document, then each open element (a <template>'s contents in its
    // place).
    std::vector<dom::Node*> open_;
    // The text node that characters() is filling, until other markup comes.
    dom::Text* openText_ = nullptr;
    std::string qualifiedName_;  // scratch for prefixed attribute names
    bool stopped_ = false;
    bool sawKnownNamespace_ = false;
};

}  // namespace morvane::render::xml
