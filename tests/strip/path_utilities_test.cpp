#include "strip/path_utilities.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane::strip {
namespace {

TEST(GetFileName, TakesThePartAfterTheLastSeparator)
{
    const struct {
        const char* path;
        const char* name;
    } rows[] = {{"/in/page.html", "page.html"},
                {"page.html", "page.html"},
                {"/in/", ""},
                {"", ""},
                {"/a.b/c", "c"},
                {"//x", "x"},
                {"/in/\xff\xfe", "\xff\xfe"}};
    for (const auto& row : rows) {
        EXPECT_EQ(fileNameOf(std::string_view(row.path)), row.name) << row.path;
        if (QByteArray(row.path).isValidUtf8()) {
            EXPECT_EQ(fileNameOf(QString::fromUtf8(row.path)), QString::fromUtf8(row.name)) << row.path;
        }
    }
}

TEST(IsFolder, IsTrueForExistingFoldersOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.htm");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(file));

    EXPECT_TRUE(isFolder(dir.path()));
    EXPECT_TRUE(isFolder(dir.path() + "/"));
    EXPECT_TRUE(isFolder("/"));
    EXPECT_FALSE(isFolder(file));
    EXPECT_FALSE(isFolder(file + "/"));
    EXPECT_FALSE(isFolder(dir.filePath("missing")));
    EXPECT_FALSE(isFolder(""));
    EXPECT_FALSE(isFolder(QString("/tmp") + QChar(0) + "x"));
}

TEST(PathIn, JoinsWithOneSeparator)
{
    EXPECT_EQ(pathIn("/a", "b.htm"), "/a/b.htm");
    EXPECT_EQ(pathIn("/out/", "b.txt"), "/out/b.txt");
    EXPECT_EQ(pathIn("/", "b.htm"), "/b.htm");
}

}  // namespace
}  // namespace morvane::strip
