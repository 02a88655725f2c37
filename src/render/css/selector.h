#pragma once
// Selectors Level 4 as parsed from a sheet (https://www.w3.org/TR/selectors-4/).
// A complex selector keeps its compounds from right (the subject) to left,
// the order in which they are matched.

#include "render/names/attribute_kinds.h"
#include "render/names/element_kinds.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace morvane::render::css {

struct ComplexSelector;
using SelectorList = std::vector<ComplexSelector>;

// The relation between a compound and the compound to its left.
enum class Combinator : std::uint8_t { Descendant, Child, NextSibling, SubsequentSibling };

enum class AttributeMatch : std::uint8_t { Exists, Equals, Includes, DashMatch, Prefix, Suffix, Substring };
// How an attribute selector compares values: as written, ASCII
// case-insensitively (the "i" flag), or so on HTML elements only (an
// attribute HTML names so, without a flag).
enum class AttributeCase : std::uint8_t { Default, Insensitive, InsensitiveOnHtml };

enum class PseudoClass : std::uint8_t {
    Root,
    Empty,
    Scope,
    FirstChild,
    LastChild,
    OnlyChild,
    FirstOfType,
    LastOfType,
    OnlyOfType,
    NthChild,
    NthLastChild,
    NthOfType,
    NthLastOfType,
    Not,
    Is,
    Where,
    Has,
    AnyLink,
    Link,
    Visited,
    Checked,
    Disabled,
    Enabled,
    Required,
    Optional,
    ReadOnly,
    ReadWrite,
    PlaceholderShown,
    Default,
    Indeterminate,
    Valid,
    Invalid,
    InRange,
    OutOfRange,
    Lang,
    Dir,
    Defined,
    Open,
    Host,         // :host, and :host(compound) with `argument`
    HostContext,  // :host-context(compound)
    Never,        // user-action and other states a static document never is in
    Anchor,       // the element a relative selector of :has() is anchored at
    InScope,      // below a root of `argument` with no element of `limit` between, itself included
};

struct SimpleSelector {
    SimpleSelector() = default;
    SimpleSelector(const SimpleSelector&) = default;
    SimpleSelector(SimpleSelector&&) = default;
    SimpleSelector& operator=(const SimpleSelector&) = default;
    SimpleSelector& operator=(SimpleSelector&&) = default;
    // Lets go of the lists nested in its argument one at a time, from a
    // stack of its own: they nest as deep as a sheet writes them.
    ~SimpleSelector();

    enum class Kind : std::uint8_t { Universal, Type, Id, Class, Attribute, PseudoClass, PseudoElement };
    Kind kind = Kind::Universal;
    std::optional<names::Tag> tag;  // Type: the known tag it names (else only `name`)
    // Attribute: the known name's id, so that matching compares integers;
    // Other: only `name`.
    names::AttributeId attribute = names::AttributeId::Other;
    PseudoClass pseudo = PseudoClass::Never;
    AttributeMatch attributeMatch = AttributeMatch::Exists;
    AttributeCase attributeCase = AttributeCase::Default;
    std::string name;   // Type (lowercase), Id, Class, Attribute name (lowercase), PseudoElement (lowercase)
    // Type and Attribute: the name as the sheet wrote it, where that is not
    // `name` (an XML document's names match case-sensitively).
    std::string spelling;
    std::string value;  // Attribute value; :lang() ranges and :dir() joined by ","; ::part() names joined by " "
    int nthA = 0, nthB = 0;
    // :not/:is/:where/:has, :nth-*(of S); :host() and :host-context(),
    // ::slotted(): one compound. Made as a SelectorList, not a const one,
    // so that the last owner may take the lists nested in it apart.
    std::shared_ptr<const SelectorList> argument;
    std::shared_ptr<const SelectorList> limit;  // InScope: the lower boundary of an @scope
};

struct Compound {
    std::vector<SimpleSelector> simples;
    Combinator combinator = Combinator::Descendant;  // to the compound on the left; unused for the last
};

struct ComplexSelector {
    std::vector<Compound> compounds;  // right to left; compounds[0] is the subject
    std::uint32_t specificity = 0;    // (a, b, c) packed as a << 20 | b << 10 | c
};

constexpr std::uint32_t packSpecificity(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    return (std::min(a, 1023u) << 20) | (std::min(b, 1023u) << 10) | std::min(c, 1023u);
}

}  // namespace morvane::render::css
