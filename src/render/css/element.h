#pragma once
// Small read-only helpers over gumbo's element nodes, used by selector
// matching and the cascade. Names of HTML attributes compare ASCII
// case-insensitively, as in an HTML document.

#include <gumbo.h>

#include <string_view>

namespace morvane::render::css {

inline bool isElement(const GumboNode* node)
{
    return node && (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE);
}

inline const GumboNode* parentElement(const GumboNode* element)
{
    const GumboNode* parent = element->parent;
    return isElement(parent) ? parent : nullptr;
}

inline bool isHtml(const GumboNode* element)
{
    return element->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

inline bool hasTag(const GumboNode* element, GumboTag tag)
{
    return element->v.element.tag == tag && isHtml(element);
}

inline std::string_view view(const GumboStringPiece& piece)
{
    return {piece.data, piece.length};
}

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

// The element's local name as written for tags gumbo does not know, else the
// normalized name (lowercase).
std::string_view tagName(const GumboNode* element);

const GumboNode* previousElementSibling(const GumboNode* element);
const GumboNode* nextElementSibling(const GumboNode* element);

bool isAsciiWhitespace(char c);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
// Whether the whitespace-separated `list` holds `token`.
bool containsToken(std::string_view list, std::string_view token, bool ignoreCase);

}  // namespace morvane::render::css
