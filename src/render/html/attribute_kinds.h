#pragma once
// What the engine knows about attribute names: one row per name in
// attribute_kinds.inc, read by the tree builder (the names foreign elements
// give their attributes) and the selector matcher (which values compare
// case-insensitively).

#include "render/dom/attributes.h"

#include <cstdint>
#include <string_view>

namespace morvane::render::html {

enum AttributeKind : std::uint8_t {
    // Selectors compare its value ASCII case-insensitively on HTML elements.
    CaseInsensitiveValue = 1u << 0,
};

struct AttributeRow {
    std::string_view name;  // lowercase
    std::uint8_t kinds;
    std::string_view svgName;     // as an SVG element spells it; empty: as it is
    std::string_view mathMlName;  // as a MathML element spells it; empty: as it is
    dom::AttributeNamespace ns;   // a foreign element's namespaced attribute: its namespace
    std::string_view localName;   // and its local name
};

// The row of the attribute named exactly `name`, or null.
const AttributeRow* findAttributeRow(std::string_view name);

inline bool isAttribute(std::string_view name, AttributeKind kind)
{
    const AttributeRow* row = findAttributeRow(name);
    return row && (row->kinds & kind) != 0;
}

}  // namespace morvane::render::html
