#pragma once
// The attribute name adjustments of foreign elements (HTML standard
// 13.2.6.1): SVG's and MathML's mixed-case names, and the XLink, XML and
// XMLNS namespaced attributes.

#include "render/dom/attributes.h"
#include "render/html/element_kinds.h"
#include "render/html/token.h"

namespace morvane::render::html {

// The attribute as an element of namespace `ns` gets it (an HTML element
// gets it as it is). The names point to the token or to static text.
dom::ParsedAttribute adjustAttribute(Namespace ns, const TokenAttribute& attribute);

}  // namespace morvane::render::html
