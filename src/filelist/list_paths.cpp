#include "filelist/list_paths.h"

#include <QAbstractItemModel>
#include <QCoreApplication>

#include <stdexcept>

namespace morvane::filelist {

void appendPath(QAbstractItemModel& list, const QString& path)
{
    if (list.columnCount() == 0)
        list.insertColumn(0);
    const int row = list.rowCount();
    if (!list.insertRow(row) || !list.setData(list.index(row, 0), path))
        throw std::runtime_error(
            QCoreApplication::translate("FileList", "The file list cannot take another entry.").toStdString());
}

void appendFoundPaths(QAbstractItemModel& list, const QStringList& paths)
{
    for (const QString& path : paths)
        appendPath(list, collapseDoubledSeparators(path));
}

qsizetype pathCount(const QAbstractItemModel& list)
{
    return list.rowCount();
}

QString pathAt(const QAbstractItemModel& list, qsizetype row)
{
    if (row < 0 || row >= list.rowCount())
        throw std::out_of_range("There is no entry at that position of the file list.");
    return list.index(int(row), 0).data().toString();
}

bool isListed(const QAbstractItemModel& list, const QString& path)
{
    const int count = list.rowCount();
    for (int row = 0; row < count; ++row) {
        if (list.index(row, 0).data().toString() == path)
            return true;
    }
    return false;
}

QString collapseDoubledSeparators(const QString& path)
{
    const QChar separator = QLatin1Char('/');
    QString collapsed;
    collapsed.reserve(path.size());
    qsizetype i = 0;
    if (path.startsWith(separator)) {
        while (i < path.size() && path[i] == separator)
            ++i;
        collapsed += separator;
    }
    while (i < path.size()) {
        collapsed += path[i];
        // A pair of separators gives one; the scan goes on after the pair.
        if (path[i] == separator && i + 1 < path.size() && path[i + 1] == separator)
            ++i;
        ++i;
    }
    return collapsed;
}

}  // namespace morvane::filelist
