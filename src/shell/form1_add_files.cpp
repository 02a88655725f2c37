#include "shell/form1.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "core/statements.h"
#include "filelist/add_files_dialog.h"
#include "filelist/list_paths.h"

#include <QTreeWidget>

namespace morvane::shell {

namespace {

const QString AddFilesTitle = QStringLiteral("Load List(s) - Hold Ctrl to select multiple list files");
// "All Files" is "*" here: a name need not hold a "." on Linux.
const QString AddFilesFilters = QStringLiteral("HTML Files (*.htm *.html);;All Files (*)");

}  // namespace

void Form1::PushButton4_Click()
{
    core::Statements s(*services_.dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton4_Click "));
    QAbstractItemModel& list = *ListView1->model();

    // The dialog always allows a multiple selection (the flags of statement
    // 106) and never raises an error on cancel: cancelling gives "".
    QString fileName;
    QString title;
    QString filters;
    s(104, [&] { fileName.clear(); });
    s(108, [&] { title = AddFilesTitle; });
    s(110, [&] { filters = AddFilesFilters; });
    bool tooManyFiles = false;
    s(112, [&] {
        try {
            fileName = filelist::ShowOpenFilesDialog(*services_.dialogs, title, filters);
        } catch (const filelist::PickedFilesTooLong&) {
            tooManyFiles = true;
        }
    });
    if (tooManyFiles) {
        services_.dialogs->messageBox(QStringLiteral("You've selected too many files to add.\r\r"
                                                     "Please try adding via the \"Add All\" button."),
                                      core::AppTitle(), core::MessageButtons::Ok, core::MessageIcon::None);
        return;
    }

    if (!s.test(114, [&] { return fileName.isEmpty(); })) {
        QStringList parts;
        s(116, [&] { parts = fileName.split(QChar(0), Qt::KeepEmptyParts); });
        s(118, [&] { setMousePointer(PointerHourglass); });
        const qsizetype highestIndex = parts.size() - 1;
        if (s.test(120, [&] { return highestIndex == 0; })) {
            QString path;
            s(122, [&] { path = parts.at(0); });
            s(124, [&] { filelist::AppendPath(list, path); });
        } else if (s.test(126, [&] { return highestIndex >= 1; })) {
            qsizetype first = 1;
            qsizetype last = 0;
            s(128, [&] { first = 1; });
            s(130, [&] { last = highestIndex; });
            for (qsizetype i = first; i <= last; ++i) {
                QString path;
                s(138, [&] { path = parts.at(0) + QLatin1Char('/') + parts.at(i); });
                s(140, [&] { path = filelist::CollapseDoubleBackslashes(path); });
                s(142, [&] { filelist::AppendPath(list, path); });
            }
        }
    }
    s(150, [&] { setMousePointer(PointerDefault); });
}

}  // namespace morvane::shell
