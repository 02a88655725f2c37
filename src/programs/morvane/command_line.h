#pragma once
// What the window program takes from its command line: the files and
// folders a file manager's "Open With" hands over, --help and --version.

#include <QString>
#include <QStringList>

namespace morvane::program {

// Answers --help or --version on standard output, before any window (or
// display) exists. Returns true when it answered and the program should end.
bool answerInformationOptions(int argc, char** argv);

struct StartPaths {
    QStringList paths;  // absolute, in the order given
    QString error;      // a usage error, "" when none
};

// The paths among `arguments` (the program's name first, Qt's own options
// already taken out); every argument after "--" is a path.
StartPaths startPaths(const QStringList& arguments, const QString& currentFolder);

// The folder of the companion files (pointer, drag picture, skin, samples):
// share/morvane when the program is installed, else the program's own folder.
QString companionFolder(const QString& programFolder);

}  // namespace morvane::program
