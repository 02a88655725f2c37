#pragma once
// The folder picker the window's buttons open.

#include <QString>

namespace morvane::core {
class Dialogs;
}  // namespace morvane::core

namespace morvane::intake {

// Lets the user pick a folder in `dialogs`' folder dialog, opening at
// `startFolder` (the dialog's own choice when that is empty or missing).
// Returns the folder without a trailing "/" (the root stays "/"), or "" when
// the user cancelled.
QString pickFolder(core::Dialogs& dialogs, const QString& title, const QString& startFolder);

}  // namespace morvane::intake
