#pragma once
// The files of one folder, as the ways of adding a folder's files see them.

#include <QString>
#include <QStringList>

#include <vector>

namespace morvane::intake {

struct FoundFile {
    QString name;  // bare name, no folder part
    // A dot-file reached directly (not through a link) that its owner may
    // write: hidden, and not protected against change.
    bool plainHidden = false;
};

// The regular files directly in `folder` (with or without a trailing "/")
// whose names match `pattern` and that can be opened for reading, in name
// order (intake/name_order.h), hidden files included. A symbolic link to such a
// file counts as a file. Names that are not valid UTF-8 are left out, since
// no path built from them would find the file again. A folder that is
// missing or cannot be read has no files; other failures throw.
std::vector<FoundFile> listFoundFiles(const QString& folder, const QString& pattern);

// The full paths of the files of `folder` that adding a folder takes: those
// of listFoundFiles less names starting with "~" and plain hidden files.
QStringList filesToAdd(const QString& folder, const QString& pattern);

// `folder` without a trailing "/" (the root stays "/"): the form in which
// folders are kept.
QString folderPath(QString folder);

}  // namespace morvane::intake
