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
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace morvane::render::css {

// A cascade layer as the sheet numbers it: 0 is the layer the sheet is
// included in, and each layer step makes the next number.
using SheetLayer = std::uint32_t;

struct CompiledSheet {
    struct Rule {
        const ComplexSelector* selector;
        const DeclarationBlock* block;
        SheetLayer layer;
        const SelectorList* scopeRoots;  // the roots of the @scope around, or null
    };
    // A layer named (and so placed in the cascade's order) below `parent`.
    struct NamedLayer {
        SheetLayer parent;
        std::string name;
    };
    struct AnonymousLayer {
        SheetLayer parent;
    };
    // An @import whose conditions hold for the device.
    struct Import {
        std::string reference;  // the URL as written, resolved against the base URL of the sheet's place
        SheetLayer layer;
    };
    using Step = std::variant<Rule, NamedLayer, AnonymousLayer, Import, NamedCounterStyle>;

    std::vector<Step> steps;
    bool usesVariables = false;  // some declaration uses var(), so custom properties must be computed
    // What the rules point into.
    std::deque<SelectorList> selectors;
    std::deque<DeclarationBlock> blocks;
};

// Compiles the sheet `css` (https://www.w3.org/TR/css-syntax-3/#parse-stylesheet),
// resolving CSS Nesting into plain selectors.
std::shared_ptr<const CompiledSheet> compileSheet(std::string_view css);

}  // namespace morvane::render::css
