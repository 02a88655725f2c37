#include "render/html/foreign_attributes.h"

#include "render/names/attribute_kinds.h"

namespace morvane::render::html {

// https://html.spec.whatwg.org/multipage/parsing.html#adjust-mathml-attributes,
// #adjust-svg-attributes and #adjust-foreign-attributes, as the attribute
// table spells them.
dom::ParsedAttribute adjustAttribute(Namespace ns, const TokenAttribute& attribute)
{
    dom::ParsedAttribute adjusted{attribute.name, attribute.value};
    if (ns == Namespace::Html)
        return adjusted;
    const names::AttributeRow* row = names::findAttributeRow(attribute.name);
    if (!row)
        return adjusted;
    const std::string_view spelling = ns == Namespace::Svg ? row->svgName : row->mathMlName;
    if (!spelling.empty())
        adjusted.localName = spelling;
    if (row->ns != dom::AttributeNamespace::None) {
        adjusted.localName = row->localName;
        adjusted.ns = row->ns;
    }
    return adjusted;
}

}  // namespace morvane::render::html
