#pragma once
// An element's attributes as the HTML parser keeps them: every attribute of
// the start tag in source order, the first of a repeated name only. Names of
// HTML elements' attributes are lowercase; foreign elements' are adjusted
// (viewBox, xlink:href as "href" in the XLink namespace).

#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::render::dom {

enum class AttributeNamespace : std::uint8_t { None, XLink, Xml, Xmlns };

struct Attribute {
    std::string_view localName;
    std::string_view value;
    AttributeNamespace ns = AttributeNamespace::None;

    // "xlink", "xml", "xmlns", or empty (for no namespace, and for the
    // "xmlns" attribute itself).
    std::string_view prefix() const;

    // Whether the qualified name (prefix:localName) is `name`.
    bool hasQualifiedName(std::string_view name) const;
};

// The attribute of qualified name `name` in `attributes`, or nullptr.
const Attribute* findAttribute(std::span<const Attribute> attributes, std::string_view name);

}  // namespace morvane::render::dom
