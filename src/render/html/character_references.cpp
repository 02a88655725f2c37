#include "render/html/character_references.h"

#include <algorithm>
#include <iterator>

namespace morvane::render::html {

namespace {

#include "render/html/character_references.inc"

}  // namespace

std::optional<NamedCharacterReference> longestNamedCharacterReference(std::string_view input)
{
    // The rows between `first` and `last` share input's first `k` characters;
    // each step keeps those whose next character also matches, and the
    // shortest of them, sorted first, is a whole name when it ends there.
    const NamedCharacterReference* first = std::begin(kNamedCharacterReferences);
    const NamedCharacterReference* last = std::end(kNamedCharacterReferences);
    std::optional<NamedCharacterReference> longest;
    for (std::size_t k = 0; k < input.size() && first != last; ++k) {
        const char c = input[k];
        first = std::lower_bound(first, last, c, [k](const NamedCharacterReference& row, char wanted) {
            return row.name.size() <= k || row.name[k] < wanted;
        });
        last = std::upper_bound(first, last, c,
                                [k](char wanted, const NamedCharacterReference& row) { return wanted < row.name[k]; });
        if (first != last && first->name.size() == k + 1)
            longest = *first;
    }
    return longest;
}

}  // namespace morvane::render::html
