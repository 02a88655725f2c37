#pragma once
// Small path and timing utilities of the batch run.

#include <QString>

#include <string_view>

namespace morvane::strip {

// The part of `path` after its last "/": the whole path when it has none, ""
// when it ends with one. For paths held as text and as file-system bytes.
QString fileNameOf(const QString& path);
std::string_view fileNameOf(std::string_view path);

// True for an existing folder (with or without a trailing "/"); false for a
// file, a missing or empty path, or anything that cannot be examined.
bool isFolder(const QString& path);

// Waits `seconds` (whole or fractional) while the application keeps
// processing events. Measured on a monotonic clock, so midnight or a change
// of the system clock does not lengthen or shorten it.
void pauseFor(double seconds);

}  // namespace morvane::strip
