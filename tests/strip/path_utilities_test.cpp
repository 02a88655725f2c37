#include "strip/path_utilities.h"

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
    EXPECT_EQ(fileNameOf("/in/page.html"), "page.html");
    EXPECT_EQ(fileNameOf("page.html"), "page.html");
    EXPECT_EQ(fileNameOf("/in/"), "");
    EXPECT_EQ(fileNameOf(""), "");
    EXPECT_EQ(fileNameOf("/a.b/c"), "c");
    EXPECT_EQ(fileNameOf("//x"), "x");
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
    int argc = 1;
    char name[] = "path_utilities_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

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
