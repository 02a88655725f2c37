#pragma once
// The stack of open elements (HTML standard 13.2.4.3), indexed so that what
// tree construction asks of it costs the same at any depth: for each tag and
// each category (special, the boundaries of each scope) the positions of its
// elements on the stack are kept in order, so "the topmost X" and "has an
// element in scope" read the end of a list instead of walking the stack.
// Documents nest 100,000 deep; a walk per token would make that quadratic.
//
// Position 0 is the bottom (the <html> element); the current node is at
// size() - 1. The standard's "above" is towards position 0.

#include "render/dom/node.h"
#include "render/html/element_kinds.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace morvane::render::html {

enum class Scope : std::uint8_t { Default, ListItem, Button, Table };

class OpenElements {
public:
    static constexpr int kNone = -1;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    dom::Element* at(std::size_t position) const { return entries_[position].element; }
    dom::Element* current() const { return entries_.empty() ? nullptr : entries_.back().element; }

    // `lowerName` is the element's tag name as a lowercase token spells it
    // (foreignobject for SVG's foreignObject): end tags in foreign content
    // match it.
    void push(dom::Element* element, Tag lowerName);
    void pop();
    // Pops elements until one with `position` is popped.
    void popTo(int position)
    {
        while (static_cast<int>(size()) > position)
            pop();
    }
    void removeAt(std::size_t position);

    struct Entry {
        dom::Element* element;
        Tag lowerName;
    };
    const Entry& entryAt(std::size_t position) const { return entries_[position]; }
    // Puts `entries` in place of every entry from `position` up.
    void replaceFrom(std::size_t position, const std::vector<Entry>& entries);

    // Where `element` is on the stack, or kNone. Elements are told apart by
    // their document index.
    int positionOf(const dom::Element* element) const;
    bool contains(const dom::Element* element) const { return positionOf(element) != kNone; }

    // The position of the topmost HTML element of `tag`, or kNone.
    int topmost(Tag tag) const;
    // The topmost foreign element whose lowercased name is `lowerName`.
    int topmostForeign(Tag lowerName) const;
    int topmostHtmlElement() const { return topOf(htmlElements_); }
    int topmostSpecial() const { return topOf(special_); }
    // The topmost special element other than <address>, <div> and <p> (where
    // the walks for <li>, <dd> and <dt> stop).
    int topmostListItemStop() const { return topOf(listItemStops_); }
    // The topmost element that decides the insertion mode when it is reset.
    int topmostModeDecider() const { return topOf(modeDeciders_); }
    // The first special element above `position` (towards the current node).
    int firstSpecialAfter(int position) const;

    // "Has an element in scope": whether the topmost HTML element of a tag
    // in `tags` is in `scope`.
    bool hasInScope(Tag tag, Scope scope) const { return inScope(topmost(tag), scope); }
    bool hasAnyInScope(std::initializer_list<Tag> tags, Scope scope) const;
    bool hasInScope(const dom::Element* element, Scope scope) const { return inScope(positionOf(element), scope); }
    bool inScope(int position, Scope scope) const;

private:
    static int topOf(const std::vector<int>& positions) { return positions.empty() ? kNone : positions.back(); }
    void index(std::size_t position);
    void unindex(std::size_t position);
    std::vector<int>& tagPositions(std::vector<std::vector<int>>& byTag, Tag tag);

    std::vector<Entry> entries_;
    std::vector<int> positionByIndex_;  // by element index: position + 1, 0 when not on the stack
    std::vector<std::vector<int>> htmlByTag_;
    std::vector<std::vector<int>> foreignByLowerName_;
    std::vector<int> htmlElements_;
    std::vector<int> special_;
    std::vector<int> listItemStops_;
    std::vector<int> modeDeciders_;
    std::vector<int> boundaries_[4];  // by Scope
};

}  // namespace morvane::render::html
