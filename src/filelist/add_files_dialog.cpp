#include "filelist/add_files_dialog.h"

#include "core/dialogs.h"

namespace morvane::filelist {
namespace {

constexpr QChar Separator = QLatin1Char('/');
constexpr QChar NameSeparator = QChar(0);

// The folder part of an absolute path: "/" for a file in the root.
QString folderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(Separator);
    return slash <= 0 ? QString(Separator) : path.left(slash);
}

bool isInside(const QString& path, const QString& folder)
{
    return folder == Separator
               ? path.startsWith(Separator)
               : path.startsWith(folder) && path.size() > folder.size() && path[folder.size()] == Separator;
}

// The deepest folder that holds every path (a dialog gives files of one
// folder; this also copes with one that does not).
QString commonFolder(const QStringList& paths)
{
    QString folder = folderOf(paths.first());
    for (const QString& path : paths) {
        while (!isInside(path, folder))
            folder = folderOf(folder);
    }
    return folder;
}

}  // namespace

QString PickedFilesResult(const QStringList& paths)
{
    QString result;
    if (paths.size() == 1) {
        result = paths.first();
    } else if (paths.size() > 1) {
        const QString folder = commonFolder(paths);
        const qsizetype nameStart = folder == Separator ? 1 : folder.size() + 1;
        result = folder;
        for (const QString& path : paths)
            result += NameSeparator + path.mid(nameStart);
    }
    if (result.size() + 1 > PickedFilesBufferLength)
        throw PickedFilesTooLong();
    return result;
}

QString ShowOpenFilesDialog(core::Dialogs& dialogs, const QString& title, const QString& filters)
{
    return PickedFilesResult(dialogs.openFiles(title, filters));
}

}  // namespace morvane::filelist
