#pragma once
// The HTML named character references that Chromium lets an XML document
// use when its doctype names one of the XHTML 1.x DTDs, whose entity sets
// hold them; any other XML document has only the five predefined ones and
// those its internal subset declares.

#include <optional>
#include <string_view>

namespace morvane::render::xml {

// Whether a doctype of this public identifier names an XHTML DTD (XHTML
// 1.0, 1.1, Basic 1.0, Mobile, the MathML and SVG profiles).
bool declaresXhtmlEntities(std::string_view publicId);

// The text of the entity `name` (as written between "&" and ";"), as UTF-8.
std::optional<std::string_view> xhtmlEntityText(std::string_view name);

}  // namespace morvane::render::xml
