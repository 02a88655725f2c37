/*
 * Handles the parser's attributes as the document stores them. Each Attribute keeps its name and
 * value as arena links with lengths, and its namespace and name id. assign() fills one from a
 * parsed attribute or another stored one. The two findAttribute overloads look one up by qualified
 * name, or by id checked against the exact spelling.
 */
#include "render/dom/attributes.h"

namespace morvane::render::dom {

std::string_view Attribute::prefix() const
{
    switch (ns) {
    case AttributeNamespace::None: return {};
    case AttributeNamespace::XLink: return "xlink";
    case AttributeNamespace::Xml: return "xml";
    // The xmlns attribute itself is in the xmlns namespace yet has no prefix; only xmlns:foo
    // attributes get one.
    case AttributeNamespace::Xmlns: return localName() == "xmlns" ? std::string_view() : "xmlns";
    }
    return {};
}

bool Attribute::hasQualifiedName(std::string_view name) const
{
    const std::string_view p = prefix();
    const std::string_view local = localName();
    if (p.empty())
        return local == name;
    // The name is checked in pieces so no string is built: for "xlink:href", 10 = 5 + 1 + 4, then
    // the prefix, the ':' and the local name.
    return name.size() == p.size() + 1 + local.size() && name.starts_with(p) && name[p.size()] == ':' &&
           name.ends_with(local);
}

void Attribute::assign(const ParsedAttribute& attribute)
{
    // An empty name or value is stored as no link. Its data pointer, which need not lie in the
    // arena, is then never turned into a distance.
    localName_.set(attribute.localName.empty() ? nullptr : attribute.localName.data());
    localNameSize_ = static_cast<std::uint32_t>(attribute.localName.size());
    value_.set(attribute.value.empty() ? nullptr : attribute.value.data());
    valueSize_ = static_cast<std::uint32_t>(attribute.value.size());
    ns = attribute.ns;
    id = names::attributeIdOf(prefix(), localName());
}

void Attribute::assign(const Attribute& other)
{
    // Links are offsets from where they lie, so each is set afresh from the other's target rather
    // than copied.
    localName_.set(other.localName_.get());
    localNameSize_ = other.localNameSize_;
    value_.set(other.value_.get());
    valueSize_ = other.valueSize_;
    ns = other.ns;
    id = other.id;
}

const Attribute* findAttribute(std::span<const Attribute> attributes, std::string_view name)
{
    for (const Attribute& attribute : attributes)
        if (attribute.hasQualifiedName(name))
            return &attribute;
    return nullptr;
}

const Attribute* findAttribute(std::span<const Attribute> attributes, names::AttributeId id, names::Namespace ns)
{
    // The id matches any case of the name; the spelling settles it only on
    // the rare candidate, as XML documents keep the case they were given.
    for (const Attribute& attribute : attributes)
        if (attribute.id == id && attribute.hasQualifiedName(names::spellingOf(id, ns)))
            return &attribute;
    return nullptr;
}

}  // namespace morvane::render::dom
