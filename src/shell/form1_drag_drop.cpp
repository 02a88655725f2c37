#include "shell/form1.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "filelist/list_paths.h"
#include "intake/file_attributes.h"
#include "intake/file_listing.h"
#include "intake/folder_walk.h"

#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <exception>

namespace morvane::shell {

namespace {

// The local paths a drag offers (its text/uri-list), in the source's order.
QStringList droppedPaths(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

// A path whose attributes cannot be read (gone since the drag began) counts
// as a file: it is listed as given, like any dropped file.
bool isDroppedFolder(const QString& path)
{
    try {
        return (intake::FileAttributes(path) & intake::AttributeDirectory) != 0;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool Form1::ListView1_OLEDragOver(const QMimeData* data)
{
    return !droppedPaths(data).isEmpty();
}

void Form1::ListView1_OLEDragDrop(const QMimeData* data)
{
    QAbstractItemModel& list = *ListView1->model();
    for (const QString& dropped : droppedPaths(data)) {
        if (!isDroppedFolder(dropped)) {
            filelist::AppendPath(list, dropped);
            continue;
        }
        // A folder gives the files of its whole tree, its own first.
        QStringList folders{intake::FolderEntry(dropped)};
        intake::GetSubDirectories2016(folders, true, *services_.dialogs);
        for (const QString& folder : std::as_const(folders)) {
            QStringList paths;
            try {
                paths = intake::FilesToAdd(folder.chopped(1), QStringLiteral("*.*"));
            } catch (const std::exception& failure) {
                services_.dialogs->messageBox(QStringLiteral("The files of %1 could not be listed.\r\n%2")
                                                  .arg(folder.chopped(1), QString::fromUtf8(failure.what())),
                                              core::AppTitle(), core::MessageButtons::Ok, core::MessageIcon::Warning);
            }
            for (const QString& path : std::as_const(paths))
                filelist::AppendPath(list, filelist::CollapseDoubleBackslashes(path));
        }
    }
}

}  // namespace morvane::shell
