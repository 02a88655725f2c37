/*
 * Maps Encoding values to the standard's names and resolves labels to Encoding values. Names come
 * from an array indexed by the enum. Labels come from a binary search of a sorted table, after
 * trimming and lowercasing.
 */
#include "render/encoding/encoding.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "render/ascii.h"
#include "render/encoding/tables/indexes.h"

namespace morvane::render::encoding {

std::string_view encodingName(Encoding encoding)
{
    static constexpr std::array<std::string_view, 40> names = {
        "UTF-8",        "IBM866",       "ISO-8859-2",   "ISO-8859-3",     "ISO-8859-4",     "ISO-8859-5",
        "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-8-I",   "ISO-8859-10",    "ISO-8859-13",
        "ISO-8859-14",  "ISO-8859-15",  "ISO-8859-16",  "KOI8-R",         "KOI8-U",         "macintosh",
        "windows-874",  "windows-1250", "windows-1251", "windows-1252",   "windows-1253",   "windows-1254",
        "windows-1255", "windows-1256", "windows-1257", "windows-1258",   "x-mac-cyrillic", "GBK",
        "gb18030",      "Big5",         "EUC-JP",       "ISO-2022-JP",    "Shift_JIS",      "EUC-KR",
        "replacement",  "UTF-16BE",     "UTF-16LE",     "x-user-defined",
    };
    // The assert checks only the count; the strings must follow the enum's order by hand.
    static_assert(names.size() == static_cast<std::size_t>(Encoding::XUserDefined) + 1);
    return names[static_cast<std::size_t>(encoding)];
}

// https://encoding.spec.whatwg.org/#concept-encoding-get
std::optional<Encoding> encodingForLabel(std::string_view label)
{
    // 1. Remove leading and trailing ASCII whitespace.
    label = trimAsciiWhitespace(label);
    // The longest label has 19 characters; anything longer is no label.
    char lowered[24];
    // An empty label, or one longer than the 24-byte buffer, is rejected before the copy below.
    if (label.empty() || label.size() > sizeof lowered)
        return std::nullopt;
    for (std::size_t i = 0; i < label.size(); ++i)
        lowered[i] = toAsciiLower(label[i]);
    const std::string_view key(lowered, label.size());

    // 2. Match the label against the table, ASCII case-insensitively.
    const auto* end = std::end(tables::kLabels);
    // lower_bound needs kLabels sorted by lowercase label. The exact-match test below rejects a
    // neighbouring entry: " UTF8 " becomes "utf8" and must equal an entry.
    const auto* found =
        std::lower_bound(std::begin(tables::kLabels), end, key,
                         [](const tables::LabelEntry& entry, std::string_view k) { return entry.label < k; });
    if (found == end || found->label != key)
        return std::nullopt;
    return found->encoding;
}

}  // namespace morvane::render::encoding
