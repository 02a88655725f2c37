#include "render/html/active_formatting_elements.h"

#include "render/string_hash.h"

#include <algorithm>
#include <cassert>
#include <string_view>
#include <utility>

namespace morvane::render::html {

namespace {

// The same for the same tag, namespace and set of attributes, in any order.
std::uint64_t signatureOf(const dom::Element& element)
{
    std::uint64_t attributes = 0;
    for (const dom::Attribute& attribute : element.attributes())
        attributes += hashString(attribute.localName()) * 31 + hashString(attribute.value()) +
                      static_cast<std::uint64_t>(attribute.ns);
    return (static_cast<std::uint64_t>(element.tag()) << 2 | static_cast<std::uint64_t>(element.ns())) *
               0x9E3779B97F4A7C15ull ^
           attributes;
}

bool sameAttributes(const dom::Element& a, const dom::Element& b)
{
    const auto first = a.attributes();
    const auto second = b.attributes();
    if (first.size() != second.size())
        return false;
    const auto key = [](const dom::Attribute& attribute) {
        return std::tuple(attribute.ns, attribute.localName(), attribute.value());
    };
    // OPTIMIZATION: few attributes are looked up one by one; many are sorted
    // first, so that no pair of long lists costs the square of its length.
    if (first.size() <= 8) {
        return std::all_of(first.begin(), first.end(), [&](const dom::Attribute& attribute) {
            return std::any_of(second.begin(), second.end(),
                               [&](const dom::Attribute& other) { return key(attribute) == key(other); });
        });
    }
    std::vector<std::tuple<dom::AttributeNamespace, std::string_view, std::string_view>> left, right;
    for (const auto& attribute : first)
        left.push_back(key(attribute));
    for (const auto& attribute : second)
        right.push_back(key(attribute));
    std::sort(left.begin(), left.end());
    std::sort(right.begin(), right.end());
    return left == right;
}

bool sameElementKind(const dom::Element& a, const dom::Element& b)
{
    return a.tag() == b.tag() && a.ns() == b.ns() && sameAttributes(a, b);
}

}  // namespace

ActiveFormattingElements::Entry* ActiveFormattingElements::allocate()
{
    if (!free_.empty()) {
        Entry* entry = free_.back();
        free_.pop_back();
        *entry = Entry{};
        return entry;
    }
    return &storage_.emplace_back();
}

// Links `entry` into the list after `after` (at the end when it is the
// last entry) and, for an element, as the last of its tag and signature:
// an element only ever joins the list after every other of its tag.
void ActiveFormattingElements::link(Entry* entry, Entry* after)
{
    entry->previous = after;
    entry->next = after ? after->next : first_;
    (entry->previous ? entry->previous->next : first_) = entry;
    (entry->next ? entry->next->previous : last_) = entry;
    if (!entry->element)
        return;
    const auto tag = static_cast<std::size_t>(entry->element->tag());
    if (tag >= lastByTag_.size())
        lastByTag_.resize(tag + 1);
    entry->previousSameTag = lastByTag_[tag];
    if (entry->previousSameTag)
        entry->previousSameTag->nextSameTag = entry;
    lastByTag_[tag] = entry;
    Entry*& lastOfSignature = lastBySignature_[entry->signature];
    entry->previousSameSignature = lastOfSignature;
    if (lastOfSignature)
        lastOfSignature->nextSameSignature = entry;
    lastOfSignature = entry;
    entries_.set(entry->element, entry);
}

void ActiveFormattingElements::push(dom::Element* element)
{
    Entry* entry = allocate();
    entry->element = element;
    entry->signature = signatureOf(*element);
    entry->markersBefore = markers_;
    // Noah's Ark: entries of the same signature after the last marker are
    // the last ones of the chain, and at most three of them are equal.
    int equal = 0;
    Entry* earliest = nullptr;
    if (const auto found = lastBySignature_.find(entry->signature); found != lastBySignature_.end()) {
        for (Entry* other = found->second; other && other->markersBefore == markers_;
             other = other->previousSameSignature) {
            if (sameElementKind(*other->element, *element)) {
                ++equal;
                earliest = other;
            }
        }
    }
    if (equal >= 3)
        remove(earliest);
    link(entry, last_);
}

void ActiveFormattingElements::pushMarker()
{
    Entry* marker = allocate();
    marker->markersBefore = markers_++;
    link(marker, last_);
}

void ActiveFormattingElements::clearToLastMarker()
{
    while (last_) {
        const bool marker = !last_->element;
        remove(last_);
        if (marker)
            return;
    }
}

ActiveFormattingElements::Entry* ActiveFormattingElements::lastAfterMarker(Tag tag) const
{
    const auto id = static_cast<std::size_t>(tag);
    if (id >= lastByTag_.size())
        return nullptr;
    // The chain holds the tag's elements in every namespace; only HTML
    // elements are formatting elements, so only they are ever in it.
    Entry* entry = lastByTag_[id];
    return entry && entry->markersBefore == markers_ ? entry : nullptr;
}

ActiveFormattingElements::Entry* ActiveFormattingElements::find(const dom::Element* element) const
{
    return entries_.find(element);
}

void ActiveFormattingElements::remove(Entry* entry)
{
    (entry->previous ? entry->previous->next : first_) = entry->next;
    (entry->next ? entry->next->previous : last_) = entry->previous;
    if (entry->element) {
        const auto tag = static_cast<std::size_t>(entry->element->tag());
        if (entry->previousSameTag)
            entry->previousSameTag->nextSameTag = entry->nextSameTag;
        if (entry->nextSameTag)
            entry->nextSameTag->previousSameTag = entry->previousSameTag;
        else
            lastByTag_[tag] = entry->previousSameTag;
        if (entry->previousSameSignature)
            entry->previousSameSignature->nextSameSignature = entry->nextSameSignature;
        if (entry->nextSameSignature) {
            entry->nextSameSignature->previousSameSignature = entry->previousSameSignature;
        } else if (entry->previousSameSignature) {
            lastBySignature_[entry->signature] = entry->previousSameSignature;
        } else {
            lastBySignature_.erase(entry->signature);
        }
        entries_.erase(entry->element);
    } else {
        --markers_;
    }
    free_.push_back(entry);
}

void ActiveFormattingElements::replace(Entry* entry, dom::Element* element)
{
    entries_.erase(entry->element);
    entry->element = element;
    entries_.set(element, entry);
}

void ActiveFormattingElements::insertAfter(Entry* position, dom::Element* element)
{
    Entry* entry = allocate();
    entry->element = element;
    entry->signature = signatureOf(*element);
    entry->markersBefore = markers_;
    link(entry, position);
}

}  // namespace morvane::render::html
