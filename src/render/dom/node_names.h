#pragma once
// Element names and attributes of gumbo nodes, including elements gumbo has
// no tag constant for (such as SVG's <text>). Attribute names compare ASCII
// case-insensitively, as in an HTML document.

#include <gumbo.h>

#include <string>
#include <string_view>

namespace morvane::render::dom {

// An element (a <template> is one too); false for nullptr.
inline bool isElement(const GumboNode* node)
{
    return node && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE);
}

// The element's local name in lower case ("div", "text", "foreignobject").
std::string localName(const GumboNode* element);

bool isHtmlElement(const GumboNode* node, GumboTag tag);

// Whether the attribute is named `lowerName`, ignoring ASCII case.
bool hasName(const GumboAttribute* attribute, std::string_view lowerName);

// The attribute `lowerName`, or nullptr.
const GumboAttribute* findAttribute(const GumboNode* element, std::string_view lowerName);

inline bool hasAttribute(const GumboNode* element, std::string_view lowerName)
{
    return findAttribute(element, lowerName) != nullptr;
}

// The attribute's value, or an empty view when it is absent.
inline std::string_view attributeValue(const GumboNode* element, std::string_view lowerName)
{
    const GumboAttribute* a = findAttribute(element, lowerName);
    return a ? std::string_view(a->value) : std::string_view();
}

}  // namespace morvane::render::dom
