#pragma once
// Whether an output folder can take result files at all, shared by the
// window's batch run and the command-line tool.

#include <QByteArray>
#include <QString>

namespace morvane::strip {

// Why no result file can be written into `folder` at all (it is gone, is not
// a folder, or may not be written), "" when it can be. A run that meets this
// ends with one report instead of one per remaining file.
QString outputFolderFault(const QByteArray& folder);

// Whether a result that failed with the system error `error` (errno) says
// that the output can take no more files, whichever comes next, rather than
// that this one file failed. A run that meets it ends with one report.
bool outputCanTakeNoMore(int error);

}  // namespace morvane::strip
