#include "render/xml/tree_builder.h"

#include <algorithm>

namespace morvane::render::xml {

namespace {

// The DOM attribute of a parsed one. The XLink and XML namespaces under
// their usual prefixes keep the namespaces the engine knows; any other
// prefixed name is kept whole, as its qualified name.
dom::ParsedAttribute domAttribute(const XmlAttribute& attribute, std::string& qualifiedName)
{
    const XmlName& name = attribute.name;
    if (name.prefix.empty())
        return {name.localName, attribute.value, dom::AttributeNamespace::None};
    if (name.prefix == "xlink" && name.namespaceUri == names::kXLinkNamespaceUri)
        return {name.localName, attribute.value, dom::AttributeNamespace::XLink};
    if (name.prefix == "xml" && name.namespaceUri == names::kXmlNamespaceUri)
        return {name.localName, attribute.value, dom::AttributeNamespace::Xml};
    qualifiedName.assign(name.prefix).append(":").append(name.localName);
    return {qualifiedName, attribute.value, dom::AttributeNamespace::None};
}

}  // namespace

TreeBuilder::TreeBuilder(dom::Document& document) : document_(document)
{
    open_.push_back(document.node());
}

void TreeBuilder::append(dom::Node* node)
{
    openText_ = nullptr;
    current()->appendChild(node);
}

void TreeBuilder::doctype(std::string_view name, std::string_view publicId, std::string_view systemId)
{
    if (!stopped_)
        append(document_.createDocumentType(name, publicId, systemId));
}

TreeBuilder::ElementOutcome TreeBuilder::startElement(const XmlName& name,
                                                      std::span<const NamespaceDeclaration> declarations,
                                                      std::span<const XmlAttribute> attributes)
{
    if (stopped_)
        return ElementOutcome::Made;
    if (std::any_of(attributes.begin(), attributes.end(), [](const XmlAttribute& attribute) {
            return !attribute.name.prefix.empty() && attribute.name.namespaceUri.empty();
        })) {
        openText_ = nullptr;  // closed by this tag, so kept
        return ElementOutcome::EndsDocument;
    }
    const names::Namespace ns = names::namespaceOfUri(name.namespaceUri);
    sawKnownNamespace_ = sawKnownNamespace_ || ns != names::Namespace::Other;
    dom::Element* element =
        document_.createElement(ns, document_.intern(name.localName), declarations.size() + attributes.size());
    document_.setXmlName(element, name.prefix, name.namespaceUri);
    for (const NamespaceDeclaration& declaration : declarations)
        document_.addAttribute(element, {declaration.prefix.empty() ? "xmlns" : declaration.prefix, declaration.uri,
                                         dom::AttributeNamespace::Xmlns});
    for (const XmlAttribute& attribute : attributes)
        document_.addAttribute(element, domAttribute(attribute, qualifiedName_));
    append(element);
    // A template's children are its contents, as the HTML parser makes them.
    if (element->is(names::Tag::Template)) {
        dom::Node* content = document_.createDocumentFragment();
        document_.setTemplateContent(element, content);
        open_.push_back(content);
    } else {
        open_.push_back(element);
    }
    return ElementOutcome::Made;
}

void TreeBuilder::endElement()
{
    if (stopped_ || open_.size() < 2)
        return;
    openText_ = nullptr;
    open_.pop_back();
}

void TreeBuilder::characters(std::string_view text)
{
    if (stopped_ || text.empty())
        return;
    if (openText_) {
        document_.appendText(openText_, text);
        return;
    }
    dom::Text* node = document_.createText(text);
    append(node);
    openText_ = node;
}

void TreeBuilder::cdataSection(std::string_view text)
{
    if (!stopped_)
        append(document_.createCDataSection(text));
}

void TreeBuilder::comment(std::string_view data)
{
    if (!stopped_)
        append(document_.createComment(data));
}

void TreeBuilder::processingInstruction(std::string_view target, std::string_view data)
{
    if (!stopped_)
        append(document_.createProcessingInstruction(target, data));
}

void TreeBuilder::stop()
{
    if (openText_)
        openText_->remove();
    openText_ = nullptr;
    stopped_ = true;
}

}  // namespace morvane::render::xml
