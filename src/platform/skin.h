#pragma once
// The window's skin: a Qt style sheet kept in a file beside the program.

#include <QString>

namespace morvane::platform {

// True when `path` names an ordinary file (not a folder, not a hidden file).
bool skinFilePresent(const QString& path);

// The style sheet in the file at `path`. Throws std::runtime_error with a
// message for the user when the file cannot be read or does not parse.
QString loadSkin(const QString& path);

// True when Qt accepts `styleSheet` (an empty sheet is valid).
bool styleSheetParses(const QString& styleSheet);

}  // namespace morvane::platform
