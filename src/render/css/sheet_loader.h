#pragma once
// Finding and reading the local files that <link> and @import refer to.
// Only file: URLs (and relative URLs against a local base) are loaded;
// anything that would need the network is refused.

#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::css {

// The base that relative URLs resolve against: a local file, or a remote
// (or otherwise unloadable) URL, against which nothing local can be found.
struct SheetLocation {
    std::string path;
    bool remote = false;
    // A page received from the network may read no local file at all, not
    // even through an absolute file: URL.
    bool fromNetwork = false;
};

// The local file path `url` refers to, or nothing when it is not local.
std::optional<std::string> resolveLocalUrl(const SheetLocation& base, std::string_view url);

// The location a <base href> gives, resolved against the document.
SheetLocation resolveBase(const SheetLocation& document, std::string_view href);

// The sheet's text, decoded to UTF-8; nothing when the file cannot be read.
std::optional<std::string> loadStyleSheetFile(const std::string& path, std::string_view documentEncoding);

}  // namespace morvane::render::css
