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
    EXPECT_EQ(GetFileName("/in/page.html"), "page.html");
    EXPECT_EQ(GetFileName("page.html"), "page.html");
    EXPECT_EQ(GetFileName("/in/"), "");
    EXPECT_EQ(GetFileName(""), "");
    EXPECT_EQ(GetFileName("/a.b/c"), "c");
    EXPECT_EQ(GetFileName("//x"), "x");
}

TEST(IsFolder, IsTrueForExistingFoldersOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("page.htm");
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::exists(file));

    EXPECT_TRUE(IsFolder(dir.path()));
    EXPECT_TRUE(IsFolder(dir.path() + "/"));
    EXPECT_TRUE(IsFolder("/"));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(file + "/"));
    EXPECT_FALSE(IsFolder(dir.filePath("missing")));
    EXPECT_FALSE(IsFolder(""));
    EXPECT_FALSE(IsFolder(QString("/tmp") + QChar(0) + "x"));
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
    Pause(0.3);
    const qint64 elapsed = clock.elapsed();
    EXPECT_TRUE(timerRan);
    EXPECT_GE(elapsed, 299);
    EXPECT_LT(elapsed, 3000);

    clock.restart();
    Pause(0);
    Pause(-1);
    EXPECT_LT(clock.elapsed(), 100);
}

}  // namespace
}  // namespace morvane::strip
