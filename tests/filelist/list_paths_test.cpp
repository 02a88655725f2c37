#include "filelist/list_paths.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace morvane::filelist {
namespace {

TEST(CollapseDoubledSeparators, RepairsDoubledSeparators)
{
    const struct {
        const char* path;
        const char* expected;
    } rows[] = {
        {"/home/u//a.htm", "/home/u/a.htm"},
        {"/home/a///b.htm", "/home/a//b.htm"},  // one pass without overlap
        {"/home/a////b.htm", "/home/a//b.htm"},
        {"//a.htm", "/a.htm"},             // root folder joined with a name
        {"////srv//a.htm", "/srv/a.htm"},  // a leading run becomes one
        {"/home/u/a.htm", "/home/u/a.htm"},
        {"rel//a.htm", "rel/a.htm"},
        {"a.htm//", "a.htm/"},
        {"/", "/"},
        {"//", "/"},
        {"", ""},
        {"/d\xC3\xA9j\xC3\xA0//\xE2\x82\xAC.htm", "/d\xC3\xA9j\xC3\xA0/\xE2\x82\xAC.htm"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(collapseDoubledSeparators(QString::fromUtf8(row.path)), QString::fromUtf8(row.expected)) << row.path;
}

TEST(FileListEntries, AppendKeepsOrderAndDuplicates)
{
    QStandardItemModel list;
    appendPath(list, "/b/second.htm");
    appendPath(list, " /a/first.htm ");
    appendPath(list, "/b/second.htm");
    ASSERT_EQ(pathCount(list), 3);
    EXPECT_EQ(pathAt(list, 0), "/b/second.htm");
    EXPECT_EQ(pathAt(list, 1), " /a/first.htm ");  // no trimming
    EXPECT_EQ(pathAt(list, 2), "/b/second.htm");
    EXPECT_THROW(pathAt(list, -1), std::exception);
    EXPECT_THROW(pathAt(list, 3), std::exception);
}

TEST(IsListed, ComparesExactly)
{
    QStandardItemModel list;
    EXPECT_FALSE(isListed(list, "/a/page.htm"));
    EXPECT_FALSE(isListed(list, ""));
    appendPath(list, "/a/other.htm");
    appendPath(list, "/a/page.htm");
    EXPECT_TRUE(isListed(list, "/a/page.htm"));
    EXPECT_FALSE(isListed(list, "/a/Page.htm"));
    EXPECT_FALSE(isListed(list, "/a/page.htm "));
    EXPECT_FALSE(isListed(list, "/a//page.htm"));
}

}  // namespace
}  // namespace morvane::filelist
