#pragma once
// What selector matching remembers over one document, so that work shared
// between elements and rules is done once: each cache is filled for a whole
// subtree or sibling list at a time, in one pass over it.

#include "render/css/ancestor_filter.h"
#include "render/css/computed_style.h"
#include "render/css/selector.h"
#include "render/dom/node.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane::render::css {

// How matching part of a selector at an element turned out. The failures
// say how far they reach, as in Blink's and WebKit's selector checkers, so
// that the walks over ancestors and siblings stop where nothing further can
// match.
enum class MatchStatus : std::uint8_t {
    Matches,
    FailsHere,         // another element may still match
    FailsAllSiblings,  // neither can any earlier sibling of the element
    FailsCompletely,   // nor any ancestor of the element, nor their earlier siblings
};

// OPTIMIZATION: answers of :has() per relative selector and anchor. Those
// of ":has(x)" are filled for a whole subtree, those of ":has(~ x)" and
// ":has(+ x)" for a whole sibling list, when the first element asks.
struct HasCache {
    std::unordered_map<const ComplexSelector*, std::unordered_map<const dom::Element*, bool>> answers;
    // For ":has(x)" with x a compound of names alone: the elements it holds
    // at, the ancestors of those x matches, marked at once for the document.
    std::unordered_map<const ComplexSelector*, std::unordered_set<const dom::Element*>> ancestorsOfMatches;
    std::size_t entries = 0;
    // For ":has(~ a b)": the part below the sibling, as a relative selector of its own (":has(b)" at "a").
    std::unordered_map<const ComplexSelector*, ComplexSelector> subtreeParts;
    // The elements of the document and of its shadow trees by the hash of
    // each of their names (as the ancestor filter hashes them), made when
    // first needed.
    std::optional<std::unordered_map<std::uint32_t, std::vector<const dom::Element*>>> elementsByName;
};

// OPTIMIZATION: per element, the Bloom filter of the names of all its
// descendants, so that most anchors of ":has(x)" are rejected without
// searching their subtree (as Chromium's fast reject filter does).
using DescendantFilters = std::unordered_map<const dom::Element*, AncestorFilter>;

// OPTIMIZATION: positions of elements among their siblings (from the start
// and from the end, among all and among those of their type), filled for a
// whole sibling list at once so that long lists are not counted per element.
using NthCache = std::unordered_map<const dom::Element*, std::array<int, 4>>;

// OPTIMIZATION: positions for ":nth-child(An+B of S)" and
// ":nth-last-child(An+B of S)" per selector list S (as Blink keys its
// nth-index cache), filled for a whole sibling list at once: from the start
// and from the end among the siblings that match S, 0 for those that do not.
struct NthOfPositions {
    int fromStart = 0;
    int fromEnd = 0;
};
struct NthOfCache {
    std::unordered_map<const SelectorList*, std::unordered_map<const dom::Element*, NthOfPositions>> positions;
    std::size_t entries = 0;
};

// OPTIMIZATION: for the matches that take many steps (nested :is() and
// :not() in long chains), how each walk for a compound over ancestors or
// earlier siblings ended, remembered at every element it walked past: a
// later walk for the same compound (and anchor of :has(), and scope) that reaches one
// of them ends there, so that each element is walked past once per compound.
struct MatchMemoKey {
    const Compound* compound;
    const dom::Element* element;
    const dom::Element* anchor;
    const dom::ShadowRoot* scope;  // the same rules serve every tree with the same sheets
    bool operator==(const MatchMemoKey&) const = default;
};
struct MatchMemoKeyHash {
    std::size_t operator()(const MatchMemoKey& key) const;
};
using MatchMemo = std::unordered_map<MatchMemoKey, MatchStatus, MatchMemoKeyHash>;

// OPTIMIZATION: answers of :host-context() per argument and element (a host
// or a shadow-including ancestor of it), filled along each walk up, so that
// nested hosts asking the same are each walked past once, not once per host
// below them.
struct HostContextCache {
    std::unordered_map<const SelectorList*, std::unordered_map<const dom::Element*, bool>> answers;
    std::size_t entries = 0;
};

// Answers of pseudo-classes with an argument that the matcher meets past
// its native depth, per pseudo-class, element, anchor of :has() and scope.
// The match that needs one stops, the answer is found by a match of its
// own (which may stop in turn, and so on: a stack of them, not of calls),
// and the match runs again, to find it here; so selectors nested any depth
// never deepen the call stack past that depth.
struct DeepAnswerKey {
    const SimpleSelector* selector;
    const dom::Element* element;
    const dom::Element* anchor;
    const dom::ShadowRoot* scope;
    bool operator==(const DeepAnswerKey&) const = default;
};
struct DeepAnswerKeyHash {
    std::size_t operator()(const DeepAnswerKey& key) const;
};
struct DeepAnswers {
    std::unordered_map<DeepAnswerKey, bool, DeepAnswerKeyHash> answers;
    int resolving = 0;  // the matches running that may still need an answer: no cache is emptied
};

// Past these, a cache is emptied (before the next selector is matched, or
// for the memo before it takes more): its answers are found again, which
// bounds the memory.
inline constexpr std::size_t kMaxHasCacheEntries = 4'000'000;
inline constexpr std::size_t kMaxNthOfCacheEntries = 4'000'000;
inline constexpr std::size_t kMaxMatchMemoEntries = 1'000'000;
inline constexpr std::size_t kMaxHostContextCacheEntries = 4'000'000;
inline constexpr std::size_t kMaxDeepAnswers = 4'000'000;

struct MatchCaches {
    HasCache has;
    DescendantFilters descendantFilters;
    NthCache nth;
    NthOfCache nthOf;
    MatchMemo memo;
    HostContextCache hostContext;
    DeepAnswers deep;

    // Empties the :has(), :nth-*(of S) and :host-context() caches past their bounds; only
    // between two matches, as the matcher holds references into them.
    void trim();
};

}  // namespace morvane::render::css
