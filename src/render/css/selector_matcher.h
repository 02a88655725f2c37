#pragma once
// The right-to-left matcher behind selector_match.h. Its parts live in one
// file each: compounds and combinators (selector_match.cpp), :has()
// (has_match.cpp), the positions of :nth-*() (nth_match.cpp).

#include "render/css/match_caches.h"
#include "render/css/selector.h"
#include "render/css/selector_match.h"
#include "render/dom/node.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace morvane::render::css {

class Matcher {
public:
    // With `pseudoSubject`, the pseudo-element of that compound is taken as
    // matched; past a ::part(), its simple selectors are the part's own.
    explicit Matcher(const MatchContext& context, const Compound* pseudoSubject = nullptr);

    // The simple selectors after the ::part() of `subject`, at the part element.
    bool matchPartStates(const Compound& subject, const dom::Element* part);

    bool matchList(const SelectorList& list, const dom::Element* e, const dom::Element* anchor);
    // The steps up from `e` to the nearest element `roots` match, `e` itself 0.
    std::optional<std::uint32_t> stepsUpTo(const SelectorList& roots, const dom::Element* e);

    // The answer of a pseudo-class the matcher met past its native depth.
    bool findDeepAnswer(const DeepAnswerKey& key);
    // The deep answer this match stopped for; its outcome is then of no use.
    const std::optional<DeepAnswerKey>& stoppedFor() const { return stopped_; }

    // Matches compounds[index..] with compounds[index] against `e`, walking left.
    MatchStatus matchFrom(const ComplexSelector& selector, std::size_t index, const dom::Element* e,
                          const dom::Element* anchor);

private:
    enum class Walk : std::uint8_t { Ancestors, EarlierSiblings };
    MatchStatus walkFrom(Walk walk, const ComplexSelector& selector, std::size_t index, const dom::Element* from,
                         const dom::Element* anchor);
    bool remembering();
    void remember(const MatchMemoKey& key, MatchStatus status);

    bool matchCompound(const Compound& compound, const dom::Element* e, const dom::Element* anchor);
    // The parent and the previous sibling as the scope's selectors see them.
    const dom::Element* parentOf(const dom::Element* e) const;
    const dom::Element* previousSiblingOf(const dom::Element* e) const;
    bool isScopeHost(const dom::Element* e) const { return scope_ && e == scope_->host(); }
    bool matchFeatureless(const Compound& compound, const dom::Element* host, const dom::Element* anchor);
    bool matchHostArgument(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);
    bool matchSimple(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);
    bool matchAttribute(const SimpleSelector& s, const dom::Element* e) const;
    bool matchPseudoClass(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);
    bool pseudoClassMatches(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);
    bool deepAnswer(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);
    bool matchInScope(const SimpleSelector& s, const dom::Element* e, const dom::Element* anchor);

    // :has() (has_match.cpp)
    bool matchHas(const SelectorList& relatives, const dom::Element* anchor);
    bool matchRelative(const ComplexSelector& relative, const dom::Element* anchor);
    bool matchWithinAnchor(const ComplexSelector& relative, const dom::Element* anchor);
    const std::unordered_set<const dom::Element*>* ancestorsOfMatches(const ComplexSelector& relative,
                                                                      const dom::Element* anchor);
    const std::unordered_map<std::uint32_t, std::vector<const dom::Element*>>& elementsByName(
        const dom::Element* anyElement);
    bool matchAmongSiblings(const ComplexSelector& relative, const dom::Element* anchor);
    const ComplexSelector& subtreePart(const ComplexSelector& relative, std::size_t siblingLevel);
    bool descendantsMayMatch(const Compound& compound, const dom::Element* e);
    const AncestorFilter& descendantFilter(const dom::Element* e);
    bool hasMatchingDescendant(const ComplexSelector& relative, const dom::Element* anchor);
    bool anyDescendantMatches(const ComplexSelector& relative, const dom::Element* anchor);
    void rememberHas(const ComplexSelector& relative, const dom::Element* anchor, bool answer);

    // :nth-*() (nth_match.cpp)
    enum class From : std::uint8_t { Start, End };
    int nthPosition(const dom::Element* e, From from, bool sameType);
    int nthOfPosition(const dom::Element* e, From from, const SelectorList& of);

    MatchCaches& caches_;
    const bool quirksMode_;
    const bool caseSensitiveNames_;
    const dom::ShadowRoot* scope_;
    const Compound* pseudoSubject_;
    // Steps of this match so far; past a few hundred, outcomes are remembered.
    std::uint32_t steps_ = 0;
    int depth_ = 0;  // the arguments of pseudo-classes being matched, nested on the call stack
    // Set when the match needs a deep answer not found yet: from then on
    // every compound fails at once and no cache takes what it finds.
    std::optional<DeepAnswerKey> stopped_;
};

// Whether `position` is A*n + B for some n >= 0.
bool nthMatches(int a, int b, int position);

}  // namespace morvane::render::css
