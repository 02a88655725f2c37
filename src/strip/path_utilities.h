#pragma once
// Small path and timing utilities of the batch run.

#include <QString>

#include <string_view>

namespace morvane::strip {

// The part of `path` after its last "/": the whole path when it has none, ""
// when it ends with one. For paths held as text and as file-system bytes.
QString fileNameOf(const QString& path);
std::string_view fileNameOf(std::string_view path);

// `name` in `folder`, joined by one "/" (none is added after a folder that
// ends with one).
QString pathIn(const QString& folder, const QString& name);

// True for an existing folder (with or without a trailing "/"); false for a
// file, a missing or empty path, or anything that cannot be examined.
bool isFolder(const QString& path);

}  // namespace morvane::strip
