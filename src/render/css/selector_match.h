#pragma once
// Matching selectors against gumbo elements, right to left
// (https://www.w3.org/TR/selectors-4/#match-a-selector-against-an-element).

#include "render/css/computed_style.h"
#include "render/css/selector.h"

#include <array>
#include <unordered_map>

namespace morvane::render::css {

// OPTIMIZATION: remembered answers of ":has(descendant)" per element, so that
// each element's subtree is searched once per selector, not once per ancestor.
// Past kMaxHasCacheEntries (many :has() rules over many elements) the answers
// are forgotten and found again, which bounds the memory.
inline constexpr std::size_t kMaxHasCacheEntries = 4'000'000;
struct HasCache {
    std::unordered_map<const ComplexSelector*, std::unordered_map<const GumboNode*, bool>> answers;
    std::size_t entries = 0;
};

// OPTIMIZATION: per element, the Bloom filter of the names of all its
// descendants, so that most anchors of ":has(x)" are rejected without
// searching their subtree (as Chromium's fast reject filter does).
using DescendantFilters = std::unordered_map<const GumboNode*, AncestorFilter>;

// OPTIMIZATION: positions of elements among their siblings (from the start
// and from the end, among all and among those of their type), filled for a
// whole sibling list at once so that long lists are not counted per element.
using NthCache = std::unordered_map<const GumboNode*, std::array<int, 4>>;

struct MatchContext {
    bool quirksMode = false;  // class and id selectors match ASCII case-insensitively
    HasCache* hasCache = nullptr;
    DescendantFilters* descendantFilters = nullptr;
    NthCache* nthCache = nullptr;
};

bool matchesSelector(const ComplexSelector& selector, const GumboNode* element, const MatchContext& context);
// For a rule of the element's ::before or ::after box: the pseudo-element in
// the subject compound is taken as matched, the rest must match the element.
bool matchesPseudoElementSelector(const ComplexSelector& selector, const GumboNode* element,
                                  const MatchContext& context);
bool matchesAny(const SelectorList& list, const GumboNode* element, const MatchContext& context);

}  // namespace morvane::render::css
