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

namespace {

// The children of a document or element, or nullptr for other nodes.
const GumboVector* childNodes(const GumboNode* node)
{
    if (!node)
        return nullptr;
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    return isElement(node) ? &node->v.element.children : nullptr;
}

const GumboNode* childAt(const GumboVector& children, std::size_t i)
{
    return static_cast<const GumboNode*>(children.data[i]);
}

}  // namespace

const GumboNode* previousElementSibling(const GumboNode* element)
{
    const GumboVector* siblings = childNodes(element->parent);
    if (!siblings)
        return nullptr;
    const GumboVector& children = *siblings;
    for (std::size_t i = element->index_within_parent; i-- > 0;) {
        if (isElement(childAt(children, i)))
            return childAt(children, i);
    }
    return nullptr;
}

const GumboNode* nextElementSibling(const GumboNode* element)
{
    const GumboVector* siblings = childNodes(element->parent);
    if (!siblings)
        return nullptr;
    const GumboVector& children = *siblings;
    for (std::size_t i = element->index_within_parent + 1; i < children.length; ++i) {
        if (isElement(childAt(children, i)))
            return childAt(children, i);
    }
    return nullptr;
}

const GumboNode* firstElementChild(const GumboNode* element)
{
    const GumboVector& children = element->v.element.children;
    for (std::size_t i = 0; i < children.length; ++i)
        if (isElement(childAt(children, i)))
            return childAt(children, i);
    return nullptr;
}

const GumboNode* nextElementWithin(const GumboNode* element, const GumboNode* root)
{
    if (const GumboNode* child = firstElementChild(element))
        return child;
    for (const GumboNode* e = element; e != root; e = e->parent)
        if (const GumboNode* sibling = nextElementSibling(e))
            return sibling;
    return nullptr;
}

std::vector<const GumboNode*> elementSiblings(const GumboNode* element)
{
    const GumboVector* siblings = childNodes(element->parent);
    if (!siblings)
        return {element};
    std::vector<const GumboNode*> elements;
    for (std::size_t i = 0; i < siblings->length; ++i)
        if (isElement(childAt(*siblings, i)))
            elements.push_back(childAt(*siblings, i));
    return elements;
}

bool sameElementType(const GumboNode* a, const GumboNode* b)
{
    return a->v.element.tag == b->v.element.tag && a->v.element.tag_namespace == b->v.element.tag_namespace &&
           (a->v.element.tag != GUMBO_TAG_UNKNOWN || equalsIgnoringAsciiCase(tagName(a), tagName(b)));
}

bool hasTextChild(const GumboNode* element)
{
    const GumboVector& children = element->v.element.children;
    for (std::size_t i = 0; i < children.length; ++i) {
        const GumboNodeType type = childAt(children, i)->type;
        if (type == GUMBO_NODE_TEXT || type == GUMBO_NODE_WHITESPACE || type == GUMBO_NODE_CDATA)
            return true;
    }
    return false;
}

bool hasChildOtherThanComments(const GumboNode* element)
{
    const GumboVector& children = element->v.element.children;
    for (std::size_t i = 0; i < children.length; ++i)
        if (childAt(children, i)->type != GUMBO_NODE_COMMENT)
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
