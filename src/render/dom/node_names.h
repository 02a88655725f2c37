#pragma once
// Element names and attributes of gumbo nodes, including elements gumbo has
// no tag constant for (such as SVG's <text>).

#include <gumbo.h>

#include <string>
#include <string_view>

namespace morvane::render::dom {

bool isElement(const GumboNode* node);

// The element's local name in lower case ("div", "text", "foreignobject").
std::string localName(const GumboNode* element);

// An attribute's value, or nullptr when the element has none of that name.
const char* attributeValue(const GumboNode* element, const char* name);

bool isHtmlElement(const GumboNode* node, GumboTag tag);

}  // namespace morvane::render::dom
