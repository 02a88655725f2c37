#include "command_line.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace morvane::program {

bool answerInformationOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(
                "Usage: morvane [FILE | FOLDER]...\n"
                "Open the Morvane window, which turns many HTML pages into plain-text files.\n"
                "Files named here start in the list; a folder adds the files of its whole tree.\n"
                "\n"
                "      --help     print this help and exit\n"
                "      --version  print the version and exit\n",
                stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::puts("morvane " MORVANE_VERSION);
            return true;
        }
    }
    return false;
}

StartPaths startPaths(const QStringList& arguments, const QString& currentFolder)
{
    StartPaths start;
    const QDir here(currentFolder);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'))) {
            start.error = QStringLiteral("unknown option %1").arg(argument);
            return start;
        } else {
            start.paths.append(QDir::cleanPath(here.absoluteFilePath(argument)));
        }
    }
    return start;
}

QString companionFolder(const QString& programFolder)
{
    const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(MORVANE_DATA_FROM_BIN));
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

}  // namespace morvane::program
