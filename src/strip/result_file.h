#pragma once
// Writing result files, shared by the window's batch run and the command-line tool.

#include "strip/replacing_file.h"

#include <QByteArray>
#include <QString>

namespace morvane::strip {

// The result file's name for an input file name: everything after the last
// "." (and that ".") replaced by ".txt"; a name without a "." gets ".txt"
// appended.
QString resultFileName(const QString& inputFileName);
QByteArray resultFileName(const QByteArray& inputFileName);

// Writes `utf8` to `path` whole or not at all (ReplacingFile): an earlier
// file of that name is never truncated or left half-written, and nothing is
// left beside it, whatever ends the program. Throws WriteFailure with a
// message for the user when the file cannot be written.
void writeResultFile(const QByteArray& utf8, const QString& path);
// The same for a path held as file-system bytes (kept as they are, valid
// UTF-8 or not).
void writeResultFile(const QByteArray& utf8, const QByteArray& path);

// `text` as UTF-8 without byte-order mark, through writeResultFile.
void writeTextFile(const QString& text, const QString& path);

}  // namespace morvane::strip
