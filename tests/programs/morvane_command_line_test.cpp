// The window program's command line: the paths "Open With" hands over (the
// window adds them as a drop), and where the companion files are found.

#include "command_line.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(WindowCommandLine, TakesPathsAndRefusesUnknownOptions)
{
    const struct {
        const char* name;
        QStringList arguments;
        QStringList paths;
        QString error;
    } rows[] = {
        {"nothing", {"morvane"}, {}, {}},
        {"absolute and relative",
         {"morvane", "/data/a.html", "pages/b.htm", "../c"},
         {"/data/a.html", "/home/u/pages/b.htm", "/home/c"},
         {}},
        {"a lone dash is a name", {"morvane", "-"}, {"/home/u/-"}, {}},
        {"after --", {"morvane", "--", "-odd.html"}, {"/home/u/-odd.html"}, {}},
        {"unknown option", {"morvane", "a.html", "--frobnicate"}, {"/home/u/a.html"}, "unknown option --frobnicate"},
    };
    for (const auto& row : rows) {
        const program::StartPaths start = program::startPaths(row.arguments, "/home/u");
        EXPECT_EQ(start.error, row.error) << row.name;
        if (row.error.isEmpty()) {
            EXPECT_EQ(start.paths, row.paths) << row.name;
        }
    }
}

TEST(CompanionFolder, InstalledBesideBinElseTheProgramsOwn)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(QDir(prefix.path()).mkpath("bin"));
    const QString bin = prefix.filePath("bin");
    EXPECT_EQ(program::companionFolder(bin), bin);  // the build folder: everything beside the program
    ASSERT_TRUE(QDir(prefix.path()).mkpath("share/morvane"));
    EXPECT_EQ(program::companionFolder(bin), prefix.filePath("share/morvane"));
}

// --help and --version answer without a display: no platform is set at all.
TEST(WindowCommandLine, HelpAndVersionNeedNoDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    for (const auto& [option, expected] :
         {std::pair{"--help", "Usage: morvane"}, std::pair{"--version", "morvane " MORVANE_VERSION "\n"}}) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MORVANE_PROGRAM), {QString::fromLatin1(option)});
        ASSERT_TRUE(program.waitForFinished(30000)) << option;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << option;
        EXPECT_EQ(program.exitCode(), 0) << option;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(expected)) << option;
        EXPECT_EQ(program.readAllStandardError(), QByteArray()) << option;
    }
}

}  // namespace
}  // namespace morvane
