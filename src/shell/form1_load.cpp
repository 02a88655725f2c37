#include "shell/form1.h"

#include "core/app_title.h"
#include "core/desktop.h"
#include "core/file_tests.h"
#include "core/settings_store.h"
#include "core/statements.h"
#include "filelist/samples.h"
#include "platform/cursor_file.h"
#include "platform/skin.h"
#include "platform/twips.h"
#include "platform/web_browser.h"
#include "strip/desktop_folder.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QTreeWidget>
#include <QUrl>

namespace morvane::shell {

namespace {

constexpr int ListColumnWidth = 7000;

bool snapshotIsEmpty()
{
    return core::ReadSetting(QStringLiteral("Snapshot"), QString()).isEmpty();
}

}  // namespace

void Form1::Form_Load()
{
    const QString& programFolder = services_.programFolder;
    core::Statements s(*services_.dialogs, QStringLiteral("in Brellix2021/08/31.Form1.Form_Load "));

    s(100, [&] { ApplySkin(); });
    const QString pointerFile = programFolder + QStringLiteral("/HAND-M.CUR");
    if (s.test(104, [&] { return core::FileExistsByDate(pointerFile); }))
        s(106, [&] { customPointer_ = platform::LoadCursorFile(pointerFile); });
    s(108, [&] { OpenHomePageByChance(); });
    // The sample record is made while it reads empty; a second try covers a
    // first record that came out empty.
    if (s.test(108, snapshotIsEmpty))
        s(108, [&] { filelist::RecordSampleFiles(programFolder); });
    if (s.test(124, snapshotIsEmpty))
        s(124, [&] { filelist::RecordSampleFiles(programFolder); });
    s(126, [&] {
        setWindowTitle(QLatin1String(core::ProductName));
        setWindowIcon(QIcon(QStringLiteral(":/morvane/morvane.png")));
        core::SetAppTitle();
    });
    s(128, [&] { WebBrowser1->setSilent(true); });
    s(130, [&] { WebBrowser1->Navigate(QStringLiteral("about:blank")); });
    s(132, [&] { ListView1->setHeaderLabels({QStringLiteral("HTML File(s)")}); });
    s(134, [&] { ListView1->setColumnWidth(0, platform::TwipsToPixels(ListColumnWidth)); });
    // The default is formed first: without a desktop folder the box stays empty.
    s(136, [&] { Text1->setText(core::ReadSetting(QStringLiteral("Output Folder"), desktopFolder())); });
}

void Form1::ApplySkin()
{
    const QString skinFile = services_.programFolder + QStringLiteral("/x/o.cjs");
    if (!platform::SkinFilePresent(skinFile))
        return;
    const QColor buttonFace = QApplication::palette().color(QPalette::Button);
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(Frame1)}) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window, buttonFace);
        widget->setPalette(palette);
    }
    setStyleSheet(platform::LoadSkin(skinFile));
}

void Form1::OpenHomePageByChance()
{
    constexpr int LuckyDraw = 7;
    if (services_.random->draw1To100() != LuckyDraw)
        return;
    if (!services_.launcher->openUrl(QUrl(QLatin1String(HomePageUrl))))
        throw core::Failure(QStringLiteral("The web site %1 could not be opened.").arg(QLatin1String(HomePageUrl)));
}

QString Form1::desktopFolder() const
{
    return services_.desktopPath ? strip::DesktopFolderFrom(services_.desktopPath()) : strip::GetDesktopFolder();
}

void Form1::Form_MouseMove()
{
    // Unconditional: over the bare window even the hourglass gives way.
    setMousePointer(PointerDefault);
}

}  // namespace morvane::shell
