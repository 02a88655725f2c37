#pragma once
// The file list's entries and the path repairs the adding handlers use.
//
// The list is read and filled through its item model (column 0, one row per
// entry, the entry's text is a path and nothing else), so these work on the
// window's list and on any model a test builds.

#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace morvane::filelist {

// Adds an entry with `path` as its text at the end of the list. No test of
// any kind: the same path may be listed any number of times.
void appendPath(QAbstractItemModel& list, const QString& path);

// Appends the files a folder gave, each path repaired
// (collapseDoubledSeparators), in order.
void appendFoundPaths(QAbstractItemModel& list, const QStringList& paths);

// Number of entries.
qsizetype pathCount(const QAbstractItemModel& list);

// Text of the entry at `row`, 0 to pathCount - 1, top to bottom.
QString pathAt(const QAbstractItemModel& list, qsizetype row);

// True when at least one entry's text equals `path` exactly (case-sensitive).
bool isListed(const QAbstractItemModel& list, const QString& path);

// Repairs doubled separators in a path joined from a folder and a name: each
// "//" becomes "/", scanning once from the left without overlap (so "///"
// becomes "//"), and a leading run of separators of any length becomes one
// "/" (Linux has no network prefix).
QString collapseDoubledSeparators(const QString& path);

}  // namespace morvane::filelist
