#pragma once
// The style sheets an XML document links with <?xml-stylesheet?>
// processing instructions (https://www.w3.org/TR/xml-stylesheet/).

#include "render/dom/node.h"

#include <optional>
#include <string_view>

namespace morvane::render::css {

struct XmlStyleSheetLink {
    std::string_view href;
    std::string_view media;
    std::string_view title;
};

// The CSS sheet that `instruction` links: an xml-stylesheet instruction
// whose pseudo-attributes parse, of no type or text/css, not an alternate.
// Nothing for any other.
std::optional<XmlStyleSheetLink> xmlStyleSheetLink(const dom::ProcessingInstruction& instruction);

}  // namespace morvane::render::css
