#include "render/css/substitution_cache.h"

#include "render/css/custom_properties.h"

#include <algorithm>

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

std::optional<CustomValue> SubstitutionCache::substituteCustomProperty(CustomResolution& r, const WaitingLookup& lookup,
                                                                       std::string& waitingFor)
{
    for (; r.slot_ < kEntries; ++r.slot_) {
        if (!r.candidate_) {
            if (customs_[r.slot_].declared != r.declared_)
                continue;
            r.candidate_ = customs_[r.slot_];
            r.read_ = 0;
        }
        // Reads again in the recorded order, stopping at the first difference.
        const Reads& reads = r.candidate_->reads;
        for (; r.read_ < reads.size(); ++r.read_) {
            const std::optional<CustomValue> value = lookup(reads[r.read_].first);
            if (!value) {
                waitingFor = reads[r.read_].first;
                return std::nullopt;
            }
            if (*value != reads[r.read_].second)
                break;
        }
        if (r.read_ == reads.size())
            return r.candidate_->value;
        r.candidate_.reset();
    }
    if (!r.substitution_) {
        r.reads_.clear();
        r.substitution_.emplace(*r.declared_);
    }
    const bool done = r.substitution_->run([&r, &lookup](std::string_view name) {
        std::optional<CustomValue> value = lookup(name);
        if (value)
            r.reads_.emplace_back(std::string(name), *value);
        return value;
    });
    if (!done) {
        waitingFor = r.substitution_->waitingFor();
        return std::nullopt;
    }
    // Trimmed as the declared value was: the spaces put around each
    // substitution would otherwise pile up along a chain of custom
    // properties, two more at each link.
    auto text = r.substitution_->takeResult();
    if (text) {
        text->erase(0, std::min(text->size(), text->find_first_not_of(' ')));
        text->erase(text->find_last_not_of(' ') + 1);
    }
    CustomValue value = text ? std::make_shared<const std::string>(std::move(*text)) : nullptr;
    customs_[nextCustom_] = {r.declared_, std::move(r.reads_), value};
    nextCustom_ = (nextCustom_ + 1) % kEntries;
    return value;
}

}  // namespace morvane::render::css
