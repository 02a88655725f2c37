#pragma once
// The HTML standard's named character references ("&amp;", "&eacute", ...).
// https://html.spec.whatwg.org/multipage/named-characters.html

#include <cstddef>
#include <optional>
#include <string_view>

namespace morvane::render::html {

struct NamedCharacterReference {
    std::string_view name;  // as written after "&", with its ";" where it has one
    std::string_view text;  // what it stands for, as UTF-8 (one or two code points)
};

// The longest name in the table that `input` starts with, as the named
// character reference state consumes it: "&notit;" reads as "&not" followed
// by "it;".
std::optional<NamedCharacterReference> longestNamedCharacterReference(std::string_view input);

}  // namespace morvane::render::html
