// Listing the files of one folder: wildcard patterns, what counts as a file,
// and the file test.

#include "intake/file_listing.h"
#include "core/file_names.h"
#include "intake/file_name_pattern.h"
#include "intake/folder_walk.h"
#include "temp_tree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

using namespace morvane;
using morvane::testing::TempTree;

namespace {

// Sorts a copy so that listings, whose order the file system decides, can be compared with a fixed
// expected list.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

}  // namespace

// Each row gives a pattern, a name and whether they must match. Together the rows fix the DOS-like
// rules: case is ignored, "*.*" takes every name, and an extension of three characters also
// matches longer extensions that begin with it ("page.html" under "*.htm") but not shorter ones
// ("page.ht").
TEST(FileNamePatternTest, MatchesAsUsersOfDosPatternsExpect)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.*", "page.htm", true},
        {"*.*", "README", true},  // "*.*" takes names without a dot too
        {"*.*", ".hidden", true},
        {"*.htm", "page.htm", true},
        {"*.htm", "PAGE.HTM", true},
        {"*.HTM", "page.htm", true},
        {"*.htm", "page.html", true},  // the short name's extension is "HTM"
        {"*.htm", "page.htmlx", true},
        {"*.htm", "page.ht", false},
        {"*.htm", "page.txt", false},
        {"*.htm", "htm", false},
        {"*.html", "page.htm", false},
        {"*.txt", "notes.txt", true},
        {"*.txt", "notes.txt.bak", false},
        {"*.txt", "a.htm", false},
        {"*.t?t", "a.txt", true},
        {"*.t?t", "a.tt", false},
        {"*.", "README", true},
        {"*.", "a.txt", false},
        {"a*.*", "abc", true},
        {"*..htm", "page.htm", false},  // a leading dot of the answer is kept
        {"*.htm ", "page.htm", false},  // and so are spaces
        {"*.ÄÖ", "bild.äö", true},
        {"*.*", "😀.htm", true},
        {"?.htm", "😀.htm", true},  // "?" is one character, not one UTF-16 unit
    };
    // One EXPECT covers all rows, so the streamed pattern and name identify which row failed.
    for (const Case& c : cases) {
        EXPECT_EQ(intake::FileNamePattern(QString::fromUtf8(c.pattern)).matches(QString::fromUtf8(c.name)), c.matches)
            << c.pattern << " / " << c.name;
    }
}

// Only entries that end at files are listed. The hidden file is kept and a link to a file counts.
// The folder named like a match, the link to a folder and the dangling link are all left out.
TEST(MatchingFileNamesTest, GivesMatchingFilesHiddenOnesIncludedFoldersNever)
{
    TempTree tree;
    tree.file("a.htm");
    tree.file("b.HTML");
    tree.file(".hidden.htm");
    tree.file("c.txt");
    tree.file("noext");
    tree.folder("folder.htm");
    tree.link("link.htm", tree.path("a.htm"));
    tree.link("dangling.htm", tree.path("missing.htm"));
    tree.link("linked-folder.htm", tree.path("folder.htm"));

    EXPECT_EQ(sorted(intake::matchingFileNames(tree.path(), "*.htm")),
              QStringList({".hidden.htm", "a.htm", "b.HTML", "link.htm"}));
    // A trailing separator on the folder gives the same listing, and "*.*" adds c.txt and the name
    // without an extension.
    EXPECT_EQ(sorted(intake::matchingFileNames(tree.path() + u'/', "*.*")),
              QStringList({".hidden.htm", "a.htm", "b.HTML", "c.txt", "link.htm", "noext"}));
    EXPECT_EQ(intake::matchingFileNames(tree.path(), "*.doc"), QStringList());
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_EQ(intake::matchingFileNames(tree.path("missing"), "*.*"), QStringList());
}

// 1500 names of about 130 characters each make a directory larger than a single read of its
// entries, so the listing must keep reading until the end.
TEST(MatchingFileNamesTest, ListsFoldersLargerThanOneReadOfTheDirectory)
{
    TempTree tree;
    QStringList expected;
    const QString longStem(120, u'x');
    for (int i = 0; i < 1500; ++i) {  // ~200 KB of directory entries
        // The index is padded to four digits, so i = 7 gives "xxx…x-0007.htm" and a plain string
        // sort reproduces the creation order.
        expected.append(QStringLiteral("%1-%2.htm").arg(longStem).arg(i, 4, 10, QLatin1Char('0')));
        tree.file(expected.last(), "");
    }
    EXPECT_EQ(sorted(intake::matchingFileNames(tree.path(), "*.htm")), expected);
}

// A file with mode 0 is still in the folder but cannot be opened, so the listing leaves it out and
// isReadableFile says false.
TEST(MatchingFileNamesTest, LeavesOutFilesThatCannotBeOpened)
{
    // Root opens the file regardless of its mode, which would make the expectations below wrong.
    if (!morvane::testing::permissionsApply())
        GTEST_SKIP() << "running as root: file permissions do not stop root";
    TempTree tree;
    tree.file("open.htm");
    const QString locked = tree.file("locked.htm");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);

    EXPECT_EQ(intake::matchingFileNames(tree.path(), "*.htm"), QStringList({"open.htm"}));
    EXPECT_FALSE(intake::isReadableFile(locked));
}

// The name with a non-UTF-8 byte is made with fopen on raw bytes, because a QString path would be
// re-encoded. The listing must hand it back so that fileNameBytes restores exactly those bytes.
TEST(MatchingFileNamesTest, KeepsNamesThatAreNotUtf8ByteForByte)
{
    TempTree tree;
    const QByteArray latin1Name = QFile::encodeName(tree.path()) + "/caf\xe9.htm";
    FILE* out = std::fopen(latin1Name.constData(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    tree.file("cafe.htm");

    const QStringList names = intake::matchingFileNames(tree.path(), "*.*");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0], "cafe.htm");
    EXPECT_EQ(core::fileNameBytes(names[1]), "caf\xe9.htm");
    // filesToAdd must also take both files, so the raw name survives the whole path toward adding.
    EXPECT_EQ(intake::filesToAdd(tree.path(), "*.htm").size(), 2);
    ::unlink(latin1Name.constData());  // QTemporaryDir cannot remove what it cannot name
}

// plainHidden marks only a name with a leading dot that is itself a writable file. A link to such
// a file and a read-only hidden file stay unmarked, and so does a name without a dot.
TEST(ListFoundFilesTest, MarksPlainHiddenFiles)
{
    TempTree tree;
    tree.file("plain.htm");
    tree.file(".writable");
    const QString readOnly = tree.file(".readonly");
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    tree.link(".link", tree.path(".writable"));

    std::vector<intake::FoundFile> found = intake::listFoundFiles(tree.path(), "*.*");
    // Sorting by name makes the indexes below stable; in byte order the dotted names come before
    // "plain.htm".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].name, ".link");
    EXPECT_FALSE(found[0].plainHidden);
    EXPECT_EQ(found[1].name, ".readonly");
    EXPECT_FALSE(found[1].plainHidden);  // protected against change
    EXPECT_EQ(found[2].name, ".writable");
    EXPECT_TRUE(found[2].plainHidden);
    EXPECT_EQ(found[3].name, "plain.htm");
    EXPECT_FALSE(found[3].plainHidden);
}

// isReadableFile follows links but is false for folders (with or without a trailing separator),
// missing paths, the empty string and a FIFO, even though the FIFO's mode allows reading.
TEST(IsReadableFileTest, IsTrueForFilesThatOpenOnly)
{
    TempTree tree;
    const QString file = tree.file("a.htm");
    const QString folder = tree.folder("sub");
    const QString link = tree.link("link.htm", file);
    const QString fifo = tree.path("pipe.htm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);

    EXPECT_TRUE(intake::isReadableFile(file));
    EXPECT_TRUE(intake::isReadableFile(link));
    EXPECT_FALSE(intake::isReadableFile(folder));
    EXPECT_FALSE(intake::isReadableFile(folder + u'/'));
    EXPECT_FALSE(intake::isReadableFile(tree.path("missing.htm")));
    EXPECT_FALSE(intake::isReadableFile(fifo));
    EXPECT_FALSE(intake::isReadableFile(QString()));
}

// The refused characters are "?" and control codes, meaning anything below 32 plus 127 through
// 159; tab (9) is refused. Code 160 and everything above it pass, including characters outside the
// basic plane.
TEST(HasRefusedCharacterTest, RefusesControlCodesAndQuestionMarks)
{
    struct Case {
        QString name;
        bool unsafe;
    };
    const Case cases[] = {
        {"", false},
        {"Documents", false},
        {"~ a b ~!#", false},
        {QString::fromUtf8("\u00a0non-break"), false},  // 160 passes
        {QString::fromUtf8("日本語"), false},
        {QString::fromUtf8("😀"), false},
        {"what?", true},
        {"tab\there", true},
        {QString(QChar(31)), true},
        {QString(QChar(127)), true},
        {QString::fromUtf8("\u0085"), true},  // 133, in 127..159
        {QString::fromUtf8("\u009f"), true},  // 159
    };
    for (const Case& c : cases)
        EXPECT_EQ(intake::hasRefusedCharacter(c.name), c.unsafe) << c.name.toStdString();
}
