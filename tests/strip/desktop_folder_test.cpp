// The desktop folder as the default output folder.
#include "strip/desktop_folder.h"
#include "core/statements.h"

#include <gtest/gtest.h>

namespace morvane::strip {
namespace {

TEST(DesktopFolder, EndsInExactlyOneSeparator)
{
    EXPECT_EQ(desktopFolderFrom(QStringLiteral("/home/ann/Desktop")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(desktopFolderFrom(QStringLiteral("/home/ann/Desktop//")), QStringLiteral("/home/ann/Desktop/"));
    EXPECT_EQ(desktopFolderFrom(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_THROW(desktopFolderFrom(QString()), core::Failure);

    const QString real = defaultDesktopFolder();
    EXPECT_TRUE(real.endsWith(QLatin1Char('/')) && !real.endsWith(QStringLiteral("//"))) << real.toStdString();
}

}  // namespace
}  // namespace morvane::strip
