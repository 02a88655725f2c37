// The files of a folder reach the list in name order, whichever way the
// folder is added: Linux lists a folder's entries in no particular order.

#include "intake_window.h"

namespace morvane {
namespace {

class ListingOrder : public testing::IntakeWindow {
protected:
    // A folder of pages and a sub-folder, made in a scrambled order
    // (neither sorted nor reversed); their paths in name order.
    QStringList makeScrambledFolder()
    {
        const QStringList names = {"1405.htm", "1420.htm", "1975.htm", "A.htm", "a.htm", "b.htm", "Z.htm", "_x.htm"};
        for (int i : {1, 2, 0, 6, 4, 7, 3, 5})
            tree.file("pages/" + names[i]);
        tree.file("pages/sub/2.htm");
        tree.file("pages/sub/1.htm");
        QStringList paths;
        for (const QString& name : names)
            paths.append(tree.path("pages/" + name));
        return paths + QStringList{tree.path("pages/sub/1.htm"), tree.path("pages/sub/2.htm")};
    }
};

TEST_F(ListingOrder, AddAllListsAFoldersFilesInNameOrder)
{
    tree.folder("pages/sub");
    const QStringList expected = makeScrambledFolder();
    dialogs.inputAnswers.enqueue("htm");
    dialogs.folderAnswers.enqueue(tree.path("pages"));
    form->addFolderTree();
    EXPECT_EQ(entries(), expected);
}

TEST_F(ListingOrder, ADroppedFolderGivesItsFilesInNameOrder)
{
    tree.folder("pages/sub");
    const QStringList expected = makeScrambledFolder();
    form->addDroppedPaths({tree.path("pages")});
    EXPECT_EQ(entries(), expected);
}

}  // namespace
}  // namespace morvane
