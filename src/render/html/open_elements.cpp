#include "render/html/open_elements.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <utility>

namespace morvane::render::html {

namespace {

// Labels of entries pushed one on another are this far apart, so that many
// entries fit between two before the stack is labelled anew.
constexpr std::uint64_t kLabelGap = std::uint64_t{1} << 32;

bool isLower(const OpenElements::Entry* a, const OpenElements::Entry* b)
{
    return a->order < b->order;
}

// Adds `entry` to a list kept in stack order: at the end, but for an entry
// put in below the top.
inline void insertInOrder(std::vector<OpenElements::Entry*>& entries, OpenElements::Entry* entry)
{
    if (entries.empty() || isLower(entries.back(), entry))
        entries.push_back(entry);
    else
        entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, isLower), entry);
}

inline void eraseInOrder(std::vector<OpenElements::Entry*>& entries, const OpenElements::Entry* entry)
{
    if (!entries.empty() && entries.back() == entry) {
        entries.pop_back();
        return;
    }
    const auto found = std::lower_bound(entries.begin(), entries.end(), entry, isLower);
    if (found != entries.end() && *found == entry)
        entries.erase(found);
}

}  // namespace

const OpenElements::Entry* OpenElements::lastOf(const std::vector<Entry*>& byName, Tag name)
{
    const auto id = static_cast<std::size_t>(name);
    return id < byName.size() ? byName[id] : nullptr;
}

const OpenElements::Entry* OpenElements::topmostOf(std::span<const Tag> tags) const
{
    const Entry* topmost = nullptr;
    for (const Tag tag : tags)
        topmost = higher(this->topmost(tag), topmost);
    return topmost;
}

OpenElements::Entry* OpenElements::allocate()
{
    if (!free_.empty()) {
        Entry* entry = free_.back();
        free_.pop_back();
        *entry = Entry{};
        return entry;
    }
    return &storage_.emplace_back();
}

std::vector<OpenElements::Entry*>& OpenElements::chainTails(const Entry* entry)
{
    return entry->element->isHtml() ? htmlByName_ : foreignByName_;
}

std::uint8_t OpenElements::categoriesOf(std::uint32_t kinds)
{
    constexpr std::pair<std::uint32_t, Category> kListOfKind[] = {
        {Special, Category::Special},
        {ListItemStop, Category::ListItemStop},
        {ModeDecider, Category::ModeDecider},
        {ScopeBoundary, Category::ScopeBoundary},
        {ListItemScopeBoundary, Category::ListItemScopeBoundary},
        {ButtonScopeBoundary, Category::ButtonScopeBoundary},
        {TableScopeBoundary, Category::TableScopeBoundary},
    };
    std::uint8_t categories = 0;
    for (const auto& [kind, category] : kListOfKind)
        if (kinds & kind)
            categories |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(category));
    return categories;
}

// Labels every entry anew, evenly apart: when no label is left between two
// entries an entry must go between.
void OpenElements::relabel()
{
    std::uint64_t order = 0;
    for (Entry* entry = bottom_; entry; entry = entry->above)
        entry->order = order += kLabelGap;
}

// Links `entry` right above `below` (at the bottom when it is nullptr) into
// the stack, its name's chain and its categories.
void OpenElements::link(Entry* entry, Entry* below)
{
    Entry* above = below ? below->above : bottom_;
    if (!below) {
        entry->order = above ? above->order / 2 : kLabelGap;
    } else if (!above) {
        entry->order = below->order + kLabelGap;
    } else {
        if (above->order - below->order < 2)
            relabel();
        entry->order = below->order + (above->order - below->order) / 2;
    }
    entry->below = below;
    entry->above = above;
    (below ? below->above : bottom_) = entry;
    (above ? above->below : top_) = entry;
    ++size_;

    // Its name's chain: an entry put in below the top finds its place from
    // the chain's end, past the few of its name above it.
    std::vector<Entry*>& tails = chainTails(entry);
    const auto name = static_cast<std::size_t>(entry->element->isHtml() ? entry->element->tag() : entry->lowerName);
    if (name >= tails.size())
        tails.resize(name + 1);
    Entry* higherSameName = nullptr;
    Entry* lowerSameName = tails[name];
    while (lowerSameName && isLower(entry, lowerSameName)) {
        higherSameName = lowerSameName;
        lowerSameName = lowerSameName->belowSameName;
    }
    entry->belowSameName = lowerSameName;
    entry->aboveSameName = higherSameName;
    if (lowerSameName)
        lowerSameName->aboveSameName = entry;
    (higherSameName ? higherSameName->belowSameName : tails[name]) = entry;

    entry->categories = categoriesOf(entry->element->kinds());
    for (unsigned bits = entry->categories; bits; bits &= bits - 1)
        insertInOrder(categories_[std::countr_zero(bits)], entry);

    // The foreign elements right above an HTML element find it first.
    entry->htmlAtOrBelow = entry->element->isHtml() ? entry : below ? below->htmlAtOrBelow : nullptr;
    if (entry->element->isHtml())
        for (Entry* foreign = above; foreign && !foreign->element->isHtml(); foreign = foreign->above)
            foreign->htmlAtOrBelow = entry;

    entries_.set(entry->element, entry);
}

void OpenElements::unlink(Entry* entry)
{
    (entry->below ? entry->below->above : bottom_) = entry->above;
    (entry->above ? entry->above->below : top_) = entry->below;
    --size_;

    std::vector<Entry*>& tails = chainTails(entry);
    const auto name = static_cast<std::size_t>(entry->element->isHtml() ? entry->element->tag() : entry->lowerName);
    if (entry->belowSameName)
        entry->belowSameName->aboveSameName = entry->aboveSameName;
    (entry->aboveSameName ? entry->aboveSameName->belowSameName : tails[name]) = entry->belowSameName;

    for (unsigned bits = entry->categories; bits; bits &= bits - 1)
        eraseInOrder(categories_[std::countr_zero(bits)], entry);

    if (entry->element->isHtml()) {
        const Entry* lower = entry->below ? entry->below->htmlAtOrBelow : nullptr;
        for (Entry* foreign = entry->above; foreign && !foreign->element->isHtml(); foreign = foreign->above)
            foreign->htmlAtOrBelow = lower;
    }
    entries_.erase(entry->element);
    free_.push_back(entry);
}

void OpenElements::push(dom::Element* element, Tag lowerName)
{
    Entry* entry = allocate();
    entry->element = element;
    entry->lowerName = lowerName;
    link(entry, top_);
}

void OpenElements::pop()
{
    assert(top_);
    unlink(top_);
}

void OpenElements::popThrough(const Entry* entry)
{
    if (!entry)
        return;
    while (top_ != entry)
        pop();
    pop();
}

void OpenElements::remove(const Entry* entry)
{
    unlink(const_cast<Entry*>(entry));
}

void OpenElements::insertAbove(const Entry* entry, dom::Element* element, Tag lowerName)
{
    Entry* inserted = allocate();
    inserted->element = element;
    inserted->lowerName = lowerName;
    link(inserted, const_cast<Entry*>(entry));
}

void OpenElements::replace(const Entry* entry, dom::Element* element)
{
    assert(element->tag() == entry->element->tag() && element->ns() == entry->element->ns());
    Entry* replaced = const_cast<Entry*>(entry);
    entries_.erase(replaced->element);
    replaced->element = element;
    entries_.set(element, replaced);
}

const OpenElements::Entry* OpenElements::find(const dom::Element* element) const
{
    return entries_.find(element);
}

const OpenElements::Entry* OpenElements::firstSpecialAbove(const Entry* entry) const
{
    const std::vector<Entry*>& specials = categories_[static_cast<std::size_t>(Category::Special)];
    const auto found =
        std::upper_bound(specials.begin(), specials.end(), entry->order,
                         [](std::uint64_t order, const Entry* special) { return order < special->order; });
    return found == specials.end() ? nullptr : *found;
}

const OpenElements::Entry* OpenElements::lastBoundary(Scope scope) const
{
    switch (scope) {
    case Scope::Default: return lastOf(Category::ScopeBoundary);
    case Scope::ListItem: return higher(lastOf(Category::ScopeBoundary), lastOf(Category::ListItemScopeBoundary));
    case Scope::Button: return higher(lastOf(Category::ScopeBoundary), lastOf(Category::ButtonScopeBoundary));
    case Scope::Table: return lastOf(Category::TableScopeBoundary);
    }
    return nullptr;
}

bool OpenElements::inScope(const Entry* entry, Scope scope) const
{
    // The walk from the current node meets the element before any boundary
    // above it; the element may be a boundary itself.
    return atOrAbove(entry, lastBoundary(scope));
}

}  // namespace morvane::render::html
