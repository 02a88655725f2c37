#pragma once
// Chromium: an HTML document without a BOM or a <meta> declaration may still
// name its encoding in an XML declaration at its very start,
// <?xml version="1.0" encoding="label"?>, which the HTML standard ignores.

#include <optional>
#include <string_view>

#include "render/encoding/encoding.h"

namespace morvane::render::encoding {

// The encoding such a declaration names, UTF-16 labels turned into UTF-8;
// nothing when `bytes` does not start with one naming a known label.
std::optional<Encoding> xmlDeclarationEncoding(std::string_view bytes);

}  // namespace morvane::render::encoding
