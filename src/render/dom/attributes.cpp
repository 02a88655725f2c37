#include "render/dom/attributes.h"

namespace morvane::render::dom {

std::string_view Attribute::prefix() const
{
    switch (ns) {
    case AttributeNamespace::None: return {};
    case AttributeNamespace::XLink: return "xlink";
    case AttributeNamespace::Xml: return "xml";
    case AttributeNamespace::Xmlns: return localName == "xmlns" ? std::string_view() : "xmlns";
    }
    return {};
}

bool Attribute::hasQualifiedName(std::string_view name) const
{
    const std::string_view p = prefix();
    if (p.empty())
        return localName == name;
    return name.size() == p.size() + 1 + localName.size() && name.starts_with(p) && name[p.size()] == ':' &&
           name.ends_with(localName);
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
