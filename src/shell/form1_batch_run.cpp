#include "shell/form1.h"

#include "core/app_title.h"
#include "core/dialogs.h"
#include "core/event_pump.h"
#include "core/statements.h"
#include "filelist/list_paths.h"
#include "platform/web_browser.h"
#include "strip/path_utilities.h"
#include "strip/result_file.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <thread>

namespace morvane::shell {

namespace {

constexpr qint32 WaitPassLimit = 10'000'000;
constexpr double ClosingPauseSeconds = 1;
const QString IdleProgressText = QStringLiteral("Progress Bar");

// The bar's whole-number percentage for entry `counter` of `count`, exact in
// integers (in floating point 29 / 100 * 100 comes out below 29).
int progressPercent(qsizetype counter, qsizetype count)
{
    if (count <= 0)
        return 100;
    return int(std::clamp<qsizetype>(counter * 100 / count, 0, 100));
}

// The bar shows its text through a format in which "%p", "%v" and "%m" stand
// for numbers; a word joiner after every "%" keeps a file name as it is.
QString progressFormat(const QString& text)
{
    QString format = text;
    return format.replace(QLatin1Char('%'), QStringLiteral("%\u2060"));
}

// The wait for the control's document, one pass at a time. During the first
// moments of a load a pass asks again at once, so that a quick load is
// picked up without delay; after that it sleeps until an event arrives (the
// control wakes the event loop when its load ends), so that the loading
// thread has the processor. A tick every millisecond ends such a sleep too,
// so that the pass limit bounds a load that never ends (to about three hours).
class DocumentWait {
public:
    DocumentWait() { tick_.start(1); }

    void begin() { sinceNavigate_.start(); }

    void pass()
    {
        constexpr qint64 AskingNanoseconds = 200'000;
        if (sinceNavigate_.nsecsElapsed() < AskingNanoseconds) {
            core::ProcessPendingEvents();
            std::this_thread::yield();
        } else {
            core::WaitForEvents();
        }
    }

private:
    QTimer tick_;
    QElapsedTimer sinceNavigate_;
};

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
        core::ProcessPendingEvents();
        bar_->setUpdatesEnabled(false);
    }

private:
    QProgressBar* bar_;
    QElapsedTimer sinceFrame_;
};

}  // namespace

void Form1::PushButton2_Click()
{
    // A second press while a run goes on would start a second run inside the
    // first one's event processing; it is ignored instead.
    if (runInProgress_)
        return;
    const QScopedValueRollback running(runInProgress_, true);

    core::Dialogs& dialogs = *services_.dialogs;
    const auto showMessage = [&](const QString& text) {
        dialogs.messageBox(text, core::AppTitle(), core::MessageButtons::Ok, core::MessageIcon::None);
    };
    core::Statements s(dialogs, QStringLiteral("in Brellix2021/08/31.Form1.PushButton2_Click "));
    const QAbstractItemModel& list = *ListView1->model();

    if (s.test(100, [&] { return filelist::PathCount(list) == 0; })) {
        s(170, [&] { showMessage(QStringLiteral("No files added.")); });
        return;
    }
    if (s.test(102, [&] { return !strip::IsFolder(Text1->text()); })) {
        s(168, [&] { showMessage(QStringLiteral("Folder does not exist. Please select another folder.")); });
        return;
    }

    {
        BarFrames barFrames(ProgressBar1);
        DocumentWait documentWait;
        qsizetype fileCount = 0;
        s(104, [&] { fileCount = filelist::PathCount(list); });
        for (qsizetype fileCounter = 1; fileCounter <= fileCount; ++fileCounter) {
            // Entries removed by the user during the run are not converted.
            if (fileCounter > filelist::PathCount(list))
                break;
            QString inputPath;
            s(106, [&] { inputPath = filelist::PathAt(list, fileCounter); });
            s(108, [&] { ProgressBar1->setValue(progressPercent(fileCounter, filelist::PathCount(list))); });
            s(110, [&] {
                ProgressBar1->setFormat(progressFormat(QStringLiteral("Processing: ") + strip::GetFileName(inputPath)));
            });
            s(112, [&] { barFrames.processEvents(); });
            s(114, [&] { setMousePointer(PointerHourglass); });
            s(116, [&] { WebBrowser1->Navigate(inputPath); });
            qint32 waitCounter = 0;
            s(118, [&] {
                waitCounter = 0;
                documentWait.begin();
            });
            while (s.test(120, [&] {
                return WebBrowser1->ReadyState() != platform::WebBrowser::ReadyStateComplete &&
                       waitCounter < WaitPassLimit;
            })) {
                s(122, [&] { documentWait.pass(); });
                s(124, [&] { ++waitCounter; });
                s(126, [&] { setMousePointer(PointerHourglass); });
            }
            s(130, [&] { setMousePointer(PointerHourglass); });
            // A document that could not be loaded is reported once and gets no
            // result file: there is no text of its own to write.
            const std::optional<QString> bodyText = s.value(132, [&] { return WebBrowser1->BodyInnerText(); });
            if (!bodyText)
                continue;
            s(134, [&] { setMousePointer(PointerHourglass); });
            QString resultName;
            s(138, [&] { resultName = strip::GetFileName(inputPath); });
            s(150, [&] { resultName = strip::resultFileName(resultName); });
            QString resultPath;
            s(152, [&] { resultPath = Text1->text() + QLatin1Char('/') + resultName; });
            s(154, [&] { strip::WriteTextFile(*bodyText, resultPath); });
        }
    }  // from here the bar is painted at once again: the pause shows the last file
    s(158, [&] { strip::Pause(ClosingPauseSeconds); });
    s(160, [&] { setMousePointer(PointerDefault); });
    s(162, [&] { ProgressBar1->setValue(0); });
    s(164, [&] { ProgressBar1->setFormat(IdleProgressText); });
    s(166, [&] { showMessage(QStringLiteral("Done.")); });
}

}  // namespace morvane::shell
