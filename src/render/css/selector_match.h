#pragma once
// Matching selectors against elements, right to left
// (https://www.w3.org/TR/selectors-4/#match-a-selector-against-an-element).

#include "render/css/match_caches.h"
#include "render/css/selector.h"

namespace morvane::render::css {

struct MatchContext {
    bool quirksMode = false;  // class and id selectors match ASCII case-insensitively
    // Type and attribute names match case-sensitively (an XML document's),
    // and no attribute's value case-insensitively.
    bool caseSensitiveNames = false;
    MatchCaches* caches = nullptr;
    // The shadow tree whose sheet the selector is from, or nullptr for the
    // document's: a shadow tree's selectors reach no further up than its
    // host, which only :host() and :host-context() match.
    const dom::ShadowRoot* scope = nullptr;
};

bool matchesSelector(const ComplexSelector& selector, const dom::Element* element, const MatchContext& context);
// For a rule of the element's ::before or ::after box: the pseudo-element in
// the subject compound is taken as matched, the rest must match the element.
bool matchesPseudoElementSelector(const ComplexSelector& selector, const dom::Element* element,
                                  const MatchContext& context);
// Scope proximity (https://www.w3.org/TR/css-cascade-6/#cascade-proximity)
// as a rank where nearer is higher: the fewer steps up from the element to
// its nearest scope root, the nearer; 0 without a root.
std::uint32_t scopeNearness(const SelectorList& roots, const dom::Element* element, const MatchContext& context);
bool matchesAny(const SelectorList& list, const dom::Element* element, const MatchContext& context);
// For a ::slotted() rule of the shadow tree of `slot`, which `element` is
// assigned to: the argument must match the element, the rest the slot.
bool matchesSlottedSelector(const ComplexSelector& selector, const dom::Element* element, const dom::Element* slot,
                            const MatchContext& context);
// For a ::part() rule of the tree of `host`: `element`, in its shadow tree,
// must have each of the part names, the rest must match the host.
bool matchesPartSelector(const ComplexSelector& selector, const dom::Element* element, const dom::Element* host,
                         const MatchContext& context);

}  // namespace morvane::render::css
