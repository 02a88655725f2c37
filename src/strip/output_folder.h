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

}  // namespace morvane::strip
