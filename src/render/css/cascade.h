#pragma once
// The cascade (https://www.w3.org/TR/css-cascade-5/#cascading): from the
// declarations that apply to one element to its computed style.

#include "render/css/property.h"
#include "render/css/rule_set.h"
#include "render/css/substitution_cache.h"

#include <cstdint>
#include <vector>

namespace morvane::render::css {

// Where a declaration stands in the cascade before its order of appearance:
// origin and importance, context, element-attached, layer, specificity,
// scope proximity, compared in that order
// (https://www.w3.org/TR/css-cascade-6/#cascade-sort; Chromium weighs
// proximity after specificity).
struct CascadePriority {
    std::uint8_t originImportance = 0;
    std::uint32_t context = 0;  // reversed for important declarations
    bool elementAttached = false;
    LayerRank layer = 0;  // reversed for important declarations
    std::uint32_t specificity = 0;
    std::uint32_t scopeNearness = 0;
    friend auto operator<=>(const CascadePriority&, const CascadePriority&) = default;
};

// One declaration that applies to the element, with its place in the cascade.
struct MatchedDeclaration {
    const Declaration* declaration = nullptr;
    CascadePriority priority;
    std::uint64_t order = 0;  // order of appearance
    LayerId layer = 0;
    Origin origin = Origin::Author;
};

struct MatchedCustom {
    const CustomDeclaration* declaration = nullptr;
    CascadePriority priority;
    std::uint64_t order = 0;
};

// The declarations of a matched rule (or the style attribute when
// `elementAttached`), ready for the cascade.
struct CascadeSource {
    Origin origin = Origin::Author;
    // The encapsulation context of the sheet (CSS Cascade 5, 6.1 "Context"):
    // for normal declarations the outer context wins, for important ones the
    // inner. Numbered from the innermost: the element's own shadow tree (for
    // :host rules), then its slots' shadow trees from the innermost out (for
    // ::slotted() rules), then its own tree, then its host's (::part()).
    std::uint32_t context = 0;
    bool elementAttached = false;
    LayerId layer = 0;
    LayerRank layerRank = 0;
    std::uint32_t specificity = 0;
    std::uint32_t order = 0;
    std::uint32_t scopeNearness = 0;  // see scopeNearness(); the same for important declarations
};

class CascadeInput {
public:
    void clear()
    {
        declarations.clear();
        customs.clear();
    }
    void add(const DeclarationBlock& block, const CascadeSource& source, bool withCustoms);

    std::vector<MatchedDeclaration> declarations;
    std::vector<MatchedCustom> customs;
};

// The cascaded and computed values: the winning declaration per property,
// with initial, inherit, unset, revert and revert-layer, var() substituted.
// Only the cascade's own results; the fix-ups of CSS Display come after.
ComputedStyle cascadeStyle(const CascadeInput& input, const ComputedStyle* parent, bool computeCustomProperties,
                           SubstitutionCache& substitutions);

// The text-transform that the declarations for ::first-line or ::first-letter
// give, when they set one that differs from the element's.
std::optional<TextTransform> cascadeTextTransform(const CascadeInput& input, const ComputedStyle& elementStyle,
                                                  SubstitutionCache& substitutions);

// Whether the declarations for ::first-letter float it or sink it
// (initial-letter): it is then out of the line it starts.
bool cascadeFirstLetterOutOfFlow(const CascadeInput& input, const ComputedStyle& elementStyle,
                                 SubstitutionCache& substitutions);

// The ::before or ::after box that the declarations give an element whose
// style is `elementStyle`, or null when it has none.
std::shared_ptr<const GeneratedContent> cascadeGeneratedContent(const CascadeInput& input,
                                                                const ComputedStyle& elementStyle,
                                                                SubstitutionCache& substitutions);

}  // namespace morvane::render::css
