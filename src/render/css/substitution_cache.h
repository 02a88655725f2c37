#pragma once
// var() substitution (https://www.w3.org/TR/css-variables-1/#substitute-a-var)
// done once for all the elements where the custom properties it reads hold
// the same values. Elements share the values they inherit or take from one
// declaration, so `p::before { content: var(--text) }` or `* { --b: var(--a) }`
// substitutes and parses once, not once per element.

#include "render/css/custom_properties.h"
#include "render/css/property.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvane::render::css {

class SubstitutionCache {
public:
    // What `pending` declares for `property` once substituted with
    // `customs` (null: none); nothing when it is invalid at computed-value
    // time.
    std::optional<Declaration> substitute(const std::shared_ptr<const PendingValue>& pending,
                                          const CustomPropertyMap* customs, PropertyId property);

    // The computed value of a custom property declared as `declared` (with
    // var()), its var()s reading `lookup`; null when it is invalid.
    CustomValue substituteCustomProperty(const CustomValue& declared, const CustomPropertyLookup& lookup);

private:
    // The values a substitution read, in the order it read them. Another
    // substitution of the same text that reads the same values takes the
    // same path through its fallbacks and gives the same result; the entry
    // holds them so that no other value takes their place.
    using Reads = std::vector<std::pair<std::string, CustomValue>>;

    struct PendingEntry {
        std::shared_ptr<const PendingValue> pending;
        Reads reads;
        std::optional<std::vector<Declaration>> declarations;  // nothing: invalid
    };
    struct CustomEntry {
        CustomValue declared;
        Reads reads;
        CustomValue value;
    };

    static bool readsSame(const Reads& reads, const CustomPropertyLookup& lookup);
    static std::optional<std::string> substituteRecording(std::string_view text, const CustomPropertyLookup& lookup,
                                                          Reads& reads);

    // OPTIMIZATION: a few recent substitutions, as pages use var() in few of
    // the properties we compute and declare few custom properties with
    // var(); each entry holds what it read, so their number bounds the
    // memory this takes.
    static constexpr std::size_t kEntries = 8;
    std::array<PendingEntry, kEntries> pending_;
    std::array<CustomEntry, kEntries> customs_;
    std::size_t nextPending_ = 0;  // the entries replaced next
    std::size_t nextCustom_ = 0;
};

}  // namespace morvane::render::css
