#include "platform/desktop_services.h"
#include "platform/qt_dialogs.h"
#include "shell/main_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    morvane::platform::QtDialogs dialogs;
    morvane::platform::DesktopLauncher launcher;
    morvane::platform::SystemRandom random;
    morvane::shell::MainWindow window({&dialogs, &launcher, &random, QCoreApplication::applicationDirPath(), {}});
    dialogs.setOwner(&window);

    window.start();
    window.show();
    return app.exec();
}
