#pragma once
// Walking folder trees and listing the files in them.

#include <QString>
#include <QStringList>

namespace morvane::core {
class Dialogs;
}  // namespace morvane::core

namespace morvane::intake {

class Directory;

// Extends `folders` (paths without a trailing "/", the root "/") in place,
// breadth-first, with their sub-folders (all levels when `recurse`), leaving
// out folders that cannot or should not be walked. Reports unexpected
// failures through `dialogs`.
void addSubFolders(QStringList& folders, bool recurse, core::Dialogs& dialogs);

// The same over any directory (tests give folders Linux cannot make).
void addSubFolders(QStringList& folders, bool recurse, core::Dialogs& dialogs, Directory& directory);

// The folders of the whole tree at `root`, as adding a folder walks them:
// `root` first (without a trailing "/"), then those below it, breadth-first
// (addSubFolders).
QStringList treeFolders(const QString& root, core::Dialogs& dialogs);

// The names (no folder part) of the files directly in `folder` whose names
// match the wildcard `pattern`, hidden files included, folders never, and only
// those that can be opened.
QStringList matchingFileNames(const QString& folder, const QString& pattern);

// True when `path` names a file (not a folder) that can be opened.
bool isReadableFile(const QString& path);

// True when `name` holds a character the walk refuses.
bool hasRefusedCharacter(const QString& name);

}  // namespace morvane::intake
