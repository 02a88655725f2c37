// The faults a batch run meets, driven through the window: after each, no
// half-written file, no earlier result destroyed, one report per failure (or
// one for the whole run when the output folder can take no more files).

#include "batch_run_window.h"
#include "small_file_system.h"

#include <QDir>
#include <QFileDevice>

#include <gtest/gtest.h>

#include <functional>

namespace morvane::testing {
namespace {

class BatchFaults : public BatchRun {};

TEST_F(BatchFaults, TwoInputsWithOneNameKeepBothResults)
{
    ASSERT_TRUE(QDir(in.path()).mkpath("a") && QDir(in.path()).mkpath("b"));
    pick({input("a/index.html", "<p>first index"), input("x.html", "<p>x html"),
          input("b/index.html", "<p>second index"), input("x.htm", "<p>x htm"), input("a/x", "x plain")});
    putFile(out.filePath("index.txt"), "from an earlier run");
    putFile(out.filePath("index (3).txt"), "from an earlier run");
    const QMap<QString, QByteArray> expected{
        {"index.txt", "first index"},
        {"index (2).txt", "second index"},
        {"index (3).txt", "from an earlier run"},
        {"x.txt", "x html"},
        {"x (2).txt", "x htm"},
        {"x (3).txt", "x plain"},
    };

    start();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Done."});
    EXPECT_EQ(filesIn(out.path()), expected);

    // A second run replaces the first one's results under the same names.
    putFile(in.filePath("b/index.html"), "<p>second index, edited");
    dialogs.messages.clear();
    start();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Done."});
    QMap<QString, QByteArray> edited = expected;
    edited["index (2).txt"] = "second index, edited";
    EXPECT_EQ(filesIn(out.path()), edited);
}

TEST_F(BatchFaults, OutputFolderGoneEndsTheRunWithOneReport)
{
    QStringList inputs;
    for (int i = 0; i < 10; ++i)
        inputs.append(input(QStringLiteral("page%1.htm").arg(i), QStringLiteral("<p>page %1").arg(i).toUtf8()));
    pick(inputs);
    const QString moved = in.filePath("moved");
    // Moved away as the third file is about to be converted.
    atPercent(30, [&] { ASSERT_TRUE(QDir().rename(out.path(), moved)); });
    BarWatcher bar(ui().progressBar);
    start();

    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1) << dialogs.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(reports[0].startsWith("154: The output folder \"" + out.path() + "/\" cannot be written (No such file"))
        << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith("8 files were not converted.")) << reports[0].toStdString();
    EXPECT_EQ(plainMessages(), QStringList{"Done."});
    EXPECT_EQ(bar.values, (QList<int>{10, 20, 30, 0}));
    EXPECT_EQ(form->pointer(), shell::MainWindow::Pointer::Default);
    EXPECT_EQ(filesIn(moved).keys(), (QStringList{"page0.txt", "page1.txt"}));
    EXPECT_EQ(filesIn(moved)["page1.txt"], "page 1");
}

TEST_F(BatchFaults, FullOrReadOnlyFileSystemEndsTheRunWithOneReport)
{
    const SmallFileSystem small(out.path().toStdString());
    if (!small.mounted())
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << small.error() << "; it needs root)";
    putFile(out.filePath("big.txt"), "earlier result");
    const struct {
        const char* name;
        QString reason;
        std::function<void()> atSecondFile;
        QMap<QString, QByteArray> results;
    } rows[] = {
        // The second page is larger than the room left: the first result
        // stays whole, the earlier big.txt is not touched.
        {"full", "No space left on device", [] {}, {{"small.txt", "fits"}, {"big.txt", "earlier result"}}},
        {"remounted read-only",
         "Read-only file system",
         [&] { ASSERT_TRUE(small.makeReadOnly()); },
         {{"small.txt", "fits"}, {"big.txt", "earlier result"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui().clearList->click();
        dialogs.messages.clear();
        QFile::remove(out.filePath("small.txt"));
        QStringList inputs{input("small.htm", "<p>fits"), input("big.htm", "<pre>" + QByteArray(256 * 1024, 'x'))};
        for (int i = 0; i < 20; ++i)
            inputs.append(input(QStringLiteral("after%1.htm").arg(i), "<p>would fit"));
        pick(inputs);
        const QMetaObject::Connection change = atPercent(2 * 100 / 22, row.atSecondFile);
        start();
        QObject::disconnect(change);

        const QStringList reports = errorReports();
        ASSERT_EQ(reports.size(), 1) << dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(reports[0], "154: The output folder \"" + out.path() + "/\" cannot be written (" + row.reason +
                                  "): 21 files were not converted.");
        EXPECT_EQ(plainMessages(), QStringList{"Done."});
        EXPECT_EQ(filesIn(out.path()), row.results);
    }
}

TEST_F(BatchFaults, ReadOnlyResultIsKeptAndTheRunGoesOn)
{
    putFile(out.filePath("kept.txt"), "protected result");
    ASSERT_TRUE(QFile::setPermissions(out.filePath("kept.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    pick({input("first.htm", "<p>one"), input("kept.htm", "<p>new text"), input("last.htm", "<p>last")});
    start();

    const QStringList reports = errorReports();
    ASSERT_EQ(reports.size(), 1) << dialogs.messageTexts().join(" | ").toStdString();
    EXPECT_TRUE(reports[0].startsWith("154: ")) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].contains("kept.txt") && reports[0].contains("read-only")) << reports[0].toStdString();
    EXPECT_EQ(plainMessages(), QStringList{"Done."});
    EXPECT_EQ(filesIn(out.path()), (QMap<QString, QByteArray>{
                                       {"first.txt", "one"}, {"kept.txt", "protected result"}, {"last.txt", "last"}}));
}

TEST_F(BatchFaults, InputChangedDuringTheRunIsReadAsItIsAtItsTurn)
{
    const struct {
        const char* name;
        std::function<void(const QString& path)> change;
        QStringList reportStarts;
        QMap<QString, QByteArray> results;
    } rows[] = {
        {"removed",
         [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); },
         {"132: "},
         {{"a.txt", "first"}, {"b.txt", "second"}, {"d.txt", "fourth"}}},
        {"rewritten",
         [](const QString& path) { putFile(path, "<p>third, rewritten"); },
         {},
         {{"a.txt", "first"}, {"b.txt", "second"}, {"c.txt", "third, rewritten"}, {"d.txt", "fourth"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ui().clearList->click();
        dialogs.messages.clear();
        for (const QString& name : filesIn(out.path()).keys())
            QFile::remove(out.filePath(name));
        const QString third = input("c.htm", "<p>third");
        pick({input("a.htm", "<p>first"), input("b.htm", "<p>second"), third, input("d.htm", "<p>fourth")});
        // As the second file is about to be converted.
        const QMetaObject::Connection change = atPercent(50, [&] { row.change(third); });
        start();
        QObject::disconnect(change);

        QStringList reportStarts;
        for (const QString& report : errorReports())
            reportStarts.append(report.left(5));
        EXPECT_EQ(reportStarts, row.reportStarts) << dialogs.messageTexts().join(" | ").toStdString();
        EXPECT_EQ(plainMessages(), QStringList{"Done."});
        EXPECT_EQ(filesIn(out.path()), row.results);
    }
}

}  // namespace
}  // namespace morvane::testing
