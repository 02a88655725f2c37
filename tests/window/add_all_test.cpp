// "Add All HTML Files In Folder": the extension asked for, the folder picked,
// the tree walked and its matching files listed; the settings it keeps.

#include "intake_window.h"

#include "core/app_title.h"
#include "core/file_names.h"
#include "core/settings_store.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

namespace morvane {
namespace {

using core::readSetting;
using shell::MainWindow;

class AddAll : public testing::IntakeWindow {
protected:
    // Presses the button with `extension` typed into the input box and
    // `folder` picked in the folder dialog.
    void press(const QString& extension, const QString& folder)
    {
        // Both answers are queued before addFolderTree runs, because the input box and the folder
        // dialog take their replies from these queues during the call.
        dialogs.inputAnswers.enqueue(extension);
        dialogs.folderAnswers.enqueue(folder);
        form->addFolderTree();
    }
};

TEST_F(AddAll, AddsTheMatchingFilesFolderByFolderAndRemembersTheChoice)
{
    const QString a = tree.folder("A");
    tree.file("A/a.txt");
    // A name starting with a tilde is left out of the expected list, as is b.htm for not matching.
    tree.file("A/~a.txt");
    tree.file("A/b.htm");
    tree.file("A/.hidden.txt");  // plain hidden file: skipped
    // Mode 0444 makes the file read-only, and that alone decides that this hidden file is listed
    // while .hidden.txt is not.
    ASSERT_EQ(::chmod(QFile::encodeName(tree.file("A/.readonly.txt")).constData(), 0444),
              0);  // hidden but read-only: kept
    tree.folder("A/sub");
    // The upper-case "TXT" still matches the typed "txt", so matching ignores case.
    tree.file("A/sub/c.TXT");
    tree.folder("A/sub/deeper");
    tree.file("A/sub/deeper/d.txt");

    press("txt", a);

    // The expected list holds A's own files, then sub's, then deeper's, covering every level below
    // the picked folder.
    EXPECT_EQ(testing::sortedWithinFolders(entries()),
              QStringList({a + "/.readonly.txt", a + "/a.txt", a + "/sub/c.TXT", a + "/sub/deeper/d.txt"}));
    EXPECT_EQ(readSetting("Extension", "?"), "txt");
    EXPECT_EQ(readSetting("LastFolder", "?"), a);
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
    EXPECT_EQ(dialogs.messageTexts(), QStringList());

    // With nothing saved yet, the input box proposes "htm" and the folder dialog starts from an
    // empty path.
    ASSERT_EQ(dialogs.inputs.size(), 1);
    EXPECT_EQ(dialogs.inputs[0].prompt,
              "Enter file extension to load:\r\r"
              "(* for all files, txt for all txt files, doc for all doc files, etc.)");
    EXPECT_EQ(dialogs.inputs[0].title, core::appTitle());
    EXPECT_EQ(dialogs.inputs[0].preset, "htm");
    ASSERT_EQ(dialogs.folders.size(), 1);
    EXPECT_EQ(dialogs.folders[0].title, "Please select folder:");
    EXPECT_EQ(dialogs.folders[0].startFolder, "");

    // The next press proposes the last extension and starts at the last folder,
    // and lists the same files again.
    press("txt", a);
    EXPECT_EQ(dialogs.inputs[1].preset, "txt");
    EXPECT_EQ(dialogs.folders[1].startFolder, a);
    // A second press appends rather than replaces: the same four paths are added again after the
    // first four, duplicates included.
    EXPECT_EQ(entries().size(), 8);
    EXPECT_EQ(entries().mid(4), entries().mid(0, 4));
}

TEST_F(AddAll, NamesThatAreNotUtf8AreListedConvertedAndNamedByteForByte)
{
    namespace fs = std::filesystem;
    // Latin-1 names, as an older system or another locale wrote them.
    const fs::path a = core::fileNameBytes(tree.folder("A")).toStdString();
    const auto write = [](const fs::path& path, const char* html) { std::ofstream(path) << html; };
    fs::create_directory(a / "d\xFF");
    write(a / "caf\xE9.htm", "<p>e acute");
    write(a / "caf\xE8.htm", "<p>e grave");
    write(a / "d\xFF" / "x.htm", "<p>below");
    QTemporaryDir out;
    const fs::path outPath = out.path().toStdString();

    // fileNameText turns the raw bytes back into the QString the folder dialog would return.
    press("htm", core::fileNameText(a.native()));
    QList<QByteArray> listed;
    for (const QString& entry : entries())
        listed.append(core::fileNameBytes(entry));
    // The listed names are sorted as bytes so the check does not depend on the walk's order.
    std::sort(listed.begin(), listed.end());
    const QByteArray prefix = QByteArray::fromStdString(a.native());
    EXPECT_EQ(listed, (QList<QByteArray>{prefix + "/caf\xE8.htm", prefix + "/caf\xE9.htm", prefix + "/d\xFF/x.htm"}));

    // Converting the listed files shows each converted name still reaches the same file on disk.
    ui().outputFolder->setText(out.path());
    testing::pressStartAndWait(*form);
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Done."});
    std::map<std::string, std::string> results;
    for (const fs::directory_entry& file : fs::directory_iterator(outPath)) {
        std::ifstream in(file.path());
        results[file.path().filename().native()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Each output keeps its source's name bytes with .txt in place of .htm, and its text has the
    // tags stripped: "<p>e acute" becomes "e acute".
    EXPECT_EQ(results, (std::map<std::string, std::string>{
                           {"caf\xE9.txt", "e acute"}, {"caf\xE8.txt", "e grave"}, {"x.txt", "below"}}));
    // QTemporaryDir cannot remove what it cannot name.
    fs::remove_all(a);
    // The outputs are removed one by one for the same reason the source folder was.
    for (const auto& [name, text] : results)
        fs::remove(outPath / name);
}

TEST_F(AddAll, UsesTheAnswerAsTyped)
{
    const QString a = tree.folder("A");
    tree.file("A/page.htm");
    tree.file("A/page.html");
    tree.file("A/notes.txt");
    tree.file("A/README");

    // A null saved field means the stored Extension should equal the answer exactly.
    const struct {
        const char* answer;
        QStringList names;
        const char* saved = nullptr;  // when not the answer itself
    } cases[] = {
        {"htm", {"page.htm", "page.html"}},  // as short names made "*.htm" find ".html"
        {"HTML", {"page.html"}},
        {"*", {"README", "notes.txt", "page.htm", "page.html"}},
        {".htm", {"page.htm", "page.html"}, "htm"},  // typed with its dot
        {"doc", {}},
    };
    for (const auto& c : cases) {
        // The list is cleared before each case because every press appends to it.
        ui().fileList->clear();
        press(c.answer, a);
        QStringList expected;
        for (const QString& name : c.names)
            expected.append(a + u'/' + name);
        EXPECT_EQ(testing::sortedWithinFolders(entries()), expected) << c.answer;
        EXPECT_EQ(readSetting("Extension", "?"), c.saved ? c.saved : c.answer) << c.answer;
    }
}

TEST_F(AddAll, CancellingTheInputBoxChangesNothing)
{
    core::writeSetting("Extension", "txt");
    // An empty reply ends the command before the folder dialog opens, so no folder answer is
    // queued.
    dialogs.inputAnswers.enqueue("");  // emptied or cancelled
    form->addFolderTree();

    EXPECT_EQ(dialogs.inputs.at(0).preset, "txt");
    EXPECT_TRUE(dialogs.folders.isEmpty());
    EXPECT_EQ(readSetting("Extension", "?"), "txt");
    // LastFolder was never written, so the "?" default comes back.
    EXPECT_EQ(readSetting("LastFolder", "?"), "?");
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
}

TEST_F(AddAll, CancellingTheFolderDialogKeepsTheAnswerOnly)
{
    core::writeSetting("LastFolder", "/earlier");
    tree.file("a.htm");
    // An empty folder reply cancels the walk, but the extension typed just before is already
    // saved.
    press("htm", "");

    EXPECT_EQ(readSetting("Extension", "?"), "htm");
    EXPECT_EQ(readSetting("LastFolder", "?"), "/earlier");
    EXPECT_EQ(dialogs.folders.at(0).startFolder, "/earlier");
    // a.htm exists, yet nothing is listed because no folder was picked.
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
}

TEST_F(AddAll, WindowStaysResponsiveAndBusyDuringTheWalk)
{
    const QString a = tree.folder("A/B/C");
    tree.file("A/B/C/x.htm");
    std::optional<MainWindow::Pointer> pointerSeen;
    // A zero-delay timer fires only when the event loop runs, so it records the pointer only if
    // events are processed while the walk is under way.
    QTimer::singleShot(0, form.get(), [&] { pointerSeen = form->pointer(); });

    // The walk starts at A and must descend two levels to reach x.htm.
    press("htm", tree.path("A"));

    EXPECT_EQ(pointerSeen, MainWindow::Pointer::Busy);
    EXPECT_EQ(entries(), QStringList({a + "/x.htm"}));
    EXPECT_EQ(form->pointer(), MainWindow::Pointer::Default);
}

TEST_F(AddAll, AFolderThatCannotBeReadYieldsNoFiles)
{
    // Root can read a folder with mode 0, so the closed folder would not be closed and the test
    // could not hold.
    if (!testing::permissionsApply())
        GTEST_SKIP() << "running as root: folder permissions do not stop root (the walk's tests inject such folders)";
    const QString a = tree.folder("A");
    tree.file("A/top.htm");
    tree.folder("A/closed");
    tree.file("A/closed/hidden-away.htm");
    tree.folder("A/open");
    tree.file("A/open/b.htm");
    // With mode 0 the closed folder cannot be listed; its file is left out silently and no message
    // is shown, while the open sibling is still walked. The mode is set back to 0755 after the
    // checks.
    ASSERT_EQ(::chmod(QFile::encodeName(a + "/closed").constData(), 0), 0);

    press("htm", a);
    // No sorting here: top.htm, in A itself, comes before open/b.htm.
    EXPECT_EQ(entries(), QStringList({a + "/top.htm", a + "/open/b.htm"}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
    ::chmod(QFile::encodeName(a + "/closed").constData(), 0755);
}

}  // namespace
}  // namespace morvane
