#pragma once
// Guessing the encoding of a document that declares none.

#include <string_view>

#include "render/encoding/encoding.h"

namespace morvane::render::encoding {

// Chromium's choice for undeclared bytes opened from disk, made from the
// first 256 KiB: well-formed UTF-8 with non-ASCII bytes is UTF-8, pure ASCII
// is windows-1252, anything else is guessed by uchardet, brought to the
// answers Chromium's own detector gives where the two differ, and falls back
// to windows-1252. A "UTF-8" answer says nothing about the rest of the bytes.
Encoding detectUndeclaredEncoding(std::string_view bytes);

// uchardet's name for a character set as the encoding Chromium would use;
// windows-1252 for a name no browser decoder matches.
Encoding encodingForDetectorName(std::string_view name);

}  // namespace morvane::render::encoding
