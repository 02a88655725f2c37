#pragma once
// An element's attributes as the HTML parser keeps them: every attribute of
// the start tag in source order, the first of a repeated name only. Names of
// HTML elements' attributes are lowercase; foreign elements' are adjusted
// (viewBox, xlink:href as "href" in the XLink namespace).

#include "render/names/attribute_kinds.h"

#include <span>
#include <string_view>

namespace morvane::render::dom {

using names::AttributeNamespace;

struct Attribute {
    std::string_view localName;
    std::string_view value;
    AttributeNamespace ns = AttributeNamespace::None;
    // Its qualified name's id, which the document sets when it adds the
    // attribute to an element.
    names::AttributeId id = names::AttributeId::Other;

    // "xlink", "xml", "xmlns", or empty (for no namespace, and for the
    // "xmlns" attribute itself).
    std::string_view prefix() const;

    // Whether the qualified name (prefix:localName) is `name`.
    bool hasQualifiedName(std::string_view name) const;
};

// The attribute of qualified name `name` in `attributes`, or nullptr.
const Attribute* findAttribute(std::span<const Attribute> attributes, std::string_view name);
// The attribute `id` spelled exactly as an element of namespace `ns` spells
// it, or nullptr.
const Attribute* findAttribute(std::span<const Attribute> attributes, names::AttributeId id, names::Namespace ns);

}  // namespace morvane::render::dom
