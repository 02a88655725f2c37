#pragma once
// What the window program takes from its command line: the files and
// folders a file manager's "Open With" hands over, --help and --version,
// and Qt's own options, which it leaves to Qt.

#include <QString>
#include <QStringList>

namespace morvane::program {

struct CommandLine {
    enum class Action { OpenWindow, Help, Version, UsageError };
    Action action = Action::OpenWindow;
    QStringList paths;  // absolute, in the order given
    QString error;      // the usage error
};

// Reads `arguments` (the program's name first) before any display is opened,
// so that a wrong option is answered without one. Every argument after "--"
// is a path; Qt's own options ("-style fusion", "-platform=offscreen") are
// passed over, for Qt to take.
CommandLine readCommandLine(const QStringList& arguments, const QString& currentFolder);

// What --help and --version print.
const char* helpText();
const char* versionText();

// The folder of the companion files (pointer, drag picture, skin, samples):
// share/morvane when the program is installed, else the program's own folder.
QString companionFolder(const QString& programFolder);

}  // namespace morvane::program
