#pragma once
// The element identity the parser reads, from the layer below the DOM: the
// parser names tags and kinds as its standard does, without a prefix.

#include "render/names/element_kinds.h"

namespace morvane::render::html {

using names::ElementKind;
using names::Namespace;
using names::Tag;
using names::TextKind;
using enum names::ElementKind;

using names::adjustedSvgTag;
using names::defaultDisplayOf;
using names::findKnownTag;
using names::is;
using names::isKnown;
using names::isValidCustomElementName;
using names::kHtmlTagsOf;
using names::kindsOf;
using names::kKnownTagCount;
using names::nameOf;
using names::textKindOf;

}  // namespace morvane::render::html
