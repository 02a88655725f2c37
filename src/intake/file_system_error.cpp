#include "intake/file_system_error.h"

#include <QCoreApplication>

#include <cstring>

namespace morvane::intake {

void throwFileSystemError(int error, const char* message, const QString& path)
{
    // One arg() call, so a "%2" in a folder name is never taken for the reason.
    const QString what =
        QCoreApplication::translate("FileSystemError", message).arg(path, QString::fromLocal8Bit(std::strerror(error)));
    throw FileSystemError(error, what.toStdString());
}

}  // namespace morvane::intake
