#include "test_application.h"

#include <QApplication>
#include <QFile>
#include <QSettings>

namespace morvane::testing {

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "morvane-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics may already be gone, and
    // destroying the application after them crashes.
    new QApplication(argc, argv);
}

void ClearSettings()
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Vantrel"));
    settings.clear();
    settings.sync();
}

}  // namespace morvane::testing
