#pragma once
// Mouse pointers loaded from Windows cursor (.cur) files.

#include <QByteArray>
#include <QCursor>
#include <QPoint>
#include <QString>

namespace morvane::platform {

// The hot spot stored in a .cur file's first directory entry (bytes 10 and 12,
// little-endian); QCursor does not read it itself. Throws when the data is no cursor file.
QPoint cursorHotSpot(const QByteArray& curFile);

// The pointer in the cursor file at `path`, with its own hot spot. Throws
// std::runtime_error with a message for the user when it cannot be loaded.
QCursor loadCursorFile(const QString& path);

}  // namespace morvane::platform
