#include "filelist/add_files_dialog.h"

#include "scripted_dialogs.h"

#include <gtest/gtest.h>

namespace morvane::filelist {
namespace {

const QChar Nul(0);

TEST(PickedFilesResult, GivesTheDialogResultForm)
{
    EXPECT_EQ(PickedFilesResult({}), QString());
    EXPECT_EQ(PickedFilesResult({"/home/u/a.htm"}), "/home/u/a.htm");
    EXPECT_EQ(PickedFilesResult({"/home/u/b.htm", "/home/u/a.html", "/home/u/c"}),
              QString("/home/u") + Nul + "b.htm" + Nul + "a.html" + Nul + "c");
    // Files in the root folder: the folder keeps its one separator.
    EXPECT_EQ(PickedFilesResult({"/a.htm", "/b.htm"}), QString("/") + Nul + "a.htm" + Nul + "b.htm");
    // Files of different folders are named from their common folder.
    EXPECT_EQ(PickedFilesResult({"/home/u/x/a.htm", "/home/u/y/b.htm", "/home/uv/c.htm"}),
              QString("/home") + Nul + "u/x/a.htm" + Nul + "u/y/b.htm" + Nul + "uv/c.htm");
    EXPECT_EQ(PickedFilesResult({"/x/a.htm", "/y/b.htm"}), QString("/") + Nul + "x/a.htm" + Nul + "y/b.htm");
}

TEST(PickedFilesResult, MustFitTheBuffer)
{
    const QString folder = "/data";
    // folder + NUL + name per file; the terminating NUL makes one more.
    const qsizetype room = PickedFilesBufferLength - 1 - folder.size();
    QStringList fitting;
    for (int i = 0; i < 2; ++i)
        fitting.append(folder + "/" + QString(room / 2 - 1, QLatin1Char('a' + i)));
    EXPECT_EQ(PickedFilesResult(fitting).size() + 1, PickedFilesBufferLength);

    QStringList tooLong = fitting;
    tooLong.last() += "x";
    EXPECT_THROW(PickedFilesResult(tooLong), PickedFilesTooLong);
    EXPECT_THROW(PickedFilesResult({"/" + QString(PickedFilesBufferLength, 'a')}), PickedFilesTooLong);
}

TEST(ShowOpenFilesDialog, PassesTitleAndFiltersAndAdaptsTheAnswer)
{
    testing::ScriptedDialogs dialogs;
    dialogs.fileAnswers.enqueue({"/in/a.htm", "/in/b.htm"});
    EXPECT_EQ(ShowOpenFilesDialog(dialogs, "Title", "F (*.htm)"), QString("/in") + Nul + "a.htm" + Nul + "b.htm");
    EXPECT_EQ(ShowOpenFilesDialog(dialogs, "Title", "F (*.htm)"), QString());  // cancelled
    EXPECT_EQ(dialogs.fileDialogTitles, QStringList({"Title", "Title"}));
    EXPECT_EQ(dialogs.fileDialogFilters.first(), "F (*.htm)");
}

}  // namespace
}  // namespace morvane::filelist
