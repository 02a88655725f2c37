#include "strip/path_utilities.h"

#include "test_application.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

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

TEST(Pause, WaitsWhileEventsAreProcessed)
{
    testing::EnsureApplication();
    bool timerRan = false;
    QTimer::singleShot(50, [&] { timerRan = true; });
    QElapsedTimer clock;
    clock.start();
    pauseFor(0.3);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(timerRan);
    EXPECT_GE(elapsed, 299);
    EXPECT_LT(elapsed, 3000);

    clock.restart();
    pauseFor(0);
    pauseFor(-1);
    EXPECT_LT(clock.elapsed(), 100);
}

}  // namespace
}  // namespace morvane::strip
