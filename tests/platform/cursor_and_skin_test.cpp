// The pointer file beside the program and the skin style sheet.
#include "platform/cursor_file.h"
#include "platform/skin.h"

#include "test_application.h"

#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace morvane::platform {
namespace {

// Writes the bytes into the temporary folder and returns the path. A failed open is silent, so the
// path may name no file, which the broken-file cases accept.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Each test gets the application object that pixmaps and cursors need, plus a fresh temporary
// folder.
class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override { testing::EnsureApplication(); }
    QTemporaryDir dir;
};

// cursorHotSpot reads the hot spot straight from the file's bytes. Loading the file must keep that
// hot spot (7, 1) on a 32 by 32 bitmap cursor.
TEST_F(PlatformFiles, OurHandPointerLoadsWithItsOwnHotSpot)
{
    const QString path = QStringLiteral(MORVANE_RESOURCES_DIR "/HAND-M.CUR");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_EQ(cursorHotSpot(data), QPoint(7, 1));

    const QCursor pointer = loadCursorFile(path);
    EXPECT_EQ(pointer.shape(), Qt::BitmapCursor);
    EXPECT_EQ(pointer.hotSpot(), QPoint(7, 1));
    EXPECT_EQ(pointer.pixmap().size(), QSize(32, 32));
}

TEST_F(PlatformFiles, OurPicturesLoad)
{
    // Both pictures must load and must carry transparency.
    for (const char* name : {"drag.ico", "morvane.png"}) {
        const QPixmap picture(QStringLiteral(MORVANE_RESOURCES_DIR "/") + QLatin1String(name));
        EXPECT_FALSE(picture.isNull()) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
    }
}

TEST_F(PlatformFiles, BrokenPointerFilesFailWithAMessage)
{
    QByteArray header(22, '\0');
    header[2] = 2;  // a cursor header with one entry, but no image behind it
    header[4] = 1;
    // Plain text, an empty file, a header with no image, a missing file and a folder must each
    // throw runtime_error, and each message must contain the path.
    for (const QString& path : {writeFile(dir, QStringLiteral("text.cur"), "not a cursor"),
                                writeFile(dir, QStringLiteral("empty.cur"), QByteArray()),
                                writeFile(dir, QStringLiteral("headeronly.cur"), header),
                                dir.filePath(QStringLiteral("missing.cur")), dir.path()}) {
        try {
            loadCursorFile(path);
            ADD_FAILURE() << "loaded " << path.toStdString();
        } catch (const std::runtime_error& failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).contains(path)) << failure.what();
        }
    }
}

// The shipped skin must exist and load non-empty. An empty sheet counts as parsing; an unclosed
// block or stray braces do not.
TEST_F(PlatformFiles, SkinIsAStyleSheetThatMustParse)
{
    const QString ours = QStringLiteral(MORVANE_RESOURCES_DIR "/x/o.cjs");
    EXPECT_TRUE(skinFilePresent(ours));
    EXPECT_FALSE(loadSkin(ours).isEmpty());

    EXPECT_TRUE(styleSheetParses(QString()));
    EXPECT_TRUE(styleSheetParses(QStringLiteral("QPushButton { color: red; }")));
    EXPECT_FALSE(styleSheetParses(QStringLiteral("QPushButton { color: red; ")));
    EXPECT_FALSE(styleSheetParses(QStringLiteral("}}} not a sheet {{{")));

    // A sheet that fails to parse throws, just as a missing file does.
    const QString broken = writeFile(dir, QStringLiteral("o.cjs"), "QWidget { background: ");
    EXPECT_THROW(loadSkin(broken), std::runtime_error);
    EXPECT_THROW(loadSkin(dir.filePath(QStringLiteral("missing.cjs"))), std::runtime_error);

    // skinFilePresent is false for a missing path and for a folder. It is also false for a hidden
    // file, even one that holds a valid sheet.
    EXPECT_FALSE(skinFilePresent(dir.filePath(QStringLiteral("missing.cjs"))));
    EXPECT_FALSE(skinFilePresent(dir.path()));
    EXPECT_FALSE(skinFilePresent(writeFile(dir, QStringLiteral(".hidden.cjs"), "QWidget {}")));
}

}  // namespace
}  // namespace morvane::platform
