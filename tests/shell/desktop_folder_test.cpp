// The desktop folder as the default output folder, and the never-failing file test.
#include "shell/desktop_folder.h"
#include "shell/file_tests.h"
#include "shell/statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane::shell {
namespace {

// DesktopFolderFrom trims a run of trailing slashes to one and adds one when there is none; "/"
// stays as it is, and an empty path throws Failure.
TEST(DesktopFolder, EndsInExactlyOneSeparator)
{
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/home/ann/Desktop")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/home/ann/Desktop//")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_THROW(DesktopFolderFrom(QString()), Failure);

    // The machine's real desktop folder must follow the same rule, whatever its path.
    const QString real = GetDesktopFolder();
    EXPECT_TRUE(real.endsWith(QLatin1Char('/')) && !real.endsWith(QStringLiteral("//"))) << real.toStdString();
}

TEST(FileExistsByDate, TrueOnlyForWhatCanBeExamined)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    // Opening for writing creates an empty file, and the temporary QFile closes it at once.
    QFile(file).open(QIODevice::WriteOnly);
    // The link's target does not exist, so the link is present but cannot be followed.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));

    EXPECT_TRUE(FileExistsByDate(file));
    EXPECT_TRUE(FileExistsByDate(dir.path()));
    EXPECT_FALSE(FileExistsByDate(dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(FileExistsByDate(dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(FileExistsByDate(QString()));
    // An embedded NUL character, or a path below a regular file, gives false rather than an error.
    EXPECT_FALSE(FileExistsByDate(file + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(FileExistsByDate(file + QStringLiteral("/below-a-file")));
}

}  // namespace
}  // namespace morvane::shell
