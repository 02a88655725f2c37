#pragma once
// An element's attributes as the HTML parser keeps them: every attribute of
// the start tag in source order, the first of a repeated name only. Names of
// HTML elements' attributes are lowercase; foreign elements' are adjusted
// (viewBox, xlink:href as "href" in the XLink namespace).

#include "render/dom/arena_link.h"
#include "render/names/attribute_kinds.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace morvane::render::dom {

using names::AttributeNamespace;

// An attribute as a parser hands it to the document, which copies it.
struct ParsedAttribute {
    std::string_view localName;
    std::string_view value;
    AttributeNamespace ns = AttributeNamespace::None;
};

// An element's attribute, as its document keeps it in its arena.
// OPTIMIZATION: its name and value are 32-bit links into the arena with
// 32-bit lengths, so that it takes 20 bytes, not 40.
class Attribute {
public:
    Attribute() = default;
    Attribute(const Attribute&) = delete;
    Attribute& operator=(const Attribute&) = delete;

    std::string_view localName() const { return {localName_.get(), localNameSize_}; }
    std::string_view value() const { return {value_.get(), valueSize_}; }

    // "xlink", "xml", "xmlns", or empty (for no namespace, and for the
    // "xmlns" attribute itself).
    std::string_view prefix() const;

    // Whether the qualified name (prefix:localName) is `name`.
    bool hasQualifiedName(std::string_view name) const;

    // Makes this attribute `attribute`, whose name and value lie in the
    // arena this attribute lies in.
    void assign(const ParsedAttribute& attribute);
    void assign(const Attribute& other);

    AttributeNamespace ns = AttributeNamespace::None;
    // Its qualified name's id.
    names::AttributeId id = names::AttributeId::Other;

private:
    ArenaLink<const char> localName_;
    ArenaLink<const char> value_;
    std::uint32_t localNameSize_ = 0;
    std::uint32_t valueSize_ = 0;
};
static_assert(sizeof(Attribute) == 20);

// The attribute of qualified name `name` in `attributes`, or nullptr.
const Attribute* findAttribute(std::span<const Attribute> attributes, std::string_view name);
// The attribute `id` spelled exactly as an element of namespace `ns` spells
// it, or nullptr.
const Attribute* findAttribute(std::span<const Attribute> attributes, names::AttributeId id, names::Namespace ns);

}  // namespace morvane::render::dom
