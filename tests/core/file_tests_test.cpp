// The file test that never fails.
#include "core/file_tests.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace morvane::core {
namespace {

TEST(HasModificationTime, TrueOnlyForWhatCanBeExamined)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));

    EXPECT_TRUE(HasModificationTime(file));
    EXPECT_TRUE(HasModificationTime(dir.path()));
    EXPECT_FALSE(HasModificationTime(dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(HasModificationTime(dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(HasModificationTime(QString()));
    EXPECT_FALSE(HasModificationTime(file + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(HasModificationTime(file + QStringLiteral("/below-a-file")));
}

}  // namespace
}  // namespace morvane::core
