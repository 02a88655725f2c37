// The folder walk over real temporary trees. What a test cannot make
// (listings that fail for root, facts that cannot be read) comes from a
// directory that passes through to the real one except where a test says
// otherwise.

#include "intake/folder_walk.h"
#include "core/file_names.h"
#include "intake/directory.h"
#include "intake/file_system_error.h"
#include "scripted_dialogs.h"
#include "temp_tree.h"

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstring>

using namespace morvane;
using morvane::testing::ScriptedDialogs;
using morvane::testing::TempTree;

namespace {

// The real file system, with failures put in for chosen folders (paths as
// the walk gives them).
class InjectingDirectory final : public intake::Directory {
public:
    // Each map is checked on every call. A folder that is in none of them goes straight to the
    // real directory.
    QHash<QString, int> listingErrors;       // errno, thrown before any name
    QHash<QString, int> errorsAfterOneName;  // errno, thrown after the first name
    QHash<QString, QString> factFailures;    // folder() throws this text

    // isFolder is never failed, so which entries count as folders always comes from the real file
    // system.
    bool isFolder(const QString& path) override { return real_.isFolder(path); }

    intake::FolderFacts folder(const QString& path) override
    {
        if (factFailures.contains(path))
            throw std::runtime_error(factFailures.value(path).toStdString());
        return real_.folder(path);
    }

    // A listingErrors entry throws before the real listing starts, so the folder yields no names.
    // An errorsAfterOneName entry lets the first name through and throws on the second, so that
    // folder needs at least two sub-folders for the failure to happen.
    void forEachSubFolder(const QString& folder, const std::function<void(const QString&)>& visit) override
    {
        if (listingErrors.contains(folder))
            throw intake::FileSystemError(listingErrors.value(folder), "listing failed");
        bool first = true;
        real_.forEachSubFolder(folder, [&](const QString& name) {
            if (!first && errorsAfterOneName.contains(folder))
                throw intake::FileSystemError(errorsAfterOneName.value(folder), "listing failed");
            // first flips only after the check, so a folder with a single sub-folder never throws
            // here.
            first = false;
            visit(name);
        });
    }

private:
    intake::SystemDirectory real_;
};

// Runs addSubFolders on a copy of start, which it extends in place, and returns the result.
// Without a directory it calls the overload that uses the real file system.
QStringList walk(const QStringList& start, bool recurse, intake::Directory* directory = nullptr,
                 ScriptedDialogs* dialogs = nullptr)
{
    ScriptedDialogs ownDialogs;
    // When the caller passes no dialogs, local ones are used and any message shown counts as a
    // test failure.
    ScriptedDialogs& shown = dialogs ? *dialogs : ownDialogs;
    QStringList folders = start;
    if (directory)
        intake::addSubFolders(folders, recurse, shown, *directory);
    else
        intake::addSubFolders(folders, recurse, shown);
    if (!dialogs) {
        EXPECT_EQ(shown.messageTexts(), QStringList());
    }
    return folders;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Checks that `folders` is in breadth-first order below `top`: depth never
// decreases, and folders of one depth come in the order of their parents.
void expectBreadthFirst(const QStringList& folders, const QString& top)
{
    // Depth counts the separators after top, so top is 0 and top/B/D is 2; parent strips the last
    // path component.
    auto depth = [&](const QString& folder) { return folder.mid(top.size()).count(u'/'); };
    auto parent = [](const QString& folder) { return folder.left(folder.lastIndexOf(u'/')); };
    for (qsizetype i = 1; i < folders.size(); ++i) {
        EXPECT_LE(depth(folders[i - 1]), depth(folders[i])) << folders.join(' ').toStdString();
        // Parent order is checked only below depth 1, because all depth-1 folders share top as
        // their parent.
        if (depth(folders[i - 1]) == depth(folders[i]) && depth(folders[i]) > 1) {
            // Siblings must have their parents in non-decreasing list positions; for example,
            // every child of B comes before any child of C when B precedes C.
            EXPECT_LE(folders.indexOf(parent(folders[i - 1])), folders.indexOf(parent(folders[i])))
                << folders.join(' ').toStdString();
        }
    }
}

}  // namespace

// With recurse, all nine folders of the four-level tree come back, with A first and in
// breadth-first order. Without recurse, only A and its direct sub-folders come back.
TEST(FolderWalkTest, WalksBreadthFirstOrOneLevelWithoutRecurse)
{
    TempTree tree;
    for (const char* folder : {"A/B/D/G", "A/B/E", "A/C/F/H", "A/C/F/I"})
        tree.folder(folder);
    const QString a = tree.path("A");

    const QStringList all = walk({a}, true);
    EXPECT_EQ(all.first(), a);
    EXPECT_EQ(sorted(all), QStringList({a, a + "/B", a + "/B/D", a + "/B/D/G", a + "/B/E", a + "/C", a + "/C/F",
                                        a + "/C/F/H", a + "/C/F/I"}));
    expectBreadthFirst(all, a);

    EXPECT_EQ(sorted(walk({a}, false)), QStringList({a, a + "/B", a + "/C"}));
}

// An empty list stays empty, and folders without sub-folders come back unchanged and in their
// order.
TEST(FolderWalkTest, KeepsListsWithoutSubFoldersAndEmptyListsAsTheyAre)
{
    TempTree tree;
    const QString x = tree.folder("X");
    const QString y = tree.folder("Y");
    EXPECT_EQ(walk({}, true), QStringList());
    EXPECT_EQ(walk({x, y}, true), QStringList({x, y}));
}

// Each start folder keeps its place at the front, and sub-folders are appended level by level
// across all of them. Both depth-one folders come before x2, and Y's child comes before X's
// because Y was given first.
TEST(FolderWalkTest, ExtendsEachOfSeveralFoldersInTheirOrder)
{
    TempTree tree;
    tree.folder("X/x1/x2");
    tree.folder("Y/y1");
    const QString x = tree.path("X");
    const QString y = tree.path("Y");
    EXPECT_EQ(walk({y, x}, true), QStringList({y, x, y + "/y1", x + "/x1", x + "/x1/x2"}));
}

// The root's children must be joined as "/tmp", not "//tmp"; the test relies on /tmp existing.
TEST(FolderWalkTest, RootGivesSingleSeparators)
{
    const QStringList folders = walk({"/"}, false);
    EXPECT_EQ(folders.first(), "/");
    EXPECT_TRUE(folders.contains("/tmp")) << folders.join(' ').toStdString();
    for (const QString& folder : folders)
        EXPECT_FALSE(folder.contains("//")) << folder.toStdString();
}

// Following the links back to A or to B itself would loop forever. The outside folder is reached
// through two links, at depths one and two, and must appear only once; the dangling link is no
// folder.
TEST(FolderWalkTest, NeverLoopsThroughSymbolicLinks)
{
    TempTree tree;
    tree.folder("A/B");
    tree.folder("outside/inner");
    tree.link("A/B/to-A", tree.path("A"));
    tree.link("A/B/to-self", tree.path("A/B"));
    tree.link("A/to-outside", tree.path("outside"));
    tree.link("A/B/to-outside-again", tree.path("outside"));
    tree.link("A/to-nowhere", tree.path("missing"));
    const QString a = tree.path("A");

    const QStringList folders = walk({a}, true);
    // The outside folder is walked once, through the shallower link.
    EXPECT_EQ(sorted(folders), QStringList({a, a + "/B", a + "/to-outside", a + "/to-outside/inner"}));
}

// Sub-folders whose names hold "?", 127 or 0x85 are dropped together with everything below them,
// while é in proper UTF-8 passes.
TEST(FolderWalkTest, SkipsSubFoldersWithUnsafeNamesAndEverythingBelow)
{
    TempTree tree;
    tree.folder("A/fine/below");
    tree.folder("A/what?/below");
    tree.folder(QString("A/del") + QChar(127) + "/below");
    tree.folder(QString("A/c1") + QChar(0x85) + "/below");
    tree.folder(QString::fromUtf8("A/caf\u00e9"));
    // A name that is not UTF-8 is no unsafe name: it is walked, byte for byte.
    const QByteArray notUtf8 = QFile::encodeName(tree.path("A")) + "/caf\xe9";
    // mkdir takes raw bytes here, because a QString path would be re-encoded as valid UTF-8.
    ASSERT_EQ(::mkdir(notUtf8.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(notUtf8 + "/below", 0755), 0);
    const QString a = tree.path("A");
    // fileNameText turns the raw bytes into the text form the walk produces, so the expected list
    // can name this folder.
    const QString kept = core::fileNameText(notUtf8);

    // The UTF-8 "café" and the raw-byte folder are two distinct entries, and the raw one is walked
    // down to its child.
    EXPECT_EQ(sorted(walk({a}, true)),
              sorted({a, a + QString::fromUtf8("/caf\u00e9"), kept, kept + "/below", a + "/fine", a + "/fine/below"}));
    ::rmdir(notUtf8 + "/below");  // QTemporaryDir cannot remove what it cannot name
    ::rmdir(notUtf8.constData());
}

// A folder with mode 0 cannot be listed, so it and its children disappear, and walk() fails the
// test if any message is shown.
TEST(FolderWalkTest, DropsSubFoldersThatCannotBeReadWithoutAMessage)
{
    if (!morvane::testing::permissionsApply())
        GTEST_SKIP() << "running as root: folder permissions do not stop root (see the injected listing failures)";
    TempTree tree;
    tree.folder("A/open/below");
    tree.folder("A/closed/below");
    const QString closed = tree.path("A/closed");
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    const QString a = tree.path("A");

    EXPECT_EQ(sorted(walk({a}, true)), QStringList({a, a + "/open", a + "/open/below"}));
    ::chmod(QFile::encodeName(closed).constData(), 0755);
}

// EACCES and ENOENT drop the folder itself; EIO keeps the folder but nothing below it. A failure
// after the first name drops the folder, yet the one name already handed out stays.
TEST(FolderWalkTest, ListingFailuresDropTheFolderOnlyWhenAccessIsDeniedOrItIsGone)
{
    TempTree tree;
    for (const char* folder :
         {"A/denied/below", "A/gone/below", "A/broken/below", "A/partly/one", "A/partly/two", "A/fine/below"})
        tree.folder(folder);
    const QString a = tree.path("A");
    InjectingDirectory directory;
    directory.listingErrors[a + "/denied"] = EACCES;
    directory.listingErrors[a + "/gone"] = ENOENT;
    directory.listingErrors[a + "/broken"] = EIO;          // kept, nothing below it
    directory.errorsAfterOneName[a + "/partly"] = EACCES;  // dropped, but its first sub-folder stays

    const QStringList folders = walk({a}, true, &directory);
    EXPECT_FALSE(folders.contains(a + "/denied"));
    EXPECT_FALSE(folders.contains(a + "/gone"));
    EXPECT_FALSE(folders.contains(a + "/partly"));
    EXPECT_TRUE(folders.contains(a + "/broken"));
    // Which of one and two arrives first depends on the real listing order, so the test demands
    // only that exactly one is kept.
    EXPECT_EQ(folders.count(a + "/partly/one") + folders.count(a + "/partly/two"), 1);
    EXPECT_TRUE(folders.contains(a + "/fine/below"));
    // Every other "below" folder sits under a folder that was dropped or could not be listed.
    EXPECT_EQ(folders.filter("below").size(), 1);  // only fine/below

    // A chosen folder that cannot be listed leaves nothing to take files from.
    directory.listingErrors[a] = EACCES;
    // Now the start folder itself fails with EACCES, so it is dropped and the result is empty.
    EXPECT_EQ(walk({a}, true, &directory), QStringList());
}

// A plain runtime_error from folder() produces one message box, and the walk carries on; the bad
// folder and everything below it are left out.
TEST(FolderWalkTest, ReportsAFolderWhoseFactsCannotBeReadAndGoesOn)
{
    TempTree tree;
    tree.folder("A/bad/below");
    tree.folder("A/good/below");
    const QString a = tree.path("A");
    InjectingDirectory directory;
    directory.factFailures[a + "/bad"] = "Device not ready";
    ScriptedDialogs dialogs;

    EXPECT_EQ(sorted(walk({a}, true, &directory, &dialogs)), QStringList({a, a + "/good", a + "/good/below"}));
    ASSERT_EQ(dialogs.messages.size(), 1);
    // Only the start of the text is fixed: the thrown message, a "\r\n" break, then a location
    // line.
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith("Device not ready\r\n"
                                            "in Tessaly2021/08/31.AddFolder.GetSubDirectories2016 at line 112"))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(dialogs.messages[0].title, "Application Error");
}

// A zero-delay timer fires only when events are processed, so it runs during the walk only if
// addSubFolders processes pending events. walking is cleared right afterwards, so a later firing
// does not count.
TEST(FolderWalkTest, LetsTheApplicationHandleEventsDuringTheWalk)
{
    int argc = 1;
    char name[] = "intake_tests";
    char* argv[] = {name, nullptr};
    // The application must exist before the timer is armed; it lives only as long as this test.
    QCoreApplication application(argc, argv);
    TempTree tree;
    tree.folder("A/B/C");
    const QString a = tree.path("A");

    bool ranDuringWalk = false;
    bool walking = true;
    QTimer::singleShot(0, [&] { ranDuringWalk = walking; });
    walk({a}, true);
    walking = false;
    EXPECT_TRUE(ranDuringWalk);
}

// On a missing path, both the facts call and the listing call throw FileSystemError with ENOENT.
// Each message quotes the path and ends with the system's text for that error.
TEST(SystemDirectoryTest, FailuresNameTheFolderAndTheReason)
{
    TempTree tree;
    // Placeholders in a folder name stay as they are in the message.
    const QString missing = tree.path(QStringLiteral("gone %2 %1"));
    const QString reason = QString::fromLocal8Bit(std::strerror(ENOENT));
    intake::SystemDirectory directory;
    // Returns the caught message. Any other outcome adds a failure and returns an empty string,
    // which also makes the comparison below fail.
    const auto messageOf = [](const auto& call) {
        try {
            call();
        } catch (const intake::FileSystemError& failure) {
            EXPECT_EQ(failure.error(), ENOENT);
            return QString::fromUtf8(failure.what());
        }
        ADD_FAILURE() << "no FileSystemError";
        return QString();
    };
    EXPECT_EQ(messageOf([&] { (void)directory.folder(missing); }),
              QStringLiteral("Cannot examine the folder \"") + missing + QStringLiteral("\": ") + reason);
    EXPECT_EQ(messageOf([&] { directory.forEachSubFolder(missing, [](const QString&) {}); }),
              QStringLiteral("Cannot list the folder \"") + missing + QStringLiteral("\": ") + reason);
}
