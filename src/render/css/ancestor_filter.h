#pragma once
// The ancestor Bloom filter that engines use to reject descendant and child
// selectors quickly: every element adds its tag, id, classes and attribute
// names; a selector lists the names its ancestors must have.

#include "render/ascii.h"
#include "render/css/element.h"
#include "render/css/selector.h"
#include "render/dom/node.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

// A Bloom filter of the names (tag, id, classes, attribute names) of an
// element and all its ancestors, so that selectors that need an ancestor are
// rejected without walking up the tree.
struct AncestorFilter {
    std::array<std::uint64_t, 16> bits{};
};

enum class FeatureKind : char { Tag = 't', Id = 'i', Class = 'c', Attribute = 'a' };

// Names are hashed lowercase when `foldCase` (tags and attributes always; ids
// and classes in quirks mode).
constexpr std::uint32_t featureHash(FeatureKind kind, std::string_view name, bool foldCase)
{
    // FNV-1a
    std::uint32_t h = 2166136261u;
    auto mix = [&](char c) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    };
    mix(static_cast<char>(kind));
    for (const char c : name)
        mix(foldCase ? toAsciiLower(c) : c);
    return h;
}

// The hash of the element's name, and of an attribute's qualified name:
// a known one's from a table made as the program is compiled.
std::uint32_t tagFeatureHash(const dom::Element* element);
std::uint32_t attributeFeatureHash(const dom::Attribute& attribute);

// Calls `visit` with the hash of each of the element's names.
template <typename Visit>
void forEachFeatureHash(const dom::Element* element, bool quirksMode, Visit&& visit)
{
    visit(tagFeatureHash(element));
    for (const dom::Attribute& a : element->attributes()) {
        visit(attributeFeatureHash(a));
        if (!a.prefix().empty())
            continue;
        // (Unprefixed, a name is known by its id whatever its case.)
        if (a.id == names::AttributeId::Id && !a.value().empty()) {
            visit(featureHash(FeatureKind::Id, a.value(), quirksMode));
        } else if (a.id == names::AttributeId::Class && readsClassAndStyle(element)) {
            anyAsciiWhitespaceToken(a.value(), [&](std::string_view name) {
                visit(featureHash(FeatureKind::Class, name, quirksMode));
                return false;
            });
        }
    }
}

// `ancestors` with the names of `element`.
AncestorFilter withElement(AncestorFilter ancestors, const dom::Element* element, bool quirksMode);

bool mayContain(const AncestorFilter& filter, std::uint32_t hash);

// The filters of the ancestors of the elements whose rules are matched,
// made as matching asks for them: an element that shares a style (most do)
// matches nothing and needs none. They are kept along the path from the
// root to the element asked for last, as the styles are computed in tree
// order: the next element's ancestors are mostly on it.
class AncestorFilterPath {
public:
    explicit AncestorFilterPath(bool quirksMode) : quirksMode_(quirksMode) {}

    // The filter of the names of `element`'s ancestors (its parent elements
    // up to the root of its tree).
    AncestorFilter ofAncestors(const dom::Element* element);

private:
    struct Step {
        const dom::Element* element;
        AncestorFilter filter;  // of the element and its ancestors
    };
    // The element's step on the path, if it is on it.
    std::optional<std::size_t> stepOf(const dom::Element* element) const;

    bool quirksMode_;
    std::vector<Step> path_;  // from the root down
    // By element index: where each element was put on the path, still
    // there if that step is its (the path is cut short without clearing).
    std::vector<std::uint32_t> steps_;
    std::vector<const dom::Element*> missing_;  // scratch: ancestors off the path
};

// The names of both filters.
AncestorFilter merged(const AncestorFilter& a, const AncestorFilter& b);

// Up to four names the selector's ancestors must have (the compounds reached
// through a descendant or child combinator).
struct AncestorHashes {
    std::array<std::uint32_t, 4> hashes{};
    std::uint8_t count = 0;
};
AncestorHashes collectAncestorHashes(const ComplexSelector& selector, bool quirksMode);
// Up to four names that some element of the document must have for the
// selector to match: those of the subjects of its :has() arguments.
AncestorHashes collectHasSubjectHashes(const ComplexSelector& selector, bool quirksMode);
// Up to four names an element matching `compound` has.
AncestorHashes collectCompoundHashes(const Compound& compound, bool quirksMode);

}  // namespace morvane::render::css
