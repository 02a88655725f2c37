#include "shell/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // FIXME: real dialogs, launcher and random source.
    morvane::shell::Form1 window({});
    window.Form_Load();
    window.show();
    return app.exec();
}
