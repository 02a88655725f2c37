#include "strip/result_names.h"

#include <gtest/gtest.h>

namespace morvane::strip {
namespace {

TEST(ResultFileNames, ANameTakenEarlierInTheRunGetsACopyNumber)
{
    const struct {
        const char* name;
        QList<QByteArray> inputs;
        QList<QByteArray> expected;
    } rows[] = {
        {"distinct names", {"a.html", "b.htm"}, {"a.txt", "b.txt"}},
        {"same name from two folders", {"index.html", "index.html"}, {"index.txt", "index (2).txt"}},
        {"extensions that meet", {"x.html", "x.htm", "x", "x.txt"}, {"x.txt", "x (2).txt", "x (3).txt", "x (4).txt"}},
        {"numbers follow list order",
         {"b.html", "a.html", "b.htm", "a.htm"},
         {"b.txt", "a.txt", "b (2).txt", "a (2).txt"}},
        {"a copy name already taken", {"a.html", "a (2).html", "a.htm"}, {"a.txt", "a (2).txt", "a (3).txt"}},
        {"a given name taken by a copy", {"a.html", "a.htm", "a (2).htm"}, {"a.txt", "a (2).txt", "a (2) (2).txt"}},
        {"copies skip a number another input took meanwhile",
         {"a.html", "a.htm", "a (3).html", "a.x", "a.y"},
         {"a.txt", "a (2).txt", "a (3).txt", "a (4).txt", "a (5).txt"}},
        {"case is part of the name", {"Page.html", "page.html"}, {"Page.txt", "page.txt"}},
        {"no extension", {"README", "README.md"}, {"README.txt", "README (2).txt"}},
        {"bytes that are not UTF-8 stay",
         {"\xFF.html", "\xFE.html", "\xFF.htm"},
         {"\xFF.txt", "\xFE.txt", "\xFF (2).txt"}},
        {"empty run", {}, {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(resultFileNames(row.inputs), row.expected) << row.name;
}

TEST(ResultFileNames, TextNamesFollowTheSameRule)
{
    EXPECT_EQ(resultFileNames(QStringList{QString::fromUtf8("Über.html"), QString::fromUtf8("Über.htm"), "z.html"}),
              (QStringList{QString::fromUtf8("Über.txt"), QString::fromUtf8("Über (2).txt"), "z.txt"}));
}

}  // namespace
}  // namespace morvane::strip
