#include "render/css/style_resolver.h"

#include <gumbo.h>

namespace morvane::render::css {

// FIXME: temporary tag-based defaults, replaced by the real cascade.
struct StyleResolver::Impl {};

StyleResolver::StyleResolver(const GumboNode*, const std::string&, const std::string&) : impl_(std::make_unique<Impl>()) {}
StyleResolver::~StyleResolver() = default;

ComputedStyle StyleResolver::computeStyle(const GumboNode* element, const ComputedStyle* parentStyle) const
{
    ComputedStyle style;
    if (parentStyle) {
        style.visibility = parentStyle->visibility;
        style.whiteSpaceCollapse = parentStyle->whiteSpaceCollapse;
        style.textWrapMode = parentStyle->textWrapMode;
        style.textTransform = parentStyle->textTransform;
    }
    switch (element->v.element.tag) {
    case GUMBO_TAG_HEAD: case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TITLE:
    case GUMBO_TAG_META: case GUMBO_TAG_LINK: case GUMBO_TAG_TEMPLATE:
        style.display = Display::None; break;
    case GUMBO_TAG_HTML: case GUMBO_TAG_BODY: case GUMBO_TAG_DIV: case GUMBO_TAG_P: case GUMBO_TAG_UL:
    case GUMBO_TAG_OL: case GUMBO_TAG_H1: case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_PRE:
        style.display = Display::Block; break;
    case GUMBO_TAG_LI: style.display = Display::ListItem; break;
    default: break;
    }
    if (element->v.element.tag == GUMBO_TAG_PRE)
        style.whiteSpaceCollapse = WhiteSpaceCollapse::Preserve;
    return style;
}

}  // namespace morvane::render::css
