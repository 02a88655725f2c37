#pragma once
// The result file names of one run, shared by the window's batch run and the
// command-line tool.

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace morvane::strip {

// The result file name of each input file name of one run, in list order
// (resultFileName). A name already given to an earlier entry of the run gets
// " (2)", " (3)"... before ".txt", the way file managers name copies, so two
// inputs never write one result; results of earlier runs are not looked at.
// Names are file-system bytes: a name that is not valid UTF-8 keeps its bytes.
QList<QByteArray> resultFileNames(const QList<QByteArray>& inputFileNames);

// The same for names held as text (QFile::encodeName and decodeName).
QStringList resultFileNames(const QStringList& inputFileNames);

}  // namespace morvane::strip
