#include "render/css/element.h"

namespace morvane::render::css {

namespace {

bool hasQualifiedNameIgnoringCase(const dom::Attribute& attribute, std::string_view lowerName)
{
    const std::string_view prefix = attribute.prefix();
    if (prefix.empty())
        return equalsIgnoringAsciiCase(attribute.localName(), lowerName);
    return lowerName.size() == prefix.size() + 1 + attribute.localName().size() && lowerName.starts_with(prefix) &&
           lowerName[prefix.size()] == ':' &&
           equalsIgnoringAsciiCase(attribute.localName(), lowerName.substr(prefix.size() + 1));
}

}  // namespace

const dom::Attribute* findAttribute(const Element* element, std::string_view lowerName)
{
    for (const dom::Attribute& attribute : element->attributes())
        if (hasQualifiedNameIgnoringCase(attribute, lowerName))
            return &attribute;
    return nullptr;
}

const dom::Attribute* findAttribute(const Element* element, names::AttributeId id)
{
    for (const dom::Attribute& attribute : element->attributes())
        if (attribute.id == id)
            return &attribute;
    return nullptr;
}

std::optional<names::Tag> typeSelectorTag(const Element* element)
{
    if (names::isKnown(element->tag()))
        return element->tag();
    // Names the table does not know are lowercase, as the tokenizer made
    // them; only SVG's mixed-case names have another spelling.
    return names::adjustedSvgTag(element->localName());
}

std::optional<names::Tag> typeSelectorTag(std::string_view lowerName)
{
    if (const std::optional<names::Tag> known = names::findKnownTag(lowerName))
        return known;
    return names::adjustedSvgTag(lowerName);
}

const Element* nextElementWithin(const Element* element, const Element* root)
{
    if (const Element* child = element->firstElementChild())
        return child;
    for (const Element* e = element; e != root; e = e->parentElement())
        if (const Element* sibling = e->nextElementSibling())
            return sibling;
    return nullptr;
}

std::vector<const Element*> elementSiblings(const Element* element)
{
    const dom::Node* parent = element->parent();
    if (!parent)
        return {element};
    std::vector<const Element*> elements;
    for (const Element* e = parent->firstElementChild(); e; e = e->nextElementSibling())
        elements.push_back(e);
    return elements;
}

bool hasTextChild(const Element* element)
{
    for (const dom::Node* child = element->firstChild(); child; child = child->nextSibling())
        if (child->isText())
            return true;
    return false;
}

bool hasChildOtherThanComments(const Element* element)
{
    for (const dom::Node* child = element->firstChild(); child; child = child->nextSibling())
        if (child->type() != dom::NodeType::Comment)
            return true;
    return false;
}

bool containsToken(std::string_view list, std::string_view token, bool ignoreCase)
{
    if (token.empty())
        return false;
    return anyAsciiWhitespaceToken(
        list, [&](std::string_view item) { return ignoreCase ? equalsIgnoringAsciiCase(item, token) : item == token; });
}

}  // namespace morvane::render::css
