#pragma once
// Matching selectors against gumbo elements, right to left
// (https://www.w3.org/TR/selectors-4/#match-a-selector-against-an-element).

#include "render/css/selector.h"

namespace morvane::render::css {

struct MatchContext {
    bool quirksMode = false;  // class and id selectors match ASCII case-insensitively
};

bool matchesSelector(const ComplexSelector& selector, const GumboNode* element, const MatchContext& context);
bool matchesAny(const SelectorList& list, const GumboNode* element, const MatchContext& context);

}  // namespace morvane::render::css
