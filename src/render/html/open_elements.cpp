#include "render/html/open_elements.h"

#include <algorithm>
#include <cassert>

namespace morvane::render::html {

namespace {

bool isBoundary(std::uint32_t kinds, Scope scope)
{
    switch (scope) {
    case Scope::Default: return kinds & ScopeBoundary;
    case Scope::ListItem: return kinds & (ScopeBoundary | ListItemScopeBoundary);
    case Scope::Button: return kinds & (ScopeBoundary | ButtonScopeBoundary);
    case Scope::Table: return kinds & TableScopeBoundary;
    }
    return false;
}

// https://html.spec.whatwg.org/multipage/parsing.html#reset-the-insertion-mode-appropriately
bool decidesInsertionMode(Tag tag)
{
    switch (tag) {
    case Tag::Td:
    case Tag::Th:
    case Tag::Tr:
    case Tag::Tbody:
    case Tag::Thead:
    case Tag::Tfoot:
    case Tag::Caption:
    case Tag::Colgroup:
    case Tag::Table:
    case Tag::Template:
    case Tag::Head:
    case Tag::Body:
    case Tag::Frameset:
    case Tag::Html: return true;
    default: return false;
    }
}

constexpr Scope kScopes[] = {Scope::Default, Scope::ListItem, Scope::Button, Scope::Table};

}  // namespace

std::vector<int>& OpenElements::tagPositions(std::vector<std::vector<int>>& byTag, Tag tag)
{
    const auto id = static_cast<std::size_t>(tag);
    if (id >= byTag.size())
        byTag.resize(id + 1);
    return byTag[id];
}

// Adds the entry at `position` (the topmost one) to every list it belongs to.
void OpenElements::index(std::size_t position)
{
    const Entry& entry = entries_[position];
    const dom::Element* element = entry.element;
    const int at = static_cast<int>(position);
    const std::uint32_t kinds = element->kinds();
    if (element->isHtml()) {
        tagPositions(htmlByTag_, element->tag()).push_back(at);
        htmlElements_.push_back(at);
        if (decidesInsertionMode(element->tag()))
            modeDeciders_.push_back(at);
    } else {
        tagPositions(foreignByLowerName_, entry.lowerName).push_back(at);
    }
    if (kinds & Special) {
        special_.push_back(at);
        if (!element->is(Tag::Address) && !element->is(Tag::Div) && !element->is(Tag::P))
            listItemStops_.push_back(at);
    }
    for (const Scope scope : kScopes)
        if (isBoundary(kinds, scope))
            boundaries_[static_cast<int>(scope)].push_back(at);
    const std::uint32_t index = element->index();
    if (index >= positionByIndex_.size())
        positionByIndex_.resize(std::max<std::size_t>(index + 1, positionByIndex_.size() * 2));
    positionByIndex_[index] = at + 1;
}

// Takes the entry at `position` (the topmost one) out of its lists.
void OpenElements::unindex(std::size_t position)
{
    const Entry& entry = entries_[position];
    const dom::Element* element = entry.element;
    const int at = static_cast<int>(position);
    const auto dropIfTop = [at](std::vector<int>& positions) {
        if (!positions.empty() && positions.back() == at)
            positions.pop_back();
    };
    if (element->isHtml()) {
        dropIfTop(tagPositions(htmlByTag_, element->tag()));
        dropIfTop(htmlElements_);
        dropIfTop(modeDeciders_);
    } else {
        dropIfTop(tagPositions(foreignByLowerName_, entry.lowerName));
    }
    dropIfTop(special_);
    dropIfTop(listItemStops_);
    for (auto& boundaries : boundaries_)
        dropIfTop(boundaries);
    positionByIndex_[element->index()] = 0;
}

void OpenElements::push(dom::Element* element, Tag lowerName)
{
    entries_.push_back({element, lowerName});
    index(entries_.size() - 1);
}

void OpenElements::pop()
{
    assert(!entries_.empty());
    unindex(entries_.size() - 1);
    entries_.pop_back();
}

// Changes below the current node take the entries above the change off the
// lists and put them back, so that the lists stay in stack order: the cost
// is the number of entries above, as moving them is.
void OpenElements::removeAt(std::size_t position)
{
    for (std::size_t i = entries_.size(); i-- > position;)
        unindex(i);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < entries_.size(); ++i)
        index(i);
}

void OpenElements::replaceFrom(std::size_t position, const std::vector<Entry>& entries)
{
    for (std::size_t i = entries_.size(); i-- > position;)
        unindex(i);
    entries_.resize(position);
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    for (std::size_t i = position; i < entries_.size(); ++i)
        index(i);
}

int OpenElements::positionOf(const dom::Element* element) const
{
    const std::uint32_t index = element->index();
    return index < positionByIndex_.size() ? positionByIndex_[index] - 1 : kNone;
}

int OpenElements::topmost(Tag tag) const
{
    const auto id = static_cast<std::size_t>(tag);
    return id < htmlByTag_.size() ? topOf(htmlByTag_[id]) : kNone;
}

int OpenElements::topmostForeign(Tag lowerName) const
{
    const auto id = static_cast<std::size_t>(lowerName);
    return id < foreignByLowerName_.size() ? topOf(foreignByLowerName_[id]) : kNone;
}

int OpenElements::firstSpecialAfter(int position) const
{
    const auto found = std::upper_bound(special_.begin(), special_.end(), position);
    return found == special_.end() ? kNone : *found;
}

bool OpenElements::inScope(int position, Scope scope) const
{
    // The walk from the current node meets the element before any boundary
    // above it; the element may be a boundary itself.
    return position != kNone && position >= topOf(boundaries_[static_cast<int>(scope)]);
}

bool OpenElements::hasAnyInScope(std::initializer_list<Tag> tags, Scope scope) const
{
    int position = kNone;
    for (const Tag tag : tags)
        position = std::max(position, topmost(tag));
    return inScope(position, scope);
}

}  // namespace morvane::render::html
