#include "shell/main_window.h"

#include "shell/file_list_view.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "core/error_locations.h"
#include "core/event_pump.h"
#include "core/statements.h"
#include "filelist/list_paths.h"
#include "strip/output_folder.h"
#include "strip/page_renderer.h"
#include "strip/path_utilities.h"
#include "strip/result_file.h"
#include "strip/result_names.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace morvane::shell {

namespace {

constexpr double ClosingPauseSeconds = 1;

// The bar's whole-number percentage with `done` entries of `count` begun,
// exact in integers (in floating point 29 / 100 * 100 comes out below 29).
int progressPercent(qsizetype done, qsizetype count)
{
    if (count <= 0)
        return 100;
    return int(std::clamp<qsizetype>(done * 100 / count, 0, 100));
}

// The bar shows its text through a format in which "%p", "%v" and "%m" stand
// for numbers; a word joiner after every "%" keeps a file name as it is.
QString progressFormat(const QString& text)
{
    QString format = text;
    return format.replace(QLatin1Char('%'), QStringLiteral("%\u2060"));
}

// Painting the bar costs far more than converting a small page, so while a
// run goes on the bar is painted at most once a frame; its value and text
// are still set for every file. The bar is painted at once again when this
// ends.
class BarFrames {
public:
    explicit BarFrames(QProgressBar* bar) : bar_(bar) { bar_->setUpdatesEnabled(false); }
    ~BarFrames() { bar_->setUpdatesEnabled(true); }
    BarFrames(const BarFrames&) = delete;
    BarFrames& operator=(const BarFrames&) = delete;

    // Lets the window process its events; the bar is repainted when a frame
    // is due.
    void processEvents()
    {
        constexpr qint64 FrameMilliseconds = 40;
        const bool frameDue = !sinceFrame_.isValid() || sinceFrame_.elapsed() >= FrameMilliseconds;
        if (frameDue) {
            bar_->setUpdatesEnabled(true);  // schedules the repaint
            sinceFrame_.start();
        }
        core::processPendingEvents();
        bar_->setUpdatesEnabled(false);
    }

private:
    QProgressBar* bar_;
    QElapsedTimer sinceFrame_;
};

// The paths of up to `length` entries from row `first` on, in order: the
// files the run converts next unless the list changes meanwhile.
QStringList nextPaths(const QAbstractItemModel& list, qsizetype first, qsizetype length)
{
    QStringList paths;
    const qsizetype end = std::min(filelist::pathCount(list), first + length);
    for (qsizetype row = first; row < end; ++row)
        paths.append(filelist::pathAt(list, row));
    return paths;
}

// The one report of a run whose output folder can take no more files.
QString outputFolderLostReport(const QString& folder, const QString& reason, qsizetype notConverted)
{
    const QString count = notConverted == 1 ? MainWindow::tr("1 file was not converted.")
                                            : MainWindow::tr("%1 files were not converted.").arg(notConverted);
    return MainWindow::tr("The output folder \"%1\" cannot be written (%2): %3").arg(folder, reason, count);
}

}  // namespace

void MainWindow::startStripping()
{
    // A second press while a run goes on would start a second run inside the
    // first one's event processing; it is ignored instead.
    if (m_runInProgress)
        return;
    const QScopedValueRollback running(m_runInProgress, true);

    core::Dialogs& dialogs = *m_services.dialogs;
    const auto showMessage = [&](const QString& text) {
        dialogs.messageBox(text, core::appTitle(), core::MessageButtons::Ok, core::MessageIcon::None);
    };
    core::Statements s(dialogs, core::errorLocationText(core::ErrorLocation::StartStripping));
    const QAbstractItemModel& list = *m_fileList->model();

    if (filelist::pathCount(list) == 0) {
        showMessage(tr("No files added."));
        return;
    }
    if (!strip::isFolder(m_outputFolderBox->text())) {
        showMessage(tr("Folder does not exist. Please select another folder."));
        return;
    }

    {
        BarFrames barFrames(m_progressBar);
        // Within the run a result name is never given twice; results of
        // earlier runs are replaced.
        strip::ResultNames resultNames;
        const qsizetype fileCount = filelist::pathCount(list);
        for (qsizetype row = 0; row < fileCount; ++row) {
            // Entries removed by the user during the run are not converted.
            if (row >= filelist::pathCount(list))
                break;
            const QString inputPath = filelist::pathAt(list, row);
            m_progressBar->setValue(progressPercent(row + 1, filelist::pathCount(list)));
            m_progressBar->setFormat(progressFormat(tr("Processing: ") + strip::fileNameOf(inputPath)));
            barFrames.processEvents();
            if (m_closed)
                break;
            setPointer(Pointer::Busy);
            m_renderer->render(inputPath);
            m_renderer->readAhead(nextPaths(list, row + 1, m_renderer->readAheadLength()));
            // The window goes on while the page renders; the renderer's
            // finished signal wakes the wait.
            while (!m_renderer->isFinished() && !m_closed) {
                core::waitForEvents();
                setPointer(Pointer::Busy);
            }
            // Closed while the page rendered: nothing more is written.
            if (m_closed)
                break;
            setPointer(Pointer::Busy);
            // A page that could not be loaded is reported once and gets no
            // result file: there is no text of its own to write.
            const std::optional<QString> bodyText = s.value(132, [&] { return m_renderer->text(); });
            if (!bodyText)
                continue;
            const QString outputFolder = m_outputFolderBox->text();
            const QString resultPath = outputFolder + QLatin1Char('/') + resultNames.next(strip::fileNameOf(inputPath));
            bool outputFolderLost = false;
            s(154, [&] {
                try {
                    strip::writeTextFile(*bodyText, resultPath);
                } catch (const strip::WriteFailure& failure) {
                    // An output that can take no more files (full, read-only,
                    // gone) is reported once for the rest of the run, not
                    // once per file.
                    const QString fault = strip::outputCanTakeNoMore(failure.error())
                                              ? failure.reason()
                                              : strip::outputFolderFault(QFile::encodeName(outputFolder));
                    if (fault.isEmpty())
                        throw;
                    outputFolderLost = true;
                    throw core::Failure(outputFolderLostReport(outputFolder, fault, filelist::pathCount(list) - row));
                }
            });
            if (outputFolderLost)
                break;
        }
        // Nothing rendered ahead is read any more.
        m_renderer->readAhead({});
    }  // from here the bar is painted at once again: the pause shows the last file
    if (m_closed)
        return;
    strip::pauseFor(ClosingPauseSeconds);
    if (m_closed)
        return;
    setPointer(Pointer::Default);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(tr("Progress Bar"));
    showMessage(tr("Done."));
}

}  // namespace morvane::shell
