// The page renderer: renders real files, larger ones on a worker thread; a
// reader sees only the file last given to it, and only once it is finished,
// which the finished signal announces.

#include "strip/page_renderer.h"

#include "test_application.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace morvane::strip {
namespace {

class PageRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::EnsureApplication();
        ASSERT_TRUE(folder_.isValid());
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Waits as the batch run does: through the event loop, woken by finished().
    static void waitUntilFinished(const PageRenderer& renderer)
    {
        QSignalSpy finished(&renderer, &PageRenderer::finished);
        ASSERT_TRUE(renderer.isFinished() || finished.wait(60000));
        ASSERT_TRUE(renderer.isFinished());
    }

    QTemporaryDir folder_;
};

TEST_F(PageRendererTest, RendersTheBodyTextAndSaysWhenItIsFinished)
{
    PageRenderer renderer;
    EXPECT_FALSE(renderer.isFinished());
    EXPECT_THROW(renderer.text(), std::runtime_error);

    QSignalSpy finished(&renderer, &PageRenderer::finished);
    renderer.render(write("page.html",
                          "<title>t</title><p>Gr\xC3\xBC\xC3\x9F"
                          "e</p><p>zwei</p>"));
    // A small page is rendered at once; finished() still comes through the event loop.
    EXPECT_TRUE(renderer.isFinished());
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(renderer.text(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                 "e\n\nzwei"));

    renderer.render(folder_.filePath("missing.html"));
    waitUntilFinished(renderer);
    try {
        renderer.text();
        FAIL() << "a missing file gave a text";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    }
}

TEST_F(PageRendererTest, NeverShowsAnEarlierOrUnfinishedText)
{
    QByteArray big = "<body>";
    while (big.size() < 3 * 1024 * 1024)
        big += "<div>earlier <b>page</b></div>\n";
    const QString slow = write("slow.html", big);
    const QString quick = write("quick.html", "<p>later page</p>");

    PageRenderer renderer;
    QSignalSpy finished(&renderer, &PageRenderer::finished);
    renderer.render(slow);
    EXPECT_FALSE(renderer.isFinished()) << "a large page renders on a worker";
    renderer.render(quick);  // replaces the slow page while it renders
    waitUntilFinished(renderer);
    EXPECT_EQ(renderer.text(), QStringLiteral("later page"));
    // The slow page, done later, announces nothing: nobody reads it.
    QTest::qWait(50);
    const qsizetype announced = finished.count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), announced);
    EXPECT_EQ(renderer.text(), QStringLiteral("later page"));

    renderer.render(slow);
    EXPECT_FALSE(renderer.isFinished());
    EXPECT_THROW(renderer.text(), std::runtime_error);
    // The renderer goes away with the page under way: it must wait, not crash.
}

TEST_F(PageRendererTest, APageRenderedAheadIsTheFileAsItIsWhenItsTurnComes)
{
    const QString first = write("first.html", "<p>first");
    const QString kept = write("kept.html", "<p>kept");
    const QString rewritten = write("rewritten.html", "<p>as read ahead");
    const QString removed = write("removed.html", "<p>removed");
    const QString dropped = write("dropped.html", "<p>as read ahead");

    PageRenderer renderer;
    renderer.setReadAheadThreads(2);
    ASSERT_EQ(renderer.readAheadLength(), 8);
    renderer.readAhead({first, kept, rewritten, removed, dropped});
    renderer.render(first);
    waitUntilFinished(renderer);
    EXPECT_EQ(renderer.text(), "first");
    // Time for the workers to render the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    renderer.readAhead({kept, rewritten, removed});
    write("rewritten.html", "<p>rewritten since");
    write("dropped.html", "<p>rewritten since");
    ASSERT_TRUE(QFile::remove(removed));

    const struct {
        QString path;
        QString text;  // "" when the load fails
    } turns[] = {{kept, "kept"}, {rewritten, "rewritten since"}, {removed, ""}, {dropped, "rewritten since"}};
    for (const auto& turn : turns) {
        renderer.render(turn.path);
        waitUntilFinished(renderer);
        if (turn.text.isEmpty())
            EXPECT_THROW(renderer.text(), std::runtime_error) << turn.path.toStdString();
        else
            EXPECT_EQ(renderer.text(), turn.text) << turn.path.toStdString();
    }

    renderer.setReadAheadThreads(0);
    EXPECT_EQ(renderer.readAheadLength(), 0);
}

}  // namespace
}  // namespace morvane::strip
