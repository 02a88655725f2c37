// A folder's files and sub-folders come in name order, whatever order the
// file system keeps them in.

#include "intake/name_order.h"
#include "intake/file_listing.h"
#include "intake/folder_walk.h"
#include "scripted_dialogs.h"
#include "temp_tree.h"

#include <gtest/gtest.h>

using namespace morvane;
using morvane::testing::TempTree;

namespace {

TEST(NameOrder, ComparesAsUppercaseThenByBytes)
{
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"1405.htm", "1420.htm"},
        {"a.htm", "B.htm"},         // case does not count
        {"Z.htm", "_a.htm"},        // "_" comes after the (uppercase) letters
        {"A.htm", "a.htm"},         // a tie in case goes by byte value
        {"page.htm", "page1.htm"},  // "." before "1"
        {"ab", "abc"},              // a prefix first
        {"z.htm", "\xC3\xA9.htm"},  // é after ASCII
    };
    for (const auto& row : rows) {
        const QString before = QString::fromUtf8(row.before), after = QString::fromUtf8(row.after);
        EXPECT_TRUE(intake::precedesInNameOrder(before, after)) << row.before << " < " << row.after;
        EXPECT_FALSE(intake::precedesInNameOrder(after, before)) << row.after << " < " << row.before;
    }
    EXPECT_FALSE(intake::precedesInNameOrder("same", "same"));
}

// Names made in a scrambled order (neither sorted nor reversed, so that no
// file system's own order happens to give the expected one).
const QStringList NamesInOrder = {"1405.htm", "1420.htm",  "1975.htm", "A.htm",     "a.htm",
                                  "b.htm",    "Index.htm", "Z.htm",    "_notes.htm"};
const int Scrambled[] = {1, 2, 0, 7, 4, 8, 3, 6, 5};

TEST(NameOrder, AFoldersFilesAreAddedInNameOrder)
{
    TempTree tree;
    for (int i : Scrambled)
        tree.file(NamesInOrder[i]);
    QStringList expected;
    for (const QString& name : NamesInOrder)
        expected.append(tree.path(name));

    EXPECT_EQ(intake::filesToAdd(tree.path(), "*.htm"), expected);
}

TEST(NameOrder, SubFoldersAreWalkedInNameOrder)
{
    TempTree tree;
    for (int i : Scrambled)
        tree.folder("top/" + NamesInOrder[i].chopped(4) + "/inner");
    const QString top = tree.path("top");

    morvane::testing::ScriptedDialogs dialogs;
    QStringList expected{top};
    for (const QString& name : NamesInOrder)
        expected.append(top + u'/' + name.chopped(4));
    for (const QString& name : NamesInOrder)
        expected.append(top + u'/' + name.chopped(4) + QStringLiteral("/inner"));
    EXPECT_EQ(intake::treeFolders(top + u'/', dialogs), expected);
}

}  // namespace
