#pragma once
// Compiled style sheets kept across the documents of a batch, by their
// text: the pages of a site link the same sheets, and compiling a large one
// costs more than the rest of a page. A sheet is kept from the second time
// it is seen (most pages' own <style> sheets are seen once, and their
// compiled rules take about as much memory again as their text), then for
// as long as it is among those last used. Safe to use from several threads
// at once.

#include "render/css/compiled_sheet.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace morvane::render::css {

class SheetCache {
public:
    // Keeps sheets whose text adds up to `capacity` bytes at most.
    explicit SheetCache(std::size_t capacity = 16u << 20);
    SheetCache(const SheetCache&) = delete;
    SheetCache& operator=(const SheetCache&) = delete;

    // The sheet `css` compiled: the one kept from an earlier call, else
    // compiled now (and kept when it was seen before).
    std::shared_ptr<const CompiledSheet> compiled(std::string_view css);

    // How many calls found their sheet kept.
    std::size_t hits() const;

private:
    struct Entry {
        std::size_t hash;
        std::string css;
        std::shared_ptr<const CompiledSheet> sheet;
    };
    using Entries = std::list<Entry>;
    // A sheet's text with its hash, worked out before the lock is taken.
    struct Key {
        std::size_t hash;
        std::string_view css;
        bool operator==(const Key& other) const { return css == other.css; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const { return key.hash; }
    };

    mutable std::mutex mutex_;
    Entries entries_;  // the last used first
    std::unordered_map<Key, Entries::iterator, KeyHash> byText_;
    std::unordered_set<std::size_t> seen_;  // the hashes of sheets seen and not kept
    std::size_t bytes_ = 0;
    std::size_t capacity_;
    std::size_t hits_ = 0;
};

}  // namespace morvane::render::css
