#pragma once
// The state of one batch run of the main window, from the press of "Start
// Stripping Tags" to "Done.". The run is driven by events: each file is
// begun, handed to the page renderer, and written when the renderer says it
// is finished; between these steps the window's own event loop runs, so the
// window repaints and the user can act (even close it).

#include "core/dialogs.h"
#include "core/error_locations.h"
#include "core/statements.h"
#include "strip/result_names.h"

#include <QElapsedTimer>
#include <QString>

namespace morvane::shell {

struct BatchRun {
    BatchRun(core::Dialogs& dialogs, qsizetype fileCount)
        : steps(dialogs, core::errorLocationText(core::ErrorLocation::StartStripping)), fileCount(fileCount)
    {
    }

    // The run's steps that can fail, reported under the run's location.
    core::Statements steps;
    // Within the run a result name is never given twice; results of earlier
    // runs are replaced.
    strip::ResultNames resultNames;
    const qsizetype fileCount;  // taken once, when the run starts
    qsizetype row = 0;          // the entry being converted
    QString inputPath;          // its path, read when it was begun
    bool awaitingPage = false;  // between render() and the renderer's finished
    // Painting the bar costs far more than converting a small page, so while
    // the run goes on the bar is painted at most once a frame; its value and
    // text are still set for every file.
    QElapsedTimer sinceFrame;
};

}  // namespace morvane::shell
