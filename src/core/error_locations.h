#pragma once
// Where the "Application Error" report says a failure happened. Users quote
// these names when they send a screenshot of a report, so they stay exactly
// as they have always read, whatever the code behind them is called now.

#include <QString>

namespace morvane::core {

enum class ErrorLocation {
    Startup,
    AddFiles,
    AddFolderTree,
    LoadSamples,
    ChooseOutputFolder,
    StartStripping,
    FolderWalk,
};

// The location as the report prints it, ending in a space.
QString errorLocationText(ErrorLocation location);

}  // namespace morvane::core
