#include "strip/desktop_folder.h"

#include "core/statements.h"

#include <QStandardPaths>

namespace morvane::strip {

QString DesktopFolderFrom(const QString& desktopPath)
{
    if (desktopPath.isEmpty())
        throw core::Failure(QStringLiteral("The desktop folder cannot be determined."));
    QString folder = desktopPath;
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder + QLatin1Char('/');
}

QString GetDesktopFolder()
{
    return strip::DesktopFolderFrom(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

}  // namespace morvane::strip
