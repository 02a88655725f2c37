#pragma once
// Small read-only helpers over gumbo's element nodes, used by selector
// matching and the cascade, beside the DOM's own (render/dom/node_names.h).

#include "render/ascii.h"
#include "render/dom/node_names.h"

#include <gumbo.h>

#include <string_view>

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

inline std::string_view view(const GumboStringPiece& piece)
{
    return {piece.data, piece.length};
}

// The element's local name as written for tags gumbo does not know, else the
// normalized name (lowercase).
std::string_view tagName(const GumboNode* element);

const GumboNode* previousElementSibling(const GumboNode* element);
const GumboNode* nextElementSibling(const GumboNode* element);

// Whether the whitespace-separated `list` holds `token`.
bool containsToken(std::string_view list, std::string_view token, bool ignoreCase);

}  // namespace morvane::render::css
