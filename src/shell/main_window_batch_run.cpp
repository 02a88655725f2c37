#include "shell/main_window.h"

#include "shell/batch_run.h"
#include "shell/file_list_view.h"

#include "core/app_title.h"
#include "core/count_text.h"
#include "core/dialogs.h"
#include "core/error_locations.h"
#include "core/file_names.h"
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
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <optional>

namespace morvane::shell {

namespace {

constexpr std::chrono::milliseconds ClosingPause{1000};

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

// The one report of a run whose output can take no more files.
QString outputLostReport(const QString& folder, const QString& reason, qsizetype notConverted)
{
    const QString count = notConverted == 1
                              ? MainWindow::tr("1 file was not converted.")
                              : MainWindow::tr("%1 files were not converted.").arg(core::countText(notConverted));
    return MainWindow::tr("The output folder \"%1\" cannot be written (%2): %3").arg(folder, reason, count);
}

}  // namespace

bool MainWindow::isStripping() const
{
    return m_run && !m_closed;
}

void MainWindow::startStripping()
{
    // A second press while a run goes on would start a second run beside the
    // first one; it is ignored instead.
    if (m_run)
        return;
    core::Dialogs& dialogs = *m_services.dialogs;
    const QAbstractItemModel& list = *m_fileList->model();
    if (filelist::pathCount(list) == 0) {
        showMessage(tr("No files added."));
        return;
    }
    if (!strip::isFolder(m_outputFolderBox->text())) {
        showMessage(tr("Folder does not exist. Please select another folder."));
        return;
    }
    m_run = std::make_unique<BatchRun>(dialogs, filelist::pathCount(list));
    m_progressBar->setUpdatesEnabled(false);
    beginFile();
}

bool MainWindow::runGoesOn()
{
    if (m_run && m_closed) {
        // Closed: nothing more is written, and nothing rendered ahead is
        // read any more.
        m_renderer->readAhead({});
        m_progressBar->setUpdatesEnabled(true);
        m_run.reset();
    }
    return m_run != nullptr;
}

void MainWindow::beginFile()
{
    const QAbstractItemModel& list = *m_fileList->model();
    // Entries removed by the user during the run are not converted.
    if (m_run->row >= m_run->fileCount || m_run->row >= filelist::pathCount(list)) {
        endFiles();
        return;
    }
    m_run->inputPath = filelist::pathAt(list, m_run->row);
    m_progressBar->setValue(progressPercent(m_run->row + 1, filelist::pathCount(list)));
    m_progressBar->setFormat(progressFormat(tr("Processing: ") + strip::fileNameOf(m_run->inputPath)));
    constexpr qint64 FrameMilliseconds = 40;
    if (!m_run->sinceFrame.isValid() || m_run->sinceFrame.elapsed() >= FrameMilliseconds) {
        m_progressBar->setUpdatesEnabled(true);
        m_progressBar->repaint();
        m_progressBar->setUpdatesEnabled(false);
        m_run->sinceFrame.start();
    }
    setPointer(Pointer::Busy);
    // The events now pending go first: what the user did meanwhile counts
    // before this file is rendered.
    QTimer::singleShot(0, this, [this] { runGuarded([&] { renderFile(); }); });
}

void MainWindow::renderFile()
{
    if (!runGoesOn())
        return;
    setPointer(Pointer::Busy);
    m_run->awaitingPage = true;
    m_renderer->render(m_run->inputPath);
    m_renderer->readAhead(nextPaths(*m_fileList->model(), m_run->row + 1, m_renderer->readAheadLength()));
}

void MainWindow::writeRenderedFile()
{
    if (!runGoesOn() || !m_run->awaitingPage)
        return;
    m_run->awaitingPage = false;
    setPointer(Pointer::Busy);
    core::Statements& s = m_run->steps;
    // A page that could not be loaded is reported once and gets no result
    // file: there is no text of its own to write.
    const std::optional<QString> bodyText = s.value(132, [&] { return m_renderer->text(); });
    if (!runGoesOn())
        return;
    bool outputLost = false;
    if (bodyText) {
        const QString outputFolder = m_outputFolderBox->text();
        const QString resultPath =
            strip::pathIn(outputFolder, m_run->resultNames.next(strip::fileNameOf(m_run->inputPath)));
        s(154, [&] {
            try {
                strip::writeTextFile(*bodyText, resultPath);
            } catch (const strip::WriteFailure& failure) {
                // An output that can take no more files (full, read-only,
                // gone) is reported once for the rest of the run, not once
                // per file.
                const QString fault = strip::outputCanTakeNoMore(failure.error())
                                          ? failure.reason()
                                          : strip::outputFolderFault(core::fileNameBytes(outputFolder));
                if (fault.isEmpty())
                    throw;
                outputLost = true;
                throw core::Failure(
                    outputLostReport(outputFolder, fault, filelist::pathCount(*m_fileList->model()) - m_run->row));
            }
        });
        if (!runGoesOn())
            return;
    }
    if (outputLost) {
        endFiles();
        return;
    }
    ++m_run->row;
    beginFile();
}

void MainWindow::endFiles()
{
    m_renderer->readAhead({});
    // The bar is painted at once again: the pause shows the last file.
    m_progressBar->setUpdatesEnabled(true);
    QTimer::singleShot(ClosingPause, Qt::PreciseTimer, this, [this] { runGuarded([&] { endStripping(); }); });
}

void MainWindow::endStripping()
{
    if (!runGoesOn())
        return;
    setPointer(Pointer::Default);
    m_progressBar->setValue(0);
    m_progressBar->setFormat(tr("Progress Bar"));
    showMessage(tr("Done."));
    m_run.reset();
}

void MainWindow::showMessage(const QString& text)
{
    m_services.dialogs->messageBox(text, core::appTitle(), core::MessageButtons::Ok, core::MessageIcon::None);
}

}  // namespace morvane::shell
