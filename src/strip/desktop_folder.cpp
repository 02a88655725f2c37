#include "strip/desktop_folder.h"

#include "core/statements.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace morvane::strip {

QString DesktopFolderFrom(const QString& desktopPath)
{
    if (desktopPath.isEmpty())
        throw core::Failure(QCoreApplication::translate("DesktopFolder", "The desktop folder cannot be determined."));
    QString folder = desktopPath;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString DefaultDesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Servers and minimal desktops have no desktop folder; the home folder
    // takes its place, so that a first run has a folder to write into.
    if (!desktop.isEmpty() && !QFileInfo(desktop).isDir())
        return strip::DesktopFolderFrom(QDir::homePath());
    return strip::DesktopFolderFrom(desktop);
}

}  // namespace morvane::strip
