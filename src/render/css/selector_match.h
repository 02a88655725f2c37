#pragma once
// Matching selectors against elements, right to left
// (https://www.w3.org/TR/selectors-4/#match-a-selector-against-an-element).

#include "render/css/match_caches.h"
#include "render/css/selector.h"

namespace morvane::render::css {

struct MatchContext {
    bool quirksMode = false;  // class and id selectors match ASCII case-insensitively
    MatchCaches* caches = nullptr;
};

bool matchesSelector(const ComplexSelector& selector, const dom::Element* element, const MatchContext& context);
// For a rule of the element's ::before or ::after box: the pseudo-element in
// the subject compound is taken as matched, the rest must match the element.
bool matchesPseudoElementSelector(const ComplexSelector& selector, const dom::Element* element,
                                  const MatchContext& context);
bool matchesAny(const SelectorList& list, const dom::Element* element, const MatchContext& context);

}  // namespace morvane::render::css
