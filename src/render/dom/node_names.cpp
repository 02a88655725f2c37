#include "render/dom/node_names.h"

#include <cctype>

namespace morvane::render::dom {

bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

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
        const unsigned char c = static_cast<unsigned char>(piece.data[i]);
        if (std::isspace(c) || c == '/' || c == '>')
            break;
        name += static_cast<char>(std::tolower(c));
    }
    return name;
}

const char* attributeValue(const GumboNode* element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element->v.element.attributes, name);
    return attribute ? attribute->value : nullptr;
}

bool isHtmlElement(const GumboNode* node, GumboTag tag)
{
    return isElement(node) && node->v.element.tag == tag && node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

}  // namespace morvane::render::dom
