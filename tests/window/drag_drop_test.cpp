// Dropping files and folders on the list: what is accepted, and in which
// order the dropped files and the files of dropped folders are added.

#include "intake_window.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <sys/stat.h>

namespace morvane {
namespace {

std::unique_ptr<QMimeData> fileDrag(const QStringList& paths)
{
    auto data = std::make_unique<QMimeData>();
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

class DragDrop : public testing::IntakeWindow {
protected:
    // Sends the drop to the list as the platform would; true when accepted.
    bool dropOnList(const QMimeData& data)
    {
        QWidget* viewport = ui().fileList->viewport();
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return true;
    }
};

TEST_F(DragDrop, RefusesDragsWithoutLocalFiles)
{
    QMimeData text;
    text.setText("/tmp/a.htm");
    QMimeData web;
    web.setUrls({QUrl("https://example.org/a.htm")});
    QMimeData nothing;

    for (const QMimeData* data : {&text, &web, &nothing})
        EXPECT_FALSE(dropOnList(*data));
    EXPECT_EQ(entries(), QStringList());
    EXPECT_TRUE(dropOnList(*fileDrag({tree.file("a.htm")})));
}

TEST_F(DragDrop, MixedDropAddsFilesAsGivenAndFoldersExpandedInPlace)
{
    const QString first = tree.file("first.htm");
    const QString folder = tree.folder("F");
    tree.file("F/page.htm");
    tree.file("F/picture.png");  // no extension filter
    tree.file("F/~draft.htm");   // skipped
    tree.file("F/.hidden");      // plain hidden file: skipped
    ASSERT_EQ(::chmod(QFile::encodeName(tree.file("F/.readonly")).constData(), 0444),
              0);  // hidden but read-only: added
    tree.folder("F/sub/deeper");
    tree.file("F/sub/notes.txt");
    tree.file("F/sub/deeper/last.htm");
    const QString last = tree.file("~last.htm");  // a dropped file is added whatever its name

    ASSERT_TRUE(dropOnList(*fileDrag({first, folder, last})));

    EXPECT_EQ(testing::sortedWithinFolders(entries()),
              QStringList({first, folder + "/.readonly", folder + "/page.htm", folder + "/picture.png",
                           folder + "/sub/notes.txt", folder + "/sub/deeper/last.htm", last}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
}

TEST_F(DragDrop, DroppedFilesAreListedUncheckedAndAgain)
{
    const QString hidden = tree.file(".hidden");
    const QString gone = tree.path("gone.htm");
    const QString page = tree.file("page.htm");
    ASSERT_TRUE(dropOnList(*fileDrag({hidden, gone, page, page})));
    EXPECT_EQ(entries(), QStringList({hidden, gone, page, page}));
}

TEST_F(DragDrop, FoldersAddTheirTreesOneAfterTheOtherAndEmptyOnesNothing)
{
    const QString one = tree.folder("one/inner");
    tree.file("one/inner/a.htm");
    const QString two = tree.folder("two");
    tree.file("two/b.htm");
    const QString empty = tree.folder("empty/nothing/here");

    ASSERT_TRUE(dropOnList(*fileDrag({tree.path("one"), two, tree.path("empty")})));
    EXPECT_EQ(entries(), QStringList({one + "/a.htm", two + "/b.htm"}));
    EXPECT_EQ(dialogs.messageTexts(), QStringList());
}

}  // namespace
}  // namespace morvane
