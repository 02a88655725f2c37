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

    EXPECT_TRUE(hasModificationTime(file));
    EXPECT_TRUE(hasModificationTime(dir.path()));
    EXPECT_FALSE(hasModificationTime(dir.filePath(QStringLiteral("missing.htm"))));
    EXPECT_FALSE(hasModificationTime(dir.filePath(QStringLiteral("dangling"))));
    EXPECT_FALSE(hasModificationTime(QString()));
    EXPECT_FALSE(hasModificationTime(file + QChar(0) + QStringLiteral("x")));
    EXPECT_FALSE(hasModificationTime(file + QStringLiteral("/below-a-file")));
}

}  // namespace
}  // namespace morvane::core
