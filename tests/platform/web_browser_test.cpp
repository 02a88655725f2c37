// The rendering control: loads real files on a worker thread; a reader sees
// only the document last navigated to, and only once it is complete.

#include "platform/web_browser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using morvane::platform::WebBrowser;

// Creates the one QApplication on first use and keeps it for the rest of the process. argc and
// argv are static because QApplication holds on to them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
    return *qApp;
}

QString writeFile(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Pumps the event loop in 10 ms slices until the browser reports complete, giving up after 60
// seconds; a timeout then fails the final assertion instead of hanging.
void waitUntilComplete(const WebBrowser& browser)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (browser.readyState() != WebBrowser::ReadyStateComplete && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(browser.readyState(), WebBrowser::ReadyStateComplete);
}

class WebBrowserTest : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(folder_.isValid());
    }
    QTemporaryDir folder_;
};

// Before any load, the state is uninitialized and bodyText throws. After a load, paragraphs come
// back separated by a blank line, and about:blank gives empty text.
TEST_F(WebBrowserTest, LoadsTheBodyText)
{
    WebBrowser browser;
    EXPECT_EQ(browser.readyState(), WebBrowser::ReadyStateUninitialized);
    EXPECT_THROW(browser.bodyText(), std::runtime_error);

    browser.load(writeFile(folder_, "page.html",
                           "<title>t</title><p>Gr\xC3\xBC\xC3\x9F"
                           "e</p><p>zwei</p>"));
    waitUntilComplete(browser);
    EXPECT_EQ(browser.bodyText(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                    "e\n\nzwei"));

    browser.load("about:blank");
    waitUntilComplete(browser);
    EXPECT_EQ(browser.bodyText(), QString());
}

// A missing file still reaches the complete state; the failure shows only when bodyText throws
// with a message saying the file does not exist.
TEST_F(WebBrowserTest, AFailedLoadThrowsItsMessage)
{
    WebBrowser browser;
    browser.load(folder_.filePath("missing.html"));
    waitUntilComplete(browser);
    try {
        browser.bodyText();
        FAIL() << "a missing file gave a text";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("does not exist"), std::string::npos) << e.what();
    }
}

// The slow page grows to about 3 MB so that its load is still running when the quick one replaces
// it. bodyText right afterwards may throw, but must never give the slow page's text.
TEST_F(WebBrowserTest, NeverShowsAnEarlierOrIncompleteDocument)
{
    QByteArray big = "<body>";
    while (big.size() < 3 * 1024 * 1024)
        big += "<div>earlier <b>page</b></div>\n";
    const QString slow = writeFile(folder_, "slow.html", big);
    const QString quick = writeFile(folder_, "quick.html", "<p>later page</p>");

    WebBrowser browser;
    browser.load(slow);
    browser.load(quick);  // replaces the slow load while it runs
    try {
        EXPECT_EQ(browser.bodyText(), QStringLiteral("later page"));  // never the slow page's text
    } catch (const std::runtime_error&) {
        // still loading: the reader is told so
    }
    waitUntilComplete(browser);
    EXPECT_EQ(browser.bodyText(), QStringLiteral("later page"));

    // Right after a new load, the state reads loading and bodyText throws; the browser is then
    // destroyed with that load still running.
    browser.load(slow);
    EXPECT_EQ(browser.readyState(), WebBrowser::ReadyStateLoading);
    EXPECT_THROW(browser.bodyText(), std::runtime_error);
    // The control goes away with the load in flight: it must wait, not crash.
}

// Read-ahead renders the listed files in advance on worker threads. The second readAhead list
// leaves out dropped, and the files change after they were rendered. Each load must therefore give
// the file as it is now: new text for rewritten and dropped, and a failure for removed.
TEST_F(WebBrowserTest, ADocumentRenderedAheadIsTheFileAsItIsWhenNavigatedTo)
{
    const QString first = writeFile(folder_, "first.html", "<p>first");
    const QString kept = writeFile(folder_, "kept.html", "<p>kept");
    const QString rewritten = writeFile(folder_, "rewritten.html", "<p>as read ahead");
    const QString removed = writeFile(folder_, "removed.html", "<p>removed");
    const QString dropped = writeFile(folder_, "dropped.html", "<p>as read ahead");

    WebBrowser browser;
    browser.setReadAheadThreads(2);
    // With two threads the queue length is asserted to be 8.
    ASSERT_EQ(browser.readAheadLength(), 8);
    browser.readAhead({first, kept, rewritten, removed, dropped});
    browser.load(first);
    waitUntilComplete(browser);
    EXPECT_EQ(browser.bodyText(), "first");
    // Time for the workers to render the rest.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    browser.readAhead({kept, rewritten, removed});
    writeFile(folder_, "rewritten.html", "<p>rewritten since");
    writeFile(folder_, "dropped.html", "<p>rewritten since");
    ASSERT_TRUE(QFile::remove(removed));

    const struct {
        QString path;
        QString text;  // "" when the load fails
    } turns[] = {{kept, "kept"}, {rewritten, "rewritten since"}, {removed, ""}, {dropped, "rewritten since"}};
    for (const auto& turn : turns) {
        browser.load(turn.path);
        waitUntilComplete(browser);
        if (turn.text.isEmpty())
            EXPECT_THROW(browser.bodyText(), std::runtime_error) << turn.path.toStdString();
        else
            EXPECT_EQ(browser.bodyText(), turn.text) << turn.path.toStdString();
    }

    // Zero threads turns read-ahead off, and the queue length drops to 0.
    browser.setReadAheadThreads(0);
    EXPECT_EQ(browser.readAheadLength(), 0);
}

}  // namespace
