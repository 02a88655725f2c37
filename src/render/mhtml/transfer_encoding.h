#pragma once
// The content transfer encodings of a MIME part's body (RFC 2045, 6.7 and
// 6.8), read as Chromium reads a single-file page's parts.

#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::mhtml {

// "=" and two hex digits (of either case) are a byte, "=" before a line end
// (CR LF) is a soft line break; any other "=" stays as it stands.
std::string decodeQuotedPrintable(std::string_view body);

// The body's lines (CR LF between them) joined and decoded; padding may be
// left out. Nothing when another byte, a space among them, is not base64.
std::optional<std::string> decodeBase64(std::string_view body);

}  // namespace morvane::render::mhtml
