#pragma once
// Finding and reading the local files that <link> and @import refer to.
// Only file: URLs (and relative URLs against a local base) are loaded;
// anything that would need the network is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::render::css {

// Real sheets are far smaller; a larger one is taken as not a style sheet
// rather than risk the memory its tokens would take.
constexpr std::size_t MaxSheetFileBytes = 8u << 20;

// The sheets that a document carries with it (the parts of a single-file
// page), found by URL. A document read from one reads no file and nothing
// from the network: only what the archive holds.
class SheetArchive {
public:
    virtual ~SheetArchive() = default;
    // `url` made absolute against `base` (an absolute URL, "" for none), in
    // the form the archive finds it by; "" when it cannot be made absolute.
    virtual std::string resolve(std::string_view base, std::string_view url) const = 0;
    // The sheet at the absolute `url`, decoded to UTF-8; nothing when the
    // archive holds none there.
    virtual std::optional<std::string> sheet(std::string_view url, std::string_view documentEncoding) const = 0;
};

// The base that relative URLs resolve against: a local file, or a remote
// (or otherwise unloadable) URL, against which nothing local can be found.
struct SheetLocation {
    std::string path;  // with an archive: the document's absolute URL, "" when it has none
    bool remote = false;
    // A page received from the network may read no local file at all, not
    // even through an absolute file: URL.
    bool fromNetwork = false;
    const SheetArchive* archive = nullptr;  // where every sheet comes from, when set
};

// The local file path `url` refers to, or nothing when it is not local;
// with an archive, the absolute URL the archive finds it by.
std::optional<std::string> resolveLocalUrl(const SheetLocation& base, std::string_view url);

// The location a <base href> gives, resolved against the document.
SheetLocation resolveBase(const SheetLocation& document, std::string_view href);

// The sheet's text, decoded to UTF-8; nothing when the file (or, with an
// archive, its part) cannot be read.
std::optional<std::string> loadStyleSheet(const SheetArchive* archive, const std::string& path,
                                          std::string_view documentEncoding);

}  // namespace morvane::render::css
