#pragma once
// The multiple-selection open dialog, adapted to the one result form the
// add-files handler works with: "" when cancelled, the full path when one
// file was picked, and otherwise the folder followed by each picked name,
// every part separated from the one before by a NUL character.

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace morvane::core {
class Dialogs;
}  // namespace morvane::core

namespace morvane::filelist {

// The result, with its terminating NUL, must fit into this many characters.
inline constexpr qsizetype PickedFilesBufferLength = 30000;

// The picked names do not fit into the result buffer.
class PickedFilesTooLong : public std::runtime_error {
public:
    PickedFilesTooLong() : std::runtime_error("The selected file names do not fit into the dialog's buffer.") {}
};

// The result form of `paths` (absolute paths in the dialog's order). Several
// files are given relative to their deepest common folder, which carries no
// trailing "/" unless it is the root. Throws PickedFilesTooLong.
QString PickedFilesResult(const QStringList& paths);

// Shows the open dialog and gives its result form. Throws PickedFilesTooLong.
QString ShowOpenFilesDialog(core::Dialogs& dialogs, const QString& title, const QString& filters);

}  // namespace morvane::filelist
