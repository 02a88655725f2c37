#pragma once
// File names as morvane-text writes them into messages and the manifest.

#include <string>
#include <string_view>

namespace morvane::text_tool {

// `name` (any bytes) on one line of valid UTF-8 that reads back to the same
// bytes: a backslash, tab, newline and carriage return become \\, \t, \n and
// \r; every other control character (U+0000 to U+001F, U+007F to U+009F)
// and every byte that is not part of valid UTF-8 becomes \xHH, one per byte.
std::string escapedName(std::string_view name);

}  // namespace morvane::text_tool
