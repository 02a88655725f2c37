#include "render/css/sheet_cache.h"

#include <functional>

namespace morvane::render::css {

namespace {

// A sheet this short compiles in about the time a lookup takes.
constexpr std::size_t kShortestKept = 1024;
// Sheets seen once are remembered by hash (a collision only keeps a sheet
// early), this many at most before they are forgotten.
constexpr std::size_t kMostSeen = 1u << 16;

}  // namespace

SheetCache::SheetCache(std::size_t capacity) : capacity_(capacity) {}

std::shared_ptr<const CompiledSheet> SheetCache::compiled(std::string_view css)
{
    if (css.size() < kShortestKept || css.size() > capacity_)
        return compileSheet(css);
    const Key key{std::hash<std::string_view>{}(css), css};
    bool seenBefore = false;
    {
        const std::lock_guard lock(mutex_);
        if (const auto kept = byText_.find(key); kept != byText_.end()) {
            entries_.splice(entries_.begin(), entries_, kept->second);
            ++hits_;
            return kept->second->sheet;
        }
        if (seen_.size() >= kMostSeen)
            seen_.clear();
        seenBefore = !seen_.insert(key.hash).second;
    }
    // Compiled without the lock: another thread may compile the same sheet
    // meanwhile, and the first one kept is kept.
    std::shared_ptr<const CompiledSheet> sheet = compileSheet(css);
    if (!seenBefore)
        return sheet;
    const std::lock_guard lock(mutex_);
    seen_.erase(key.hash);
    if (byText_.contains(key))
        return sheet;
    entries_.push_front({key.hash, std::string(css), sheet});
    byText_.emplace(Key{key.hash, entries_.front().css}, entries_.begin());
    bytes_ += css.size();
    while (bytes_ > capacity_) {
        const Entry& last = entries_.back();
        bytes_ -= last.css.size();
        byText_.erase(Key{last.hash, last.css});
        entries_.pop_back();
    }
    return sheet;
}

std::size_t SheetCache::hits() const
{
    const std::lock_guard lock(mutex_);
    return hits_;
}

}  // namespace morvane::render::css
