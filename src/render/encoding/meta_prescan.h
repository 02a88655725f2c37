#pragma once
// Finding the encoding an HTML document declares in a <meta> element: the
// HTML standard's "prescan a byte stream to determine its encoding"
// (https://html.spec.whatwg.org/multipage/parsing.html#prescan-a-byte-stream-to-determine-its-encoding),
// carried on past the first 1024 bytes while the document is still in its head, as Chromium does.

#include <optional>
#include <string_view>

#include "render/encoding/encoding.h"

namespace morvane::render::encoding {

// The declared encoding, UTF-16 labels already turned into UTF-8 and
// x-user-defined into windows-1252; nothing when no usable declaration is found.
std::optional<Encoding> prescanForEncoding(std::string_view bytes);

// The standard's "extract a character encoding from a meta element" on a
// content attribute such as "text/html; charset=utf-8": the label, or nothing.
std::optional<std::string_view> extractEncodingFromMetaContent(std::string_view content);

}  // namespace morvane::render::encoding
