#pragma once
// Style sharing, as browser engines do it: an element that is alike a
// sibling or cousin met before in everything the rules can test takes the
// style computed for that one, without matching or cascading. "Alike" is
// decided here, in one place:
//   - the same name and namespace, the same class attribute, the same value
//     of every attribute some selector tests and of the attributes the
//     pseudo-classes read (kStateAttributes), no id that a selector names,
//     no style attribute, outside shadow trees and slots;
//   - parents alike in turn (the same parent, or parents that shared a
//     style: the same sharing group), so that ancestors are alike all the
//     way up, and parent styles equal in every value;
//   - no rule that could match either reads what differs between them:
//     siblings and positions (sibling combinators, :nth-*(), :first-child
//     and the like), children and descendants (:empty, :has()), form states
//     that depend on the elements around (:disabled, :read-write, :valid),
//     shadow trees (:host, ::slotted(), ::part()) and @scope
//     (SharingNames::addSelector). Such a rule marks the elements it is
//     tested against: they neither give nor take a shared style.

#include "render/css/computed_style.h"
#include "render/css/selector.h"
#include "render/dom/node.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane::render::css {

// What the selectors of a rule set name that two elements sharing a style
// must have alike: the attributes they test and the ids they select.
class SharingNames {
public:
    // Notes the names of `selector` (and of the selectors inside its
    // pseudo-classes); ids are lowercase when `caseFolded`. Returns whether
    // the selector prevents sharing (see above).
    bool addSelector(const ComplexSelector& selector, bool caseFolded);

    // Adds the names of `other`.
    void merge(const SharingNames& other);

    bool testsAttribute(const dom::Attribute& attribute) const;
    bool selectsId(std::string_view id, bool caseFolded) const;

private:
    std::bitset<static_cast<std::size_t>(names::AttributeId::Other)> attributes_;
    std::unordered_set<std::string> otherAttributes_;  // lowercase qualified names the table does not know
    std::unordered_set<std::string> ids_;
    // Whether each selector list read so far prevents sharing.
    std::unordered_map<const SelectorList*, bool> lists_;
};

// How two elements sharing a style must have an attribute alike.
enum class AttributeComparison : std::uint8_t { None, Presence, Value };

// How many elements took a shared style.
struct StyleSharingCounts {
    std::uint64_t styled = 0;  // every style computed or shared
    std::uint64_t shared = 0;
};

// Styles computed for elements, for the elements alike them to share.
class StyleSharingCache {
public:
    // Compares what `names` (those of every rule set that reaches the
    // elements) tests; ids are case-insensitive when `caseFolded`.
    StyleSharingCache(const SharingNames& names, bool caseFolded);

    // What an element is looked up by; its attributes stay in the tree.
    struct Key {
        // (Provided, so that a key is not zeroed whole before it is made.)
        Key() {}

        std::uint64_t hash = 0;  // of what alike elements have alike
        const dom::Element* element = nullptr;
        std::uint32_t parentGroup = 0;
        std::string_view classes;
        std::uint8_t comparedCount = 0;
        std::uint8_t presenceOnly = 0;  // bits: of those, the ones compared by presence alone
        // The attributes compared besides the class, the first comparedCount
        // (left unset past them: a key is made for every element).
        std::array<const dom::Attribute*, 8> compared;
    };

    // Makes `key` the key of `element`, whose parent's style is
    // `parentStyle`, when it may share a style at all: not the root, none of
    // the attributes that rule sharing out, and a parent style that the
    // resolver made for its parent. Returns whether it may. (The key is the
    // caller's: an optional one would be zeroed whole for every element.)
    bool keyOf(const dom::Element* element, const ComputedStyle* parentStyle, Key& key) const;

    // The style of an element alike the one of `key`, whose parent style is
    // `parentStyle`, or null.
    const ComputedStyle* find(const Key& key, const ComputedStyle& parentStyle);
    // Keeps `style`, computed for the element of `key`, for others to share.
    void add(const Key& key, const ComputedStyle& parentStyle, const ComputedStyle& style);

    // A sharing group of its own, for an element that shares no style.
    std::uint32_t newGroup() { return ++groups_; }

    StyleSharingCounts& counts() { return counts_; }
    const StyleSharingCounts& counts() const { return counts_; }

private:
    struct Entry {
        Key key;
        ComputedStyle parentStyle;
        ComputedStyle style;
    };
    bool alike(const Key& a, const Key& b) const;

    const SharingNames& names_;
    bool caseFolded_;
    // How each known attribute is compared: those the pseudo-classes read,
    // and those selectors test.
    std::array<AttributeComparison, static_cast<std::size_t>(names::AttributeId::Other) + 1> compared_{};
    // Entries by their key's hash, one a slot: a later style takes the slot
    // of an earlier one. Sharing groups span the document (every paragraph
    // of its sections, say), so the styles kept are the document's few
    // kinds of element, wherever they were met, rather than the last few.
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::uint16_t kNoEntry = 0xFFFF;
    std::vector<std::uint16_t> slots_;  // made with the first entry
    // Entries are large (two styles each): kept in place as more come, not
    // copied to an ever larger array that leaves the smaller ones behind.
    std::deque<Entry> entries_;
    std::uint32_t groups_ = 0;
    StyleSharingCounts counts_;
};

}  // namespace morvane::render::css
