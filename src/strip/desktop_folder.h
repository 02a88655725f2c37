#pragma once
// The user's desktop folder, the default output folder.

#include <QString>

namespace morvane::strip {

// `desktopPath` with exactly one trailing "/". Throws Failure when it is empty
// (the desktop folder could not be determined).
QString desktopFolderFrom(const QString& desktopPath);

// The desktop folder (XDG) followed by exactly one "/"; where that folder does
// not exist, the home folder. Throws Failure when the desktop folder cannot
// be determined.
QString defaultDesktopFolder();

}  // namespace morvane::strip
