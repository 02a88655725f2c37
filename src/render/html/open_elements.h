#pragma once
// The stack of open elements (HTML standard 13.2.4.3), indexed so that what
// tree construction asks of it costs the same at any depth. Documents nest
// 100,000 deep; a walk of the stack per token would make that quadratic.
//
// - Entries are linked both ways and carry order labels that grow up the
//   stack, so that an entry taken out of the middle or put in above another
//   (the adoption agency) moves no other.
// - Each HTML tag, and each lowercased foreign name, chains its entries, so
//   "the topmost X" is the end of its chain.
// - Each category the walks of the standard stop at (special elements, the
//   boundaries of each scope, the elements that decide the insertion mode)
//   keeps its entries in order, so "has an element in scope" compares the
//   topmost element of a name with the topmost boundary.
//
// "Above" in the standard is towards the bottom (the <html> element); here
// an entry is higher the more recently it was opened, as in `above`.

#include "render/dom/node.h"
#include "render/html/element_kinds.h"
#include "render/html/entries_by_element.h"

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

namespace morvane::render::html {

enum class Scope : std::uint8_t { Default, ListItem, Button, Table };

class OpenElements {
public:
    struct Entry {
        dom::Element* element = nullptr;
        // The element's tag name as a lowercase token spells it
        // (foreignobject for SVG's foreignObject): foreign end tags match it.
        Tag lowerName{};
        std::uint64_t order = 0;  // grows up the stack
        Entry* below = nullptr;
        Entry* above = nullptr;
        Entry* belowSameName = nullptr;
        Entry* aboveSameName = nullptr;
        const Entry* htmlAtOrBelow = nullptr;  // the nearest HTML element, this one or lower
        std::uint8_t categories = 0;           // a bit for each list of categories it is in
    };

    // Whether `a` is `b` or higher on the stack; nullptr is below all.
    static bool atOrAbove(const Entry* a, const Entry* b) { return a && (!b || a->order >= b->order); }
    static const Entry* higher(const Entry* a, const Entry* b) { return atOrAbove(a, b) ? a : b; }

    std::size_t size() const { return size_; }
    const Entry* bottom() const { return bottom_; }
    const Entry* top() const { return top_; }
    dom::Element* current() const { return top_ ? top_->element : nullptr; }
    // The second element from the bottom (the <body>, in a whole document).
    dom::Element* second() const { return bottom_ && bottom_->above ? bottom_->above->element : nullptr; }

    void push(dom::Element* element, Tag lowerName);
    void pop();
    // Pops elements until `entry` is popped.
    void popThrough(const Entry* entry);
    void remove(const Entry* entry);
    // Puts `element` right above `entry`.
    void insertAbove(const Entry* entry, dom::Element* element, Tag lowerName);
    // Puts `element`, of the same name and kinds, in the entry's place.
    void replace(const Entry* entry, dom::Element* element);

    // The entry of `element`, or nullptr when it is not open.
    const Entry* find(const dom::Element* element) const;
    bool contains(const dom::Element* element) const { return find(element) != nullptr; }

    // The topmost HTML element of `tag`.
    const Entry* topmost(Tag tag) const { return lastOf(htmlByName_, tag); }
    const Entry* topmostOf(std::span<const Tag> tags) const;
    const Entry* topmostOf(std::initializer_list<Tag> tags) const
    {
        return topmostOf(std::span(tags.begin(), tags.size()));
    }
    // The topmost foreign element whose lowercased name is `lowerName`.
    const Entry* topmostForeign(Tag lowerName) const { return lastOf(foreignByName_, lowerName); }
    const Entry* topmostSpecial() const { return lastOf(Category::Special); }
    // The topmost list item stop (where the walks for <li>, <dd> and <dt> stop).
    const Entry* topmostListItemStop() const { return lastOf(Category::ListItemStop); }
    // The topmost element that decides the insertion mode when it is reset.
    const Entry* topmostModeDecider() const { return lastOf(Category::ModeDecider); }
    // The lowest special element above `entry`.
    const Entry* firstSpecialAbove(const Entry* entry) const;

    // "Has an element in scope": whether the topmost HTML element of `tag`,
    // or `entry`, is in `scope`.
    bool hasInScope(Tag tag, Scope scope) const { return inScope(topmost(tag), scope); }
    bool hasAnyInScope(std::span<const Tag> tags, Scope scope) const { return inScope(topmostOf(tags), scope); }
    bool hasAnyInScope(std::initializer_list<Tag> tags, Scope scope) const { return inScope(topmostOf(tags), scope); }
    bool inScope(const Entry* entry, Scope scope) const;

private:
    // The lists an entry may be in. A scope's boundaries are those of every
    // scope and its own besides (an element is in one list of them or both).
    enum class Category : std::uint8_t {
        Special,
        ListItemStop,
        ModeDecider,
        ScopeBoundary,
        ListItemScopeBoundary,
        ButtonScopeBoundary,
        TableScopeBoundary,
    };
    static constexpr std::size_t kCategoryCount = 7;
    static std::uint8_t categoriesOf(std::uint32_t kinds);

    const Entry* lastOf(Category category) const
    {
        const std::vector<Entry*>& entries = categories_[static_cast<std::size_t>(category)];
        return entries.empty() ? nullptr : entries.back();
    }
    const Entry* lastBoundary(Scope scope) const;
    static const Entry* lastOf(const std::vector<Entry*>& byName, Tag name);
    Entry* allocate();
    void link(Entry* entry, Entry* below);
    void unlink(Entry* entry);
    void relabel();
    std::vector<Entry*>& chainTails(const Entry* entry);

    std::deque<Entry> storage_;
    std::vector<Entry*> free_;
    Entry* bottom_ = nullptr;
    Entry* top_ = nullptr;
    std::size_t size_ = 0;
    EntriesByElement<Entry> entries_;
    std::vector<Entry*> htmlByName_;    // the last entry of each name's chain
    std::vector<Entry*> foreignByName_;
    std::vector<Entry*> categories_[kCategoryCount];  // each in stack order
};

}  // namespace morvane::render::html
