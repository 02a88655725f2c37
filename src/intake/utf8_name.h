#pragma once
// File names on Linux are bytes; this program's paths are Unicode text.

#include <string_view>

namespace morvane::intake {

// True when `name` is well-formed UTF-8 (no overlong forms, no surrogates),
// i.e. when it survives the trip to a QString and back unchanged.
bool isValidUtf8(std::string_view name);

}  // namespace morvane::intake
