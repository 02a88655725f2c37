#include "strip/desktop_folder.h"

#include "core/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace morvane::strip {

QString desktopFolderFrom(const QString& desktopPath)
{
    if (desktopPath.isEmpty())
        throw core::Failure(QCoreApplication::translate("DesktopFolder", "The desktop folder cannot be determined."));
    QString folder = desktopPath;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString defaultDesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Servers and minimal desktops have no desktop folder; the home folder
    // takes its place, so that a first run has a folder to write into.
    if (!desktop.isEmpty() && !QFileInfo(desktop).isDir())
        return strip::desktopFolderFrom(QDir::homePath());
    return strip::desktopFolderFrom(desktop);
}

}  // namespace morvane::strip
