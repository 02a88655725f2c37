// The window program's command line: the paths "Open With" hands over (the
// window adds them as a drop), its options, answered before any display is
// opened, and where the companion files are found.

#include "command_line.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(WindowCommandLine, TakesPathsLeavesQtItsOptionsAndRefusesUnknownOnes)
{
    using Action = program::CommandLine::Action;
    const struct {
        const char* name;
        QStringList arguments;
        Action action;
        QStringList paths;
        QString error;
    } rows[] = {
        {"nothing", {"morvane"}, Action::OpenWindow, {}, {}},
        {"absolute and relative",
         {"morvane", "/data/a.html", "pages/b.htm", "../c"},
         Action::OpenWindow,
         {"/data/a.html", "/home/u/pages/b.htm", "/home/c"},
         {}},
        {"a lone dash is a name", {"morvane", "-"}, Action::OpenWindow, {"/home/u/-"}, {}},
        {"after --",
         {"morvane", "--", "-odd.html", "--help"},
         Action::OpenWindow,
         {"/home/u/-odd.html", "/home/u/--help"},
         {}},
        {"Qt's options and their values",
         {"morvane", "-style", "fusion", "a.html", "--platform=xcb", "-reverse", "-qwindowtitle", "T", "b.html"},
         Action::OpenWindow,
         {"/home/u/a.html", "/home/u/b.html"},
         {}},
        {"help", {"morvane", "a.html", "--help"}, Action::Help, {}, {}},
        {"help, short", {"morvane", "-h", "--bogus"}, Action::Help, {}, {}},
        {"version", {"morvane", "--version"}, Action::Version, {}, {}},
        {"unknown option",
         {"morvane", "a.html", "--frobnicate"},
         Action::UsageError,
         {},
         "unknown option --frobnicate"},
        {"unknown short option", {"morvane", "-x"}, Action::UsageError, {}, "unknown option -x"},
    };
    for (const auto& row : rows) {
        const program::CommandLine line = program::readCommandLine(row.arguments, "/home/u");
        EXPECT_EQ(line.action, row.action) << row.name;
        EXPECT_EQ(line.error, row.error) << row.name;
        if (row.action == Action::OpenWindow) {
            EXPECT_EQ(line.paths, row.paths) << row.name;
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

// The command line is answered without a display: no platform is set at all.
TEST(WindowCommandLine, IsAnsweredWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    const struct {
        const char* option;
        int exitCode;
        QByteArray output;  // how standard output begins
        QByteArray errors;
    } rows[] = {
        {"--help", 0, "Usage: morvane", ""},
        {"-h", 0, "Usage: morvane", ""},
        {"--version", 0, "morvane " MORVANE_VERSION "\n", ""},
        {"--bogus", 2, "", "morvane: unknown option --bogus\nTry 'morvane --help' for more information.\n"},
    };
    for (const auto& row : rows) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MORVANE_PROGRAM), {QString::fromLatin1(row.option)});
        ASSERT_TRUE(program.waitForFinished(30000)) << row.option;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << row.option;
        EXPECT_EQ(program.exitCode(), row.exitCode) << row.option;
        EXPECT_TRUE(program.readAllStandardOutput().startsWith(row.output)) << row.option;
        EXPECT_EQ(program.readAllStandardError(), row.errors) << row.option;
    }
}

// Both programs take -h for --help.
TEST(CommandLines, DashHIsHelp)
{
    for (const char* tool : {MORVANE_PROGRAM, MORVANE_TEXT_PROGRAM}) {
        QByteArray outputs[2];
        for (int i = 0; i < 2; ++i) {
            QProcess program;
            program.start(QString::fromLocal8Bit(tool), {i == 0 ? QStringLiteral("--help") : QStringLiteral("-h")});
            ASSERT_TRUE(program.waitForFinished(30000)) << tool;
            EXPECT_EQ(program.exitCode(), 0) << tool;
            outputs[i] = program.readAllStandardOutput();
        }
        EXPECT_TRUE(outputs[0].startsWith("Usage: ")) << tool;
        EXPECT_EQ(outputs[1], outputs[0]) << tool;
    }
}

}  // namespace
}  // namespace morvane
