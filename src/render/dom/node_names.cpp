#include "render/dom/node_names.h"

#include "render/ascii.h"

namespace morvane::render::dom {

std::string localName(const GumboNode* element)
{
    const GumboElement& e = element->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    if (piece.length == 0 || piece.data[0] != '<')
        return {};  // an element the parser made up has no source text
    gumbo_tag_from_original_text(&piece);
    std::string name;
    for (std::size_t i = 0; i < piece.length; ++i) {
        const char c = piece.data[i];
        if (isAsciiWhitespace(c) || c == '/' || c == '>')
            break;
        name += toAsciiLower(c);
    }
    return name;
}

bool hasName(const GumboAttribute* attribute, std::string_view lowerName)
{
    // OPTIMIZATION: compared as the name is read, without measuring it first.
    const char* name = attribute->name;
    for (const char c : lowerName) {
        if (toAsciiLower(*name) != c)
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

bool isHtmlElement(const GumboNode* node, GumboTag tag)
{
    return isElement(node) && node->v.element.tag == tag && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

}  // namespace morvane::render::dom
