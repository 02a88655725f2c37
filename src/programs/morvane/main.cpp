#include "platform/desktop_services.h"
#include "platform/qt_dialogs.h"
#include "shell/form1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);

    morvane::platform::QtDialogs dialogs;
    morvane::platform::DesktopLauncher launcher;
    morvane::platform::SystemRandom random;
    morvane::shell::Form1 window({&dialogs, &launcher, &random, QCoreApplication::applicationDirPath(), {}});
    dialogs.setOwner(&window);

    window.Form_Load();
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
