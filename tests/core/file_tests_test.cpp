// The file test that never fails.
#include "core/file_tests.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane::core {
namespace {

TEST(FileExistsByDate, TrueOnlyForWhatCanBeExamined)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));

    EXPECT_TRUE(FileExistsByDate(file));
    EXPECT_TRUE(FileExistsByDate(dir.path()));
    EXPECT_FALSE(FileExistsByDate(dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(FileExistsByDate(dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(FileExistsByDate(QString()));
    EXPECT_FALSE(FileExistsByDate(file + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(FileExistsByDate(file + QStringLiteral("/below-a-file")));
}

}  // namespace
}  // namespace morvane::core
