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
    // The values a substitution read, in the order it read them. Another
    // substitution of the same text that reads the same values takes the
    // same path through its fallbacks and gives the same result; the entry
    // holds them so that no other value takes their place.
    using Reads = std::vector<std::pair<std::string, CustomValue>>;

    struct CustomEntry {
        CustomValue declared;
        Reads reads;
        CustomValue value;
    };

    // Working out the computed value of a custom property declared as
    // `declared` (with var()): it stops where a var() names a custom property
    // whose value is not known yet, and goes on from there once it is.
    class CustomResolution {
    public:
        explicit CustomResolution(CustomValue declared) : declared_(std::move(declared)) {}

    private:
        friend class SubstitutionCache;
        CustomValue declared_;
        std::size_t slot_ = 0;  // the cache entry checked next
        // The entry being checked as it was when its check began (reading
        // resolves other custom properties, which may replace entries), and
        // the next of its reads to check.
        std::optional<CustomEntry> candidate_;
        std::size_t read_ = 0;
        std::optional<VariableSubstitution> substitution_;
        Reads reads_;
    };

    // What `pending` declares for `property` once substituted with
    // `customs` (null: none); nothing when it is invalid at computed-value
    // time.
    std::optional<Declaration> substitute(const std::shared_ptr<const PendingValue>& pending,
                                          const CustomPropertyMap* customs, PropertyId property);

    // Goes on with `resolution`: the computed value (null when it is
    // invalid), or nothing while `lookup` does not know a value it needs
    // (`waitingFor` names it).
    std::optional<CustomValue> substituteCustomProperty(CustomResolution& resolution, const WaitingLookup& lookup,
                                                        std::string& waitingFor);

private:
    struct PendingEntry {
        std::shared_ptr<const PendingValue> pending;
        Reads reads;
        std::optional<std::vector<Declaration>> declarations;  // nothing: invalid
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
