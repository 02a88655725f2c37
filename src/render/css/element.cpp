#include "render/css/element.h"

namespace morvane::render::css {

namespace {
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
}  // namespace

bool isAsciiWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool hasName(const GumboAttribute* attribute, std::string_view lowerName)
{
    // OPTIMIZATION: compared as the name is read, without measuring it first.
    const char* name = attribute->name;
    for (const char c : lowerName) {
        if (lower(*name) != c)
            return false;
        ++name;
    }
    return *name == '\0';
}

const GumboAttribute* findAttribute(const GumboNode* element, std::string_view lowerName)
{
    const GumboVector& attributes = element->v.element.attributes;
    for (unsigned i = 0; i < attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(attributes.data[i]);
        if (hasName(a, lowerName))
            return a;
    }
    return nullptr;
}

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
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && isAsciiWhitespace(list[i]))
            ++i;
        std::size_t j = i;
        while (j < list.size() && !isAsciiWhitespace(list[j]))
            ++j;
        if (j > i) {
            const std::string_view item = list.substr(i, j - i);
            if (ignoreCase ? equalsIgnoringCase(item, token) : item == token)
                return true;
        }
        i = j;
    }
    return false;
}

}  // namespace morvane::render::css
