#pragma once
// What the engine knows about attribute names: one row per name in
// attribute_kinds.inc, read by the DOM (each attribute's id), the tree
// builder (the names foreign elements give their attributes) and the
// selector parser (which values compare case-insensitively). Names are
// interned as ids when an attribute is made, so that the engine reads a
// known attribute by an integer compare.

#include "render/names/element_kinds.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::render::names {

// The namespace of an attribute: none, or one of the three that "adjust
// foreign attributes" (HTML standard 13.2.6.1) and XML documents give.
enum class AttributeNamespace : std::uint8_t { None, XLink, Xml, Xmlns };

enum AttributeKind : std::uint8_t {
    // Selectors compare its value ASCII case-insensitively on HTML elements.
    CaseInsensitiveValue = 1u << 0,
    // Its presence alone means true, whatever its value (HTML standard
    // 2.3.2, boolean attributes).
    Boolean = 1u << 1,
};

// A qualified attribute name known to the table, compared ASCII
// case-insensitively (as selectors name attributes in an HTML document);
// Other for any name the table does not hold.
enum class AttributeId : std::uint16_t {
#define ATTRIBUTE(identifier, ...) identifier,
#include "render/names/attribute_kinds.inc"
#undef ATTRIBUTE
    Other
};

constexpr std::uint8_t kindsOf(AttributeId id)
{
    constexpr std::uint8_t kKinds[] = {
#define ATTRIBUTE(identifier, name, kinds, ...) kinds,
#include "render/names/attribute_kinds.inc"
#undef ATTRIBUTE
        0,  // Other
    };
    return kKinds[static_cast<std::size_t>(id)];
}

// A boolean attribute's id, checked as the program is compiled: a presence
// test reads only these, as the value of any other attribute matters.
struct BooleanAttribute {
    consteval BooleanAttribute(AttributeId booleanId) : id(booleanId)
    {
        if ((kindsOf(booleanId) & Boolean) == 0)
            throw "not a boolean attribute";
    }
    AttributeId id;
};

struct AttributeRow {
    std::string_view name;  // lowercase
    std::uint8_t kinds;
    std::string_view svgName;     // as an SVG element spells it; empty: as it is
    std::string_view mathMlName;  // as a MathML element spells it; empty: as it is
    AttributeNamespace ns;        // a foreign element's namespaced attribute: its namespace
    std::string_view localName;   // and its local name
};

// The row of the attribute named exactly `name`, or null.
const AttributeRow* findAttributeRow(std::string_view name);
// The row of a known id.
const AttributeRow& rowOf(AttributeId id);

// The id of the qualified name `prefix`:`localName` (just `localName` when
// `prefix` is empty), ignoring ASCII case.
AttributeId attributeIdOf(std::string_view prefix, std::string_view localName);

// How an element of namespace `ns` spells the known attribute `id`.
std::string_view spellingOf(AttributeId id, Namespace ns);

}  // namespace morvane::render::names
