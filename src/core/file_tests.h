#pragma once
// Small file tests that never fail: any problem gives false.

#include <QString>

namespace morvane::core {

// True when the file system can tell the last-modification time of `path`
// (it exists and can be examined).
bool hasModificationTime(const QString& path) noexcept;

}  // namespace morvane::core
