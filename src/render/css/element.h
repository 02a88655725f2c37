#pragma once
// Read-only helpers over the DOM's elements for selector matching and the
// cascade, beside the DOM's own links (parent, siblings, children).

#include "render/ascii.h"
#include "render/dom/node.h"
#include "render/names/element_kinds.h"

#include <optional>
#include <string_view>
#include <vector>

namespace morvane::render::css {

using dom::Element;

// The attribute of qualified name `lowerName` (lowercase), compared ASCII
// case-insensitively as selectors compare names in an HTML document, so that
// "viewbox" finds an SVG element's viewBox; or nullptr.
const dom::Attribute* findAttribute(const Element* element, std::string_view lowerName);

// The same for a known name: the attribute of that id, whatever its case.
const dom::Attribute* findAttribute(const Element* element, names::AttributeId id);

inline bool hasAttribute(const Element* element, std::string_view lowerName)
{
    return findAttribute(element, lowerName) != nullptr;
}
inline bool hasAttribute(const Element* element, names::AttributeId id)
{
    return findAttribute(element, id) != nullptr;
}
// Whether a boolean attribute is set: present, whatever its value.
inline bool isSet(const Element* element, names::BooleanAttribute attribute)
{
    return hasAttribute(element, attribute.id);
}

// The attribute's value, or an empty view when it is absent.
inline std::string_view attributeValue(const Element* element, std::string_view lowerName)
{
    const dom::Attribute* attribute = findAttribute(element, lowerName);
    return attribute ? attribute->value() : std::string_view();
}
inline std::string_view attributeValue(const Element* element, names::AttributeId id)
{
    const dom::Attribute* attribute = findAttribute(element, id);
    return attribute ? attribute->value() : std::string_view();
}

// Whether the element's class and style attributes style it. Chromium reads
// them on HTML, SVG and MathML elements only: an element of another
// namespace (an XML document's own vocabulary) is still selected by its id
// and its other attributes.
inline bool readsClassAndStyle(const Element* element)
{
    return element->ns() != names::Namespace::Other;
}

// Whether the element is the document element (its parent is the document).
inline bool isDocumentElement(const Element* element)
{
    return element->parent() && element->parent()->type() == dom::NodeType::Document;
}

// The known tag that a type selector names the element by: type selectors
// compare names ASCII case-insensitively, so an HTML <foreignobject> is
// named like SVG's foreignObject. Nothing for a name the table does not know.
std::optional<names::Tag> typeSelectorTag(const Element* element);
// The same for a type selector's own name, in lowercase.
std::optional<names::Tag> typeSelectorTag(std::string_view lowerName);

// The element after `element` in tree order within the subtree of `root`
// (`root` itself excluded), or nullptr at the subtree's end; a null `root`
// stands for the whole tree holding `element` (a document or shadow tree).
const Element* nextElementWithin(const Element* element, const Element* root);
// The element and its element siblings, in tree order.
std::vector<const Element*> elementSiblings(const Element* element);

// Same local name and namespace.
inline bool sameElementType(const Element* a, const Element* b)
{
    return a->tag() == b->tag() && a->ns() == b->ns();
}

// Whether the element has a text child (for :empty, all but comments count).
bool hasTextChild(const Element* element);
bool hasChildOtherThanComments(const Element* element);

// Whether the whitespace-separated `list` holds `token`.
bool containsToken(std::string_view list, std::string_view token, bool ignoreCase);

}  // namespace morvane::render::css
