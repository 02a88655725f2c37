#include "render/css/element.h"

namespace morvane::render::css {

std::string_view tagName(const GumboNode* element)
{
    const GumboElement& e = element->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    if (piece.length < 2 || !piece.data)
        return {};
    gumbo_tag_from_original_text(&piece);
    return view(piece);
}

const GumboNode* previousElementSibling(const GumboNode* element)
{
    const GumboNode* parent = element->parent;
    if (!parent || (parent->type != GUMBO_NODE_ELEMENT && parent->type != GUMBO_NODE_TEMPLATE &&
                    parent->type != GUMBO_NODE_DOCUMENT))
        return nullptr;
    const GumboVector& children =
        parent->type == GUMBO_NODE_DOCUMENT ? parent->v.document.children : parent->v.element.children;
    for (std::size_t i = element->index_within_parent; i-- > 0;) {
        const auto* node = static_cast<const GumboNode*>(children.data[i]);
        if (isElement(node))
            return node;
    }
    return nullptr;
}

const GumboNode* nextElementSibling(const GumboNode* element)
{
    const GumboNode* parent = element->parent;
    if (!parent || (parent->type != GUMBO_NODE_ELEMENT && parent->type != GUMBO_NODE_TEMPLATE &&
                    parent->type != GUMBO_NODE_DOCUMENT))
        return nullptr;
    const GumboVector& children =
        parent->type == GUMBO_NODE_DOCUMENT ? parent->v.document.children : parent->v.element.children;
    for (std::size_t i = element->index_within_parent + 1; i < children.length; ++i) {
        const auto* node = static_cast<const GumboNode*>(children.data[i]);
        if (isElement(node))
            return node;
    }
    return nullptr;
}

bool containsToken(std::string_view list, std::string_view token, bool ignoreCase)
{
    if (token.empty())
        return false;
    return anyAsciiWhitespaceToken(
        list, [&](std::string_view item) { return ignoreCase ? equalsIgnoringAsciiCase(item, token) : item == token; });
}

}  // namespace morvane::render::css
