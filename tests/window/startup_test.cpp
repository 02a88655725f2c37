// The main window as it starts: its controls and texts, the start-up sequence
// with its failure reports, the skin, the hand pointer, the home-page draw
// and the output folder box.

#include "core/app_title.h"
#include "core/settings_store.h"
#include "shell/main_window.h"

#include "filelist/samples.h"
#include "modal_dialog.h"
#include "platform/qt_dialogs.h"
#include "scripted_dialogs.h"
#include "test_application.h"
#include "window_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace morvane {
namespace {

using shell::MainWindow;

// Folder given at build time from which putCompanion copies a named file when it is given no
// contents.
const QString Resources = QStringLiteral(MORVANE_RESOURCES_DIR);
// Fixed text that each start-up report carries just before its statement number; reportedLines
// finds it and reads the number that follows.
const QString StartupLocation = QStringLiteral("in Brellix2021/08/31.Form1.Form_Load at line ");

// Each test gets cleared settings, an empty temporary program folder, scripted dialogs and
// launcher, and a random source fixed at 50; start() builds the window over these services.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application must exist before any widget is made, and settings are cleared so a
        // folder or Snapshot record stored by an earlier test is not restored here.
        testing::EnsureApplication();
        testing::ClearSettings();
    }

    MainWindow& start()
    {
        // Each call builds a new window and the unique_ptr destroys the previous one, so a test
        // can start twice against the same settings and program folder. The lambda reads desktop
        // only when called, so a change made before start() is seen.
        form = std::make_unique<MainWindow>(
            shell::MainWindowServices{&dialogs, &launcher, &random, program.path(), [this] { return desktop; }});
        form->start();
        return *form;
    }

    // Creates the file at a path relative to the program folder. With contents it writes those
    // bytes; without, it copies the file of the same relative name from Resources. A failed ASSERT
    // here returns from this helper only, not from the test.
    void putCompanion(const QString& name, const QByteArray* contents = nullptr) const
    {
        const QString target = program.filePath(name);
        // Names such as "Samples/a.htm" or "x/o.cjs" carry a subfolder, which must exist before
        // the file can be written or copied.
        QDir().mkpath(QFileInfo(target).path());
        if (contents) {
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(*contents);
        } else {
            ASSERT_TRUE(QFile::copy(Resources + QLatin1Char('/') + name, target));
        }
    }

    // The statement numbers of the reports shown, in order.
    QList<int> reportedLines() const
    {
        QList<int> lines;
        for (const testing::ShownMessage& message : dialogs.messages) {
            const qsizetype at = message.text.indexOf(StartupLocation);
            // Every message shown counts, so any dialog that is not a start-up report fails here.
            EXPECT_GE(at, 0) << message.text.toStdString();
            EXPECT_EQ(message.title, QStringLiteral("Application Error"));
            // The number runs up to the first carriage return: a text holding the location
            // followed by "136\r\n..." gives 136. A piece that is not a number gives 0.
            lines.append(message.text.mid(at + StartupLocation.size()).section(QLatin1Char('\r'), 0, 0).toInt());
        }
        return lines;
    }

    // An absent key reads as "<missing>", so a test can tell it apart from a key stored with an
    // empty value.
    QString setting(const QString& key) const { return core::readSetting(key, QStringLiteral("<missing>")); }

    // Started, shown and the active window, so that it takes keyboard focus.
    MainWindow& showActive()
    {
        MainWindow& w = start();
        w.show();
        w.activateWindow();
        // Key clicks and focus changes reach the window only once it is active, so the tests that
        // press keys wait for this first.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    testing::ScriptedDialogs dialogs;
    testing::ScriptedLauncher launcher;
    // The value every draw returns unless a test changes it; 50 opens no page, and 7 opens the
    // home page.
    testing::FixedRandom random{50};
    QTemporaryDir program;
    // Returned to the window as the desktop folder; a test clears it to make the folder unknown.
    QString desktop = QStringLiteral("/home/tester/Desktop");
    std::unique_ptr<MainWindow> form;
};

// Converts twips at 15 per pixel with integer division, so remainders are dropped: 8040 x 5685
// gives 536 x 379, and 2535 gives 169.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

TEST_F(Startup, ControlsSitAtTheirPlacesWithTheirCaptions)
{
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    EXPECT_EQ(w.size(), QSize(536, 379));  // 8040 x 5685 twips
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Morvane"));
    EXPECT_FALSE(w.windowIcon().pixmap(32).isNull()) << "the application icon is built into the program";

    struct Control {
        QWidget* widget;
        QWidget* parent;
        QString caption;
        QRect place;
    };
    // Each control's expected parent, caption and place. The output box and the "..." button
    // belong to the frame, so their places are measured from the frame's corner, not the window's.
    const Control controls[] = {
        {ui.fileList, &w, {}, twips(120, 120, 7800, 2535)},
        {ui.addFiles, &w, QStringLiteral("Add HTM/HTML Files"), twips(120, 2745, 3840, 405)},
        {ui.addFolderTree, &w, QStringLiteral("Add All HTML Files In Folder"), twips(4080, 2745, 3840, 405)},
        {ui.clearList, &w, QStringLiteral("Clear List"), twips(120, 3255, 3840, 405)},
        {ui.loadSamples, &w, QStringLiteral("Load Sample/Example Files"), twips(4080, 3255, 3840, 405)},
        {ui.outputFolderFrame, &w, QStringLiteral("Save Results To This Folder"), twips(120, 3720, 7800, 810)},
        {ui.outputFolder, ui.outputFolderFrame, {}, twips(240, 300, 6660, 345)},
        {ui.chooseOutputFolder, ui.outputFolderFrame, QStringLiteral("..."), twips(6960, 300, 600, 345)},
        {ui.start, &w, QStringLiteral("Start Stripping Tags"), twips(120, 4650, 7800, 405)},
        {ui.progressBar, &w, {}, twips(120, 5175, 7800, 405)},
    };
    for (const Control& c : controls) {
        const std::string name = c.widget->objectName().toStdString();
        EXPECT_EQ(c.widget->geometry(), c.place) << name;
        EXPECT_EQ(c.widget->parentWidget(), c.parent) << name;
        // Only push buttons carry a caption here; the frame's title is checked below, and the
        // list, box and bar have no caption.
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.caption) << name;
        }
    }
    EXPECT_EQ(ui.outputFolderFrame->title(), QStringLiteral("Save Results To This Folder"));
    // Nothing else is in the window, out of sight or in sight.
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(std::any_of(std::begin(controls), std::end(controls),
                                [child](const Control& c) { return c.widget == child; }))
            << child->metaObject()->className() << " " << child->objectName().toStdString();
    }

    EXPECT_EQ(ui.progressBar->minimum(), 0);
    EXPECT_EQ(ui.progressBar->maximum(), 100);
    EXPECT_EQ(ui.progressBar->text(), QStringLiteral("Progress Bar"));
    EXPECT_EQ(ui.fileList->toolTip(), QStringLiteral("Drag and drop files here. Double-click item to remove it. "
                                                     "Move | line to right and out of window to reveal full names."));
    EXPECT_EQ(ui.fileList->columnCount(), 1);
    EXPECT_EQ(ui.fileList->headerItem()->text(0), QStringLiteral("HTML File(s)"));
    // 7000 / 15 is 466.67, so this width is rounded up; twips() would truncate it to 466.
    EXPECT_EQ(ui.fileList->columnWidth(0), 467);  // 7000 twips
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(ui.outputFolderFrame->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(Startup, FontsAreBoldArialOrItsMetricTwin)
{
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    // QFontInfo gives the family the font actually resolved to, so a substitute passes only if it
    // is one of the two families named.
    const auto check = [](QWidget* widget, qreal points) {
        const std::string name = widget->objectName().toStdString();
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), points) << name;
        EXPECT_TRUE(widget->font().bold()) << name;
        const QString family = QFontInfo(widget->font()).family();
        EXPECT_TRUE(family == QStringLiteral("Arial") || family == QStringLiteral("Liberation Sans"))
            << name << ": " << family.toStdString();
    };
    check(&w, 9);
    check(ui.fileList, 9);
    check(ui.outputFolderFrame, 9);
    check(ui.outputFolder, 9);
    // Buttons use 11.25 points; the window, list, frame and box use 9.
    for (QPushButton* button :
         {ui.clearList, ui.start, ui.addFolderTree, ui.addFiles, ui.loadSamples, ui.chooseOutputFolder})
        check(button, 11.25);
}

TEST_F(Startup, TabGoesThroughTheControlsAsTheEyeReadsThem)
{
    MainWindow& w = showActive();
    const testing::WindowControls ui(w);
    ui.fileList->setFocus(Qt::TabFocusReason);
    QList<QWidget*> visited{QApplication::focusWidget()};
    // Eight presses pass the seven other controls and wrap back to the list, so the ninth entry
    // equals the first and the progress bar is never visited.
    for (int press = 0; press < 8; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.append(QApplication::focusWidget());
    }
    EXPECT_EQ(visited, (QList<QWidget*>{ui.fileList, ui.addFiles, ui.addFolderTree, ui.clearList, ui.loadSamples,
                                        ui.outputFolder, ui.chooseOutputFolder, ui.start, ui.fileList}));
}

TEST_F(Startup, ScreenReadersHearWhatTheControlsAreFor)
{
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    const struct {
        QWidget* control;
        QString name;
        QString description;
    } rows[] = {
        {ui.fileList, "Files to convert", ui.fileList->toolTip()},
        {ui.progressBar, "Progress", "How far the conversion has got, and the file being converted"},
        {ui.chooseOutputFolder, "Choose output folder", "Pick the folder the text files are saved to"},
    };
    for (const auto& row : rows) {
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(row.control);
        ASSERT_NE(heard, nullptr);
        EXPECT_EQ(heard->text(QAccessible::Name), row.name);
        EXPECT_EQ(heard->text(QAccessible::Description), row.description) << row.name.toStdString();
    }
    EXPECT_TRUE(ui.fileList->toolTip().startsWith("Drag and drop files here."));
}

TEST_F(Startup, TheFocusedListShowsAFrameEvenWhenEmpty)
{
    MainWindow& w = showActive();
    const testing::WindowControls ui(w);
    ASSERT_EQ(ui.fileList->topLevelItemCount(), 0);
    ui.addFiles->setFocus(Qt::TabFocusReason);
    // Picture of the list while another control has focus, taken as the reference for both
    // comparisons below.
    const QImage without = ui.fileList->grab().toImage();
    QTest::keyClick(ui.addFiles, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), ui.fileList);
    // With focus the empty list must look different, which shows a focus frame is drawn even with
    // no items.
    EXPECT_NE(ui.fileList->grab().toImage(), without);
    QTest::keyClick(ui.fileList, Qt::Key_Tab);
    // Moving focus away must give back exactly the first picture.
    EXPECT_EQ(ui.fileList->grab().toImage(), without);
}

TEST_F(Startup, FirstStartWithNothingBesideTheProgram)
{
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messageTexts().join(QLatin1Char('\n')).toStdString();
    // Start-up draws exactly once; the default value 50 opens no page, so nothing is launched.
    EXPECT_EQ(random.draws, 1);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_EQ(core::appTitle(), QStringLiteral("Morvane"));

    // The box shows the desktop folder with one "/", and it is stored at once.
    EXPECT_EQ(ui.outputFolder->text(), QStringLiteral("/home/tester/Desktop/"));
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QStringLiteral("/home/tester/Desktop/"));
    // No sample folder: the record is stored, and empty.
    EXPECT_EQ(setting(QStringLiteral("Snapshot")), QString());

    EXPECT_EQ(w.pointer(), MainWindow::Pointer::Default);
}

TEST_F(Startup, StoredOutputFolderIsRestoredEvenWhenEmpty)
{
    // Leading and trailing spaces survive, so the stored value is shown untrimmed.
    core::writeSetting(QStringLiteral("Output Folder"), QStringLiteral("  /srv/texts "));
    EXPECT_EQ(testing::WindowControls(start()).outputFolder->text(), QStringLiteral("  /srv/texts "));

    core::writeSetting(QStringLiteral("Output Folder"), QString());
    // An empty stored value is kept as it is and is not replaced by the desktop folder.
    EXPECT_EQ(testing::WindowControls(start()).outputFolder->text(), QString());
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QString());
}

TEST_F(Startup, EveryChangeOfTheBoxIsSaved)
{
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    // Clearing counts as a change and is saved; each typed key then saves the whole text, and
    // Backspace drops the "o".
    ui.outputFolder->clear();
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QString());
    QTest::keyClicks(ui.outputFolder, QStringLiteral("/tmp/o"));
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QStringLiteral("/tmp/o"));
    QTest::keyClick(ui.outputFolder, Qt::Key_Backspace);
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QStringLiteral("/tmp/"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Startup, DesktopFolderUnknownLeavesTheBoxEmpty)
{
    core::writeSetting(QStringLiteral("Output Folder"), QStringLiteral("/srv/texts/"));
    desktop.clear();
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    // Only one report is shown, from statement 136, and the stored folder is left as it was rather
    // than being overwritten with the empty box.
    EXPECT_EQ(reportedLines(), QList<int>{136});
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The desktop folder cannot be determined.\r\n")));
    EXPECT_EQ(ui.outputFolder->text(), QString());
    EXPECT_EQ(setting(QStringLiteral("Output Folder")), QStringLiteral("/srv/texts/"));
}

TEST_F(Startup, HomePageOpensOnDrawSeven)
{
    random.value = 7;
    start();
    ASSERT_EQ(launcher.opened.size(), 1);
    // The launcher is asked once, for the home page.
    EXPECT_EQ(launcher.opened[0], QUrl(QStringLiteral("https://morvane.org")));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Startup, FailedHomePageIsReportedAndTheSampleCheckStillRuns)
{
    random.value = 7;
    // The launcher reports failure, which gives the report from statement 108; the sample check
    // after it must still run.
    launcher.succeed = false;
    QDir(program.path()).mkdir(QStringLiteral("Samples"));
    const QByteArray page("<p>x</p>");
    putCompanion(QStringLiteral("Samples/a.htm"), &page);

    MainWindow& w = start();
    EXPECT_EQ(reportedLines(), QList<int>{108});
    // The record is stored scrambled, so it is unscrambled with the sample key before comparing it
    // with the full path of the one sample.
    EXPECT_EQ(filelist::unscrambleString(setting(QStringLiteral("Snapshot")), QLatin1String(filelist::SampleKey)),
              program.path() + QStringLiteral("/Samples/a.htm"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Morvane"));  // and the rest of start-up ran
}

TEST_F(Startup, SampleRecordIsMadeOnceAndKept)
{
    QDir(program.path()).mkdir(QStringLiteral("Samples"));
    const QByteArray page("<p>x</p>");
    putCompanion(QStringLiteral("Samples/a.htm"), &page);
    start();
    const QString first = setting(QStringLiteral("Snapshot"));
    ASSERT_FALSE(first.isEmpty());

    // Second start against the same settings: since the recorded file still exists, the record is
    // not rebuilt and b.htm stays out of it.
    putCompanion(QStringLiteral("Samples/b.htm"), &page);  // added later: not recorded
    start();
    EXPECT_EQ(setting(QStringLiteral("Snapshot")), first);
}

TEST_F(Startup, SampleRecordOfFilesAllGoneIsMadeAfresh)
{
    // Recorded by a copy of the program that stood elsewhere.
    QTemporaryDir earlier;
    const QString kept = earlier.filePath(QStringLiteral("kept.htm"));
    const QString gone = earlier.filePath(QStringLiteral("gone.htm"));
    // Creates kept.htm empty so it exists; gone.htm is never created.
    QFile(kept).open(QIODevice::WriteOnly);
    // Stores a record as the program would: the paths joined with "|" and scrambled with the
    // sample key; recorded reads it back the same way.
    const auto record = [](const QStringList& paths) {
        core::writeSetting(QStringLiteral("Snapshot"),
                           filelist::scrambleString(paths.join(QLatin1Char('|')), QLatin1String(filelist::SampleKey)));
    };
    const auto recorded = [this] {
        return filelist::unscrambleString(setting(QStringLiteral("Snapshot")), QLatin1String(filelist::SampleKey));
    };
    QDir(program.path()).mkdir(QStringLiteral("Samples"));
    const QByteArray page("<p>x</p>");
    putCompanion(QStringLiteral("Samples/a.htm"), &page);

    // One recorded file is still there: the record stays as it is.
    record({gone, kept});
    start();
    EXPECT_EQ(recorded(), gone + QLatin1Char('|') + kept);

    // None is: the samples beside this program are recorded, as on a first start.
    record({gone});
    start();
    EXPECT_EQ(recorded(), program.path() + QStringLiteral("/Samples/a.htm"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(Startup, HandPointerFromTheCursorFile)
{
    // Copies the cursor file from the resource folder into the program folder.
    putCompanion(QStringLiteral("HAND-M.CUR"));
    MainWindow& w = start();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(w.pointer(), MainWindow::Pointer::Default);  // loaded, not yet shown
    w.setPointer(MainWindow::Pointer::Hand);
    EXPECT_EQ(w.pointer(), MainWindow::Pointer::Hand);
    // The hand comes from the file, so it is a bitmap cursor with the hot spot stored in that
    // file.
    EXPECT_EQ(w.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w.cursor().hotSpot(), QPoint(7, 1));
    w.setPointer(MainWindow::Pointer::Busy);
    // Busy uses the standard wait cursor, not the file.
    EXPECT_EQ(w.cursor().shape(), Qt::WaitCursor);
}

TEST_F(Startup, MissingCursorFileIsNoFailure)
{
    MainWindow& w = start();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    w.setPointer(MainWindow::Pointer::Hand);
    EXPECT_EQ(w.pointer(), MainWindow::Pointer::Hand);
    // With no file the Hand state is still recorded, but no bitmap cursor is shown.
    EXPECT_NE(w.cursor().shape(), Qt::BitmapCursor);
}

TEST_F(Startup, BrokenSkinAndCursorGiveTwoReportsAndStartUpGoesOn)
{
    const QByteArray brokenSheet("QPushButton { color: ");
    const QByteArray notACursor("this is text");
    // A sheet cut off mid-rule, and a cursor file that holds plain text.
    putCompanion(QStringLiteral("x/o.cjs"), &brokenSheet);
    putCompanion(QStringLiteral("HAND-M.CUR"), &notACursor);

    MainWindow& w = start();
    const testing::WindowControls ui(w);
    // The skin fails first, at 100, then the cursor at 106; neither stops the title and output box
    // steps that follow.
    EXPECT_EQ(reportedLines(), (QList<int>{100, 106}));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The skin ")));
    // The broken sheet is not applied at all.
    EXPECT_TRUE(w.styleSheet().isEmpty());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Morvane"));
    EXPECT_EQ(ui.outputFolder->text(), QStringLiteral("/home/tester/Desktop/"));
}

TEST_F(Startup, SkinTurnsTheWindowButtonFaceAndAppliesTheSheet)
{
    // A working skin copied from the resource folder.
    putCompanion(QStringLiteral("x/o.cjs"));
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(w.styleSheet().isEmpty());
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    // With the skin, the window and the frame take the application's button colour instead of the
    // white seen without it.
    EXPECT_EQ(w.palette().color(QPalette::Window), buttonFace);
    EXPECT_EQ(ui.outputFolderFrame->palette().color(QPalette::Window), buttonFace);
}

TEST_F(Startup, UnreadableStoreIsReportedAndTheGuardedRecordIsAttempted)
{
    // The settings file's place is taken by a folder: every read and write fails.
    QTemporaryDir config;
    // A folder under the settings file's name, so the file can be neither read nor written.
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Vantrel.ini")));
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The path is process-wide, so it is restored right after start-up to keep later tests on the
    // normal store.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    start();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);

    // 108 and 124: the failing test, then the recording it guards; 136: the box.
    EXPECT_EQ(reportedLines(), (QList<int>{108, 108, 124, 124, 136}));
}

TEST_F(Startup, UnsavableBoxTellsTheUserOnce)
{
    // Started with a working store so start-up saves without failure; the store is broken only for
    // the typing below.
    MainWindow& w = start();
    const testing::WindowControls ui(w);
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkdir(QStringLiteral("Vantrel.ini")));
    const QString usual = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    // Three keys, and so three failed saves, must give only one message.
    QTest::keyClicks(ui.outputFolder, QStringLiteral("abc"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, usual);

    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(QStringLiteral("The output folder could not be saved")));
    // This message has the program's title, not the "Application Error" title the start-up reports
    // carry.
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Morvane"));
}

TEST_F(Startup, MovingOverTheBareWindowResetsEvenTheHourglass)
{
    MainWindow& w = start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.setPointer(MainWindow::Pointer::Busy);
    // Two pixels inside the bottom-right corner lies below the progress bar, where no control
    // sits, so the move event reaches the window itself.
    const QPoint bare(w.width() - 2, w.height() - 2);
    ASSERT_EQ(w.childAt(bare), nullptr);
    QMouseEvent move(QEvent::MouseMove, bare, w.mapToGlobal(bare), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered straight to the window; the real pointer does not move.
    QApplication::sendEvent(&w, &move);
    EXPECT_EQ(w.pointer(), MainWindow::Pointer::Default);
    EXPECT_EQ(w.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Startup, ReportDuringStartUpIsCentredOverTheWindow)
{
    const QByteArray brokenSheet("QPushButton { color: ");
    putCompanion(QStringLiteral("x/o.cjs"), &brokenSheet);
    // Real dialogs owned by the window, so the report is placed relative to it rather than being
    // recorded by the script.
    platform::QtDialogs realDialogs;
    MainWindow window(
        shell::MainWindowServices{&realDialogs, &launcher, &random, program.path(), [this] { return desktop; }});
    realDialogs.setOwner(&window);

    QRect report;
    // Start-up runs while the broken skin raises a report, and the second callback records where
    // that report's frame stands.
    ASSERT_TRUE(testing::InspectModalDialog([&] { window.start(); },
                                            [&](QWidget& dialog) { report = dialog.frameGeometry(); }));
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    // Both checks allow 2 pixels of distance, measured as x plus y, for rounding when centring:
    // the window must be centred on the screen's available area, and the report on the window.
    EXPECT_LE((window.geometry().center() - screenCentre).manhattanLength(), 2);
    EXPECT_LE((report.center() - window.geometry().center()).manhattanLength(), 2)
        << "report " << report.center().x() << "," << report.center().y();
}

}  // namespace
}  // namespace morvane
