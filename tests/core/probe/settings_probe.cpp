// Reads one setting in a process of its own and prints it as hex of its UTF-8
// bytes, so a test can see what really reached the settings file.
#include "core/settings_store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString value = morvane::core::readSetting(QString::fromUtf8(argv[1]), QStringLiteral("<missing>"));
    std::fputs(value.toUtf8().toHex().constData(), stdout);
    return 0;
}
