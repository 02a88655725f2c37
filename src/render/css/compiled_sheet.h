#pragma once
// A style sheet's rules compiled once, apart from any document: the steps
// that including the sheet takes in a document's rule set, in order. What a
// sheet means depends on no document (the device is fixed, so its @media
// and @supports are decided here) but for the sheets it imports and the
// layers it names, which its steps leave to the place it is included.
// Immutable once compiled, so the documents of a batch, and the threads
// converting them, share one (sheet_cache.h).

#include "render/css/counter_style.h"
#include "render/css/property.h"
#include "render/css/selector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::css {

// A cascade layer as the sheet numbers it: 0 is the layer the sheet is
// included in, and each layer step makes the next number.
using SheetLayer = std::uint32_t;

struct CompiledSheet {
    struct Rule {
        const ComplexSelector* selector;
        const DeclarationBlock* block;
        const SelectorList* scopeRoots;  // the roots of the @scope around, or null
    };
    struct Step {
        enum class Kind : std::uint8_t {
            Rule,            // rules[index], in `layer`
            NamedLayer,      // the layer layerNames[index] below `layer`, named (and so ordered) here
            AnonymousLayer,  // a new layer below `layer`
            Import,          // the sheet imports[index] (an @import whose conditions hold) into `layer`
            CounterStyle,    // the @counter-style rule counterStyles[index]
        };
        Kind kind;
        SheetLayer layer;
        std::uint32_t index;
    };

    std::vector<Step> steps;
    std::vector<Rule> rules;
    std::vector<std::string> layerNames;
    std::vector<std::string> imports;  // URLs as written, resolved against the base URL of the sheet's place
    std::vector<NamedCounterStyle> counterStyles;
    bool usesVariables = false;  // some declaration uses var(), so custom properties must be computed
    // What the rules point into (one allocation each: a document may have
    // a hundred thousand small sheets).
    std::vector<std::unique_ptr<const SelectorList>> selectors;
    std::vector<std::unique_ptr<const DeclarationBlock>> blocks;
};

// Compiles the sheet `css` (https://www.w3.org/TR/css-syntax-3/#parse-stylesheet),
// resolving CSS Nesting into plain selectors.
std::shared_ptr<const CompiledSheet> compileSheet(std::string_view css);

}  // namespace morvane::render::css
