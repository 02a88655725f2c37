#pragma once
// Matching selectors against gumbo elements, right to left
// (https://www.w3.org/TR/selectors-4/#match-a-selector-against-an-element).

#include "render/css/selector.h"

#include <unordered_map>

namespace morvane::render::css {

// OPTIMIZATION: remembered answers of ":has(descendant)" per element, so that
// each element's subtree is searched once per selector, not once per ancestor.
using HasCache = std::unordered_map<const ComplexSelector*, std::unordered_map<const GumboNode*, bool>>;

struct MatchContext {
    bool quirksMode = false;  // class and id selectors match ASCII case-insensitively
    HasCache* hasCache = nullptr;
};

bool matchesSelector(const ComplexSelector& selector, const GumboNode* element, const MatchContext& context);
// For a rule of the element's ::before or ::after box: the pseudo-element in
// the subject compound is taken as matched, the rest must match the element.
bool matchesPseudoElementSelector(const ComplexSelector& selector, const GumboNode* element, const MatchContext& context);
bool matchesAny(const SelectorList& list, const GumboNode* element, const MatchContext& context);

}  // namespace morvane::render::css
