#include "command_line.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <string_view>

namespace morvane::program {

namespace {

// The options every Qt program takes (see qt6options(7)), each spelled with
// one dash or two, its value after "=" or in the next argument.
struct QtOption {
    std::string_view name;
    bool takesValue;
};
constexpr std::array QtOptions{
    QtOption{"display", true},         QtOption{"geometry", true},
    QtOption{"platform", true},        QtOption{"platformpluginpath", true},
    QtOption{"platformtheme", true},   QtOption{"plugin", true},
    QtOption{"qwindowgeometry", true}, QtOption{"qwindowicon", true},
    QtOption{"qwindowtitle", true},    QtOption{"reverse", false},
    QtOption{"session", true},         QtOption{"style", true},
    QtOption{"stylesheet", true},      QtOption{"widgetcount", false},
};

// The Qt option `argument` is, or nullptr.
const QtOption* qtOption(const QString& argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    const auto found = std::find_if(QtOptions.begin(), QtOptions.end(), [&name](const QtOption& option) {
        return name == QLatin1String(option.name.data(), qsizetype(option.name.size()));
    });
    return found == QtOptions.end() ? nullptr : &*found;
}

}  // namespace

CommandLine readCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    CommandLine line;
    const QDir here(currentFolder);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool isOption = !optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
        if (!isOption) {
            line.paths.append(QDir::cleanPath(here.absoluteFilePath(argument)));
        } else if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (argument == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (const QtOption* option = qtOption(argument)) {
            if (option->takesValue && !argument.contains(QLatin1Char('=')))
                ++i;
        } else {
            line.action = CommandLine::Action::UsageError;
            line.error = QStringLiteral("unknown option %1").arg(argument);
            return line;
        }
    }
    return line;
}

const char* helpText()
{
    return "Usage: morvane [FILE | FOLDER]...\n"
           "Open the Morvane window, which turns many HTML pages into plain-text files.\n"
           "Files named here start in the list; a folder adds the files of its whole tree.\n"
           "\n"
           "  -h, --help     print this help and exit\n"
           "      --version  print the version and exit\n"
           "\n"
           "Qt's own options (-style, -platform and the like) are passed on to Qt.\n";
}

const char* versionText()
{
    return "morvane " MORVANE_VERSION "\n";
}

QString companionFolder(const QString& programFolder)
{
    const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + QLatin1String(MORVANE_DATA_FROM_BIN));
    return QFileInfo(installed).isDir() ? installed : programFolder;
}

}  // namespace morvane::program
