#pragma once
// Decoding bytes to UTF-8 with the decoders of the WHATWG Encoding standard
// (https://encoding.spec.whatwg.org/#decode). Malformed and unmapped input
// becomes U+FFFD exactly where the standard (and so every browser) puts it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "render/encoding/encoding.h"

namespace morvane::render::encoding {

// "Decode without BOM": the bytes in `encoding`, a BOM included as text.
std::string decodeWithoutBom(std::string_view bytes, Encoding encoding);

// The same, appended to `out`.
void appendDecoded(std::string_view bytes, Encoding encoding, std::string& out);

struct Bom {
    Encoding encoding;
    std::size_t length;
};

// "BOM sniff": UTF-8, UTF-16BE or UTF-16LE when the bytes start with its BOM.
std::optional<Bom> sniffBom(std::string_view bytes);

struct Decoded {
    std::string utf8;
    Encoding encoding;  // the BOM's encoding, else the fallback
};

// "Decode": a BOM decides the encoding and is dropped, else `fallback`.
Decoded decode(std::string_view bytes, Encoding fallback);

}  // namespace morvane::render::encoding
