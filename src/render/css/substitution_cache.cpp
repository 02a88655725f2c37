#include "render/css/substitution_cache.h"

#include "render/css/custom_properties.h"

namespace morvane::render::css {

namespace {

std::optional<Declaration> declarationFor(const std::optional<std::vector<Declaration>>& declarations,
                                          PropertyId property)
{
    if (!declarations)
        return std::nullopt;
    for (const Declaration& d : *declarations)
        if (d.property == property)
            return d;
    return std::nullopt;
}

}  // namespace

// Reads again in the recorded order, stopping at the first difference: up
// to there a new substitution would read the same, so `lookup` is asked
// nothing that substituting would not ask.
bool SubstitutionCache::readsSame(const Reads& reads, const CustomPropertyLookup& lookup)
{
    for (const auto& [name, value] : reads)
        if (lookup(name) != value)
            return false;
    return true;
}

std::optional<std::string> SubstitutionCache::substituteRecording(std::string_view text,
                                                                  const CustomPropertyLookup& lookup, Reads& reads)
{
    reads.clear();
    return substituteVariables(text, [&](std::string_view name) {
        CustomValue value = lookup(name);
        reads.emplace_back(std::string(name), value);
        return value;
    });
}

std::optional<Declaration> SubstitutionCache::substitute(const std::shared_ptr<const PendingValue>& pending,
                                                         const CustomPropertyMap* customs, PropertyId property)
{
    const CustomPropertyLookup lookup = [customs](std::string_view name) {
        return customs ? findCustomProperty(*customs, name) : nullptr;
    };
    // Reading a map asks nothing else: the entries stay as they are.
    for (const PendingEntry& entry : pending_)
        if (entry.pending == pending && readsSame(entry.reads, lookup))
            return declarationFor(entry.declarations, property);
    PendingEntry& entry = pending_[nextPending_];
    nextPending_ = (nextPending_ + 1) % kEntries;
    entry.pending = pending;
    entry.declarations.reset();
    std::vector<Declaration> parsed;
    if (const auto text = substituteRecording(pending->text, lookup, entry.reads);
        text && parseSubstitutedValue(pending->property, *text, parsed))
        entry.declarations = std::move(parsed);
    return declarationFor(entry.declarations, property);
}

CustomValue SubstitutionCache::substituteCustomProperty(const CustomValue& declared, const CustomPropertyLookup& lookup)
{
    for (const CustomEntry& candidate : customs_) {
        if (candidate.declared != declared)
            continue;
        // Reading resolves other custom properties, which may replace
        // entries: the candidate is checked as it was.
        const CustomEntry entry = candidate;
        if (readsSame(entry.reads, lookup))
            return entry.value;
    }
    Reads reads;
    auto text = substituteRecording(*declared, lookup, reads);
    CustomValue value = text ? std::make_shared<const std::string>(std::move(*text)) : nullptr;
    customs_[nextCustom_] = {declared, std::move(reads), value};
    nextCustom_ = (nextCustom_ + 1) % kEntries;
    return value;
}

}  // namespace morvane::render::css
