#pragma once
// Small read-only helpers over gumbo's element nodes, used by selector
// matching and the cascade, beside the DOM's own (render/dom/node_names.h).
// Selector matching reaches the tree only through these: parent, siblings,
// children, tag and attributes.

#include "render/ascii.h"
#include "render/dom/node_names.h"

#include <gumbo.h>

#include <string_view>
#include <vector>

namespace morvane::render::css {

using dom::attributeValue;
using dom::findAttribute;
using dom::hasAttribute;
using dom::hasName;
using dom::isElement;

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

// The element's interned tag in any namespace; UNKNOWN for names gumbo has no constant for.
inline GumboTag elementTag(const GumboNode* element)
{
    return element->v.element.tag;
}

// Whether the element is the document element (its parent is the document).
inline bool isDocumentElement(const GumboNode* element)
{
    return element->parent && element->parent->type == GUMBO_NODE_DOCUMENT;
}

inline std::string_view view(const GumboStringPiece& piece)
{
    return {piece.data, piece.length};
}

// The element's local name as written for tags gumbo does not know, else the
// normalized name (lowercase).
std::string_view tagName(const GumboNode* element);

const GumboNode* previousElementSibling(const GumboNode* element);
const GumboNode* nextElementSibling(const GumboNode* element);
const GumboNode* firstElementChild(const GumboNode* element);
// The element after `element` in tree order within the subtree of `root`
// (`root` itself excluded), or nullptr at the subtree's end.
const GumboNode* nextElementWithin(const GumboNode* element, const GumboNode* root);
// The element and its element siblings, in tree order.
std::vector<const GumboNode*> elementSiblings(const GumboNode* element);

// Same local name and namespace.
bool sameElementType(const GumboNode* a, const GumboNode* b);

// Whether the element has a text child (for :empty, all but comments count).
bool hasTextChild(const GumboNode* element);
bool hasChildOtherThanComments(const GumboNode* element);

// Whether the whitespace-separated `list` holds `token`.
bool containsToken(std::string_view list, std::string_view token, bool ignoreCase);

}  // namespace morvane::render::css
