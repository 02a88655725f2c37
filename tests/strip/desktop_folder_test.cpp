// The desktop folder as the default output folder.
#include "strip/desktop_folder.h"
#include "core/statements.h"

#include <gtest/gtest.h>

namespace morvane::strip {
namespace {

TEST(DesktopFolder, EndsInExactlyOneSeparator)
{
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/home/ann/Desktop")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/home/ann/Desktop//")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(DesktopFolderFrom(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_THROW(DesktopFolderFrom(QString()), core::Failure);

    const QString real = DefaultDesktopFolder();
    EXPECT_TRUE(real.endsWith(QLatin1Char('/')) && !real.endsWith(QStringLiteral("//"))) << real.toStdString();
}

}  // namespace
}  // namespace morvane::strip
