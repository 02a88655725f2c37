#pragma once
// The xml-stylesheet processing instruction: the style sheet an XML document
// asks for, named by pseudo-attributes that are read as a start tag's
// attributes are.
// https://www.w3.org/TR/xml-stylesheet/

#include <cstdint>
#include <string_view>

namespace morvane::render::xml {

inline constexpr std::string_view kStyleSheetTarget = "xml-stylesheet";

enum class StyleSheetKind : std::uint8_t {
    Css,         // no type, an empty one, or text/css
    Xslt,        // one of the XML types a browser takes for an XSLT sheet
    Other,       // any other type: no sheet a browser uses
    Unreadable,  // the pseudo-attributes are not well-formed
};

// What the data of an xml-stylesheet instruction names. A type is compared
// as written: " text/css" and "TEXT/CSS" are Other.
StyleSheetKind styleSheetKind(std::string_view data);

}  // namespace morvane::render::xml
