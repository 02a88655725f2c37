#include "render/html/character_references.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace morvane::render::html {

namespace {

#include "render/html/character_references.inc"

struct RowRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
};

// Every name is longer than its first character, which the lookup below
// takes for granted.
static_assert(std::all_of(std::begin(kNamedCharacterReferences), std::end(kNamedCharacterReferences),
                          [](const NamedCharacterReference& row) { return row.name.size() >= 2; }));

// The rows of the names that start with each ASCII character.
constexpr std::array<RowRange, 128> kRowsByFirstCharacter = [] {
    std::array<RowRange, 128> rows{};
    for (std::size_t i = 0; i < std::size(kNamedCharacterReferences); ++i) {
        RowRange& range = rows[static_cast<unsigned char>(kNamedCharacterReferences[i].name[0])];
        if (range.last == 0)
            range.first = static_cast<std::uint16_t>(i);
        range.last = static_cast<std::uint16_t>(i + 1);
    }
    return rows;
}();

}  // namespace

std::optional<NamedCharacterReference> longestNamedCharacterReference(std::string_view input)
{
    if (input.empty() || static_cast<unsigned char>(input[0]) >= kRowsByFirstCharacter.size())
        return std::nullopt;
    // The rows between `first` and `last` share input's first `k` characters;
    // each step keeps those whose next character also matches, and the
    // shortest of them, sorted first, is a whole name when it ends there.
    // OPTIMIZATION: the first character's rows are looked up, not searched.
    const RowRange rows = kRowsByFirstCharacter[static_cast<unsigned char>(input[0])];
    const NamedCharacterReference* first = std::begin(kNamedCharacterReferences) + rows.first;
    const NamedCharacterReference* last = std::begin(kNamedCharacterReferences) + rows.last;
    std::optional<NamedCharacterReference> longest;
    for (std::size_t k = 1; k < input.size() && first != last; ++k) {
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
