#include "command_line.h"
#include "platform/desktop_services.h"
#include "platform/qt_dialogs.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    // Before QApplication: these need no display.
    if (morvane::program::answerInformationOptions(argc, argv))
        return 0;
    QApplication app(argc, argv);
    const morvane::program::StartPaths start = morvane::program::startPaths(app.arguments(), QDir::currentPath());
    if (!start.error.isEmpty()) {
        std::fprintf(stderr, "morvane: %s\nTry 'morvane --help' for more information.\n", qPrintable(start.error));
        return 2;
    }

    morvane::platform::QtDialogs dialogs;
    morvane::platform::DesktopLauncher launcher;
    morvane::platform::SystemRandom random;
    morvane::shell::MainWindow window(
        {&dialogs, &launcher, &random, morvane::program::companionFolder(QCoreApplication::applicationDirPath()), {}});
    dialogs.setOwner(&window);

    window.start();
    window.show();
    window.addDroppedPaths(start.paths);  // as a drop of them: files as given, folders walked
    const int status = app.exec();
    // The window is closed and its run ended: the process ends now, without
    // waiting for pages still being rendered ahead that nobody will read.
    // Every setting was saved when it changed; nothing else is left to write.
    std::fflush(nullptr);
    std::_Exit(status);
}
