#include "render/css/style_sharing.h"

#include "render/ascii.h"
#include "render/css/element.h"
#include "render/string_hash.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace morvane::render::css {

using names::AttributeId;

namespace {

// Whether matching the pseudo-class reads more of an element than sharing
// compares: its place among its siblings, its children or descendants, or
// elements around it that its ancestors' being alike does not settle.
bool pseudoClassPreventsSharing(PseudoClass pseudo)
{
    switch (pseudo) {
    case PseudoClass::Empty:
    case PseudoClass::FirstChild:
    case PseudoClass::LastChild:
    case PseudoClass::OnlyChild:
    case PseudoClass::FirstOfType:
    case PseudoClass::LastOfType:
    case PseudoClass::OnlyOfType:
    case PseudoClass::NthChild:
    case PseudoClass::NthLastChild:
    case PseudoClass::NthOfType:
    case PseudoClass::NthLastOfType:
    case PseudoClass::Has:
    case PseudoClass::Anchor:
    // A disabled fieldset spares its first legend; a textarea's placeholder
    // shows while it has no text; a form is invalid by its controls.
    case PseudoClass::Disabled:
    case PseudoClass::Enabled:
    case PseudoClass::ReadWrite:
    case PseudoClass::ReadOnly:
    case PseudoClass::PlaceholderShown:
    // A progress bar without a value: every element's value would be compared
    // for the rare rule that asks.
    case PseudoClass::Indeterminate:
    case PseudoClass::Valid:
    case PseudoClass::Invalid:
    // Shadow trees and @scope: elements there share no style anyway.
    case PseudoClass::Host:
    case PseudoClass::HostContext:
    case PseudoClass::InScope: return true;
    // The element's name and the attributes of kStateAttributes, its own and
    // its ancestors' (alike in a sharing group), or nothing at all.
    case PseudoClass::Root:
    case PseudoClass::Scope:
    case PseudoClass::Not:
    case PseudoClass::Is:
    case PseudoClass::Where:
    case PseudoClass::AnyLink:
    case PseudoClass::Link:
    case PseudoClass::Visited:
    case PseudoClass::Checked:
    case PseudoClass::Required:
    case PseudoClass::Optional:
    case PseudoClass::Default:
    case PseudoClass::InRange:
    case PseudoClass::OutOfRange:
    case PseudoClass::Lang:
    case PseudoClass::Dir:
    case PseudoClass::Defined:
    case PseudoClass::Open:
    case PseudoClass::Never: return false;
    }
    return true;
}

struct StateAttribute {
    AttributeId id;
    AttributeComparison compare;
};

// The attributes that the pseudo-classes sharing allows read, compared
// whether or not a selector names them.
constexpr StateAttribute kStateAttributes[] = {
    {AttributeId::Href, AttributeComparison::Presence},      // :link, :any-link
    {AttributeId::Type, AttributeComparison::Value},         // :checked, :default (checkboxes and radio buttons)
    {AttributeId::Checked, AttributeComparison::Presence},   // :checked, :default
    {AttributeId::Selected, AttributeComparison::Presence},  // :checked, :default (options)
    {AttributeId::Required, AttributeComparison::Presence},  // :required, :optional
    {AttributeId::Min, AttributeComparison::Presence},       // :in-range
    {AttributeId::Max, AttributeComparison::Presence},       // :in-range
    {AttributeId::Open, AttributeComparison::Presence},      // :open
    {AttributeId::Lang, AttributeComparison::Value},         // :lang()
    {AttributeId::XmlLang, AttributeComparison::Value},      // :lang()
    {AttributeId::Dir, AttributeComparison::Value},          // :dir()
};

// The qualified name as selectors name it: lowercase, with its prefix.
std::string foldedQualifiedName(const dom::Attribute& attribute)
{
    const std::string_view prefix = attribute.prefix();
    std::string name = prefix.empty() ? std::string() : std::string(prefix) + ':';
    name += asciiLowercase(attribute.localName());
    return name;
}

constexpr std::uint64_t kHashMultiplier = 0x9E3779B97F4A7C15u;

std::uint64_t mixed(std::uint64_t hash, std::uint64_t value)
{
    return (hash ^ value) * kHashMultiplier;
}

// The hash of an attribute's name as sameName() compares it: a known name by
// its id, another by its local name folded to lowercase, without making the
// folded copy.
std::uint64_t nameHash(const dom::Attribute& attribute)
{
    std::uint64_t hash = static_cast<std::uint64_t>(attribute.id);
    if (attribute.id == AttributeId::Other) {
        for (const char c : attribute.localName())
            hash = mixed(hash, static_cast<unsigned char>(toAsciiLower(c)));
    }
    return hash;
}

bool sameName(const dom::Attribute& a, const dom::Attribute& b)
{
    if (a.id != b.id)
        return false;
    return a.id != AttributeId::Other || (a.ns == b.ns && equalsIgnoringAsciiCase(a.localName(), b.localName()));
}


}  // namespace

bool SharingNames::addSelector(const ComplexSelector& selector, bool caseFolded)
{
    // Selectors inside pseudo-classes may be shared by many rules (a nested
    // rule's "&" holds its parent's list): each list is read once, its
    // answer kept, and the walk keeps its own stack, however deep they nest.
    const auto childLists = [](const ComplexSelector& complex, auto&& visit) {
        for (const Compound& compound : complex.compounds)
            for (const SimpleSelector& s : compound.simples)
                for (const SelectorList* list : {s.argument.get(), s.limit.get()})
                    if (list)
                        visit(list);
    };
    const auto ownAnswer = [&](const ComplexSelector& complex) {
        bool prevents = false;
        for (std::size_t i = 0; i < complex.compounds.size(); ++i) {
            const Compound& compound = complex.compounds[i];
            if (i + 1 < complex.compounds.size() && (compound.combinator == Combinator::NextSibling ||
                                                     compound.combinator == Combinator::SubsequentSibling))
                prevents = true;
            for (const SimpleSelector& s : compound.simples) {
                switch (s.kind) {
                case SimpleSelector::Kind::Id: ids_.insert(caseFolded ? asciiLowercase(s.name) : s.name); break;
                case SimpleSelector::Kind::Attribute:
                    if (s.attribute != AttributeId::Other)
                        attributes_.set(static_cast<std::size_t>(s.attribute));
                    else
                        otherAttributes_.insert(s.name);
                    break;
                case SimpleSelector::Kind::PseudoClass: prevents = prevents || pseudoClassPreventsSharing(s.pseudo); break;
                case SimpleSelector::Kind::PseudoElement:
                    // ::slotted() and ::part() style elements of other trees.
                    prevents = prevents || s.name == "slotted" || s.name == "part";
                    break;
                case SimpleSelector::Kind::Universal:
                case SimpleSelector::Kind::Type:
                case SimpleSelector::Kind::Class: break;
                }
            }
        }
        return prevents;
    };

    struct Pending {
        const SelectorList* list;
        bool expanded;
    };
    std::vector<Pending> pending;
    childLists(selector, [&](const SelectorList* list) { pending.push_back({list, false}); });
    while (!pending.empty()) {
        Pending& top = pending.back();
        if (lists_.contains(top.list)) {
            pending.pop_back();
            continue;
        }
        const SelectorList* list = top.list;
        if (!top.expanded) {
            top.expanded = true;
            for (const ComplexSelector& complex : *list)
                childLists(complex, [&](const SelectorList* child) {
                    if (!lists_.contains(child))
                        pending.push_back({child, false});
                });
            continue;
        }
        bool prevents = false;
        for (const ComplexSelector& complex : *list) {
            prevents = ownAnswer(complex) || prevents;
            childLists(complex, [&](const SelectorList* child) { prevents = prevents || lists_.at(child); });
        }
        lists_.emplace(list, prevents);
        pending.pop_back();
    }
    bool prevents = ownAnswer(selector);
    childLists(selector, [&](const SelectorList* list) { prevents = prevents || lists_.at(list); });
    return prevents;
}

void SharingNames::merge(const SharingNames& other)
{
    attributes_ |= other.attributes_;
    otherAttributes_.insert(other.otherAttributes_.begin(), other.otherAttributes_.end());
    ids_.insert(other.ids_.begin(), other.ids_.end());
}

bool SharingNames::testsAttribute(const dom::Attribute& attribute) const
{
    if (attribute.id != AttributeId::Other)
        return attributes_.test(static_cast<std::size_t>(attribute.id));
    return !otherAttributes_.empty() && otherAttributes_.contains(foldedQualifiedName(attribute));
}

bool SharingNames::selectsId(std::string_view id, bool caseFolded) const
{
    if (ids_.empty() || id.empty())
        return false;
    return ids_.contains(caseFolded ? asciiLowercase(id) : std::string(id));
}

StyleSharingCache::StyleSharingCache(const SharingNames& names, bool caseFolded)
    : names_(names), caseFolded_(caseFolded)
{
    for (std::size_t id = 0; id < compared_.size(); ++id) {
        dom::Attribute known;
        known.id = static_cast<AttributeId>(id);
        if (id != static_cast<std::size_t>(AttributeId::Other) && names.testsAttribute(known))
            compared_[id] = AttributeComparison::Value;
    }
    for (const StateAttribute& state : kStateAttributes) {
        AttributeComparison& comparison = compared_[static_cast<std::size_t>(state.id)];
        if (comparison == AttributeComparison::None)
            comparison = state.compare;
    }
}

bool StyleSharingCache::keyOf(const dom::Element* element, const ComputedStyle* parentStyle, Key& key) const
{
    if (!parentStyle || parentStyle->notes.sharingGroup == 0 ||
        parentStyle->notes.owner != element->parentElement() || element->shadowRoot())
        return false;
    key.element = element;
    key.parentGroup = parentStyle->notes.sharingGroup;
    bool classSeen = false;
    for (const dom::Attribute& attribute : element->attributes()) {
        // A style attribute's declarations are the element's own, and so are
        // the rules of an id a selector names. (The ids of these names are
        // those of unprefixed ones.)
        if (attribute.id == AttributeId::Style ||
            (attribute.id == AttributeId::Id && names_.selectsId(attribute.value(), caseFolded_)))
            return false;
        if (attribute.id == AttributeId::Class && !classSeen) {
            classSeen = true;
            key.classes = attribute.value();  // (and its presence below, when a selector tests it)
        }
        AttributeComparison comparison = compared_[static_cast<std::size_t>(attribute.id)];
        if (attribute.id == AttributeId::Other && names_.testsAttribute(attribute))
            comparison = AttributeComparison::Value;
        if (comparison == AttributeComparison::None)
            continue;
        if (key.comparedCount == key.compared.size())
            return false;
        if (comparison == AttributeComparison::Presence)
            key.presenceOnly |= 1u << key.comparedCount;
        key.compared[key.comparedCount++] = &attribute;
    }
    // Attributes alike may come in another order: their hashes are summed.
    std::uint64_t attributes = 0;
    for (std::uint8_t i = 0; i < key.comparedCount; ++i) {
        const dom::Attribute& attribute = *key.compared[i];
        std::uint64_t hash = mixed(nameHash(attribute), 0);
        if ((key.presenceOnly >> i & 1) == 0)
            hash = mixed(hash, hashString(attribute.value()));
        attributes += hash;
    }
    std::uint64_t hash = mixed(key.parentGroup, static_cast<std::uint64_t>(element->tag()) << 2 |
                                                    static_cast<std::uint64_t>(element->ns()));
    key.hash = mixed(mixed(hash, hashString(key.classes)), attributes);
    return true;
}

bool StyleSharingCache::alike(const Key& a, const Key& b) const
{
    if (a.hash != b.hash || a.parentGroup != b.parentGroup || !sameElementType(a.element, b.element) ||
        a.comparedCount != b.comparedCount || a.classes != b.classes)
        return false;
    // The same names are compared for both (the same rules name them), so
    // presence alone is compared on both or on neither.
    for (std::uint8_t i = 0; i < a.comparedCount; ++i) {
        const dom::Attribute& attribute = *a.compared[i];
        const bool valueCompared = (a.presenceOnly >> i & 1) == 0;
        const auto end = b.compared.begin() + b.comparedCount;
        if (std::none_of(b.compared.begin(), end, [&](const dom::Attribute* other) {
                return sameName(attribute, *other) && (!valueCompared || attribute.value() == other->value());
            }))
            return false;
    }
    return true;
}

const ComputedStyle* StyleSharingCache::find(const Key& key, const ComputedStyle& parentStyle)
{
    if (slots_.empty())
        return nullptr;
    const std::uint16_t index = slots_[key.hash % kSlots];
    if (index == kNoEntry)
        return nullptr;
    const Entry& entry = entries_[index];
    return alike(entry.key, key) && entry.parentStyle == parentStyle ? &entry.style : nullptr;
}

void StyleSharingCache::add(const Key& key, const ComputedStyle& parentStyle, const ComputedStyle& style)
{
    if (slots_.empty())
        slots_.assign(kSlots, kNoEntry);
    std::uint16_t& index = slots_[key.hash % kSlots];
    if (index == kNoEntry) {
        index = static_cast<std::uint16_t>(entries_.size());
        entries_.push_back({key, parentStyle, style});
        return;
    }
    entries_[index] = {key, parentStyle, style};
}

}  // namespace morvane::render::css
