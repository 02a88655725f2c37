#pragma once
// The xml-stylesheet processing instruction
// (https://www.w3.org/TR/xml-stylesheet/): the style sheet an XML document
// names with pseudo-attributes, which are read as a start tag's attributes
// are.

#include "render/dom/node.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::css {

inline constexpr std::string_view kXmlStyleSheetTarget = "xml-stylesheet";

enum class XmlStyleSheetKind : std::uint8_t {
    Css,         // no type, an empty one, or text/css
    Xslt,        // one of the XML types a browser takes for an XSLT sheet
    Other,       // any other type: no sheet a browser uses
    Unreadable,  // the pseudo-attributes are not well-formed
};

// What the data of an xml-stylesheet instruction names. A type is compared
// as written: " text/css" and "TEXT/CSS" are Other.
XmlStyleSheetKind xmlStyleSheetKind(std::string_view data);

struct XmlStyleSheetLink {
    std::string href;
    std::string media;
    std::string title;
};

// The CSS sheet that `instruction` links: an xml-stylesheet instruction
// whose pseudo-attributes parse, of no type or text/css, not an alternate.
// Nothing for any other.
std::optional<XmlStyleSheetLink> xmlStyleSheetLink(const dom::ProcessingInstruction& instruction);

}  // namespace morvane::render::css
