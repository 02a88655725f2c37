#include "strip/page_renderer.h"

#include "core/file_names.h"
#include "render/page_text.h"
#include "strip/file_stamp.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>

#include <sys/stat.h>

namespace morvane::strip {

// One file to render, given to render() or rendered ahead. The worker owns a
// reference too, so a page that is replaced or dropped before it is done
// finishes harmlessly into a slot nobody reads.
struct PageRenderer::Page {
    explicit Page(std::string path) : path(std::move(path)) {}

    const std::string path;
    // Set while it waits for a worker (and kept after); this object's thread only.
    std::optional<batch::WorkerPool::Ticket> ticket;
    std::atomic<bool> started{false};
    FileStamp stamp;  // the file as it was when rendering began; written before `started` is set
    std::atomic<bool> done{false};
    // Written before `done` is set. The text is made a QString here, so that
    // a page rendered ahead costs the reader nothing more.
    bool loaded = false;
    QString text;
    std::string error;

    void run(render::css::SheetCache& sheetCache) noexcept
    {
        stamp = FileStamp::of(path);
        started.store(true, std::memory_order_release);
        try {
            render::PageText page = render::renderBodyText(path, &sheetCache);
            loaded = page.loaded;
            text = QString::fromStdString(page.text);
            error = std::move(page.error);
        } catch (const std::exception& e) {
            loaded = false;
            error = std::string("The document could not be loaded: ") + e.what();
        } catch (...) {
            loaded = false;
            error = "The document could not be loaded.";
        }
        done.store(true, std::memory_order_release);
    }
};

namespace {

// OPTIMIZATION: a file of up to 256 KB renders in about a frame's time or
// less, so it is rendered in place: handing it to a worker and waking the
// reader again would cost more than a small page's whole rendering.
bool rendersInAnInstant(const QString& path)
{
    constexpr qint64 InstantBytes = 256 * 1024;
    struct stat status {};
    return ::stat(core::fileNameBytes(path).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size <= InstantBytes;
}

}  // namespace

PageRenderer::PageRenderer(QObject* parent)
    : QObject(parent), readAheadThreads_(std::max(1, QThread::idealThreadCount()))
{
}

PageRenderer::~PageRenderer()
{
    pool_.reset();  // drops what waits, waits for what is under way
}

batch::WorkerPool& PageRenderer::pool()
{
    if (!pool_)
        pool_ = std::make_unique<batch::WorkerPool>(unsigned(std::max(1, readAheadThreads_)));
    return *pool_;
}

bool PageRenderer::queue(const std::shared_ptr<Page>& page, batch::WorkerPool::Place place)
{
    if (pool().workerCount() == 0)
        return false;
    page->ticket = pool_->add(
        [this, page](unsigned) {
            page->run(sheetCache_);
            announce(page);
        },
        place);
    return true;
}

void PageRenderer::announce(const std::shared_ptr<Page>& page)
{
    // Queued, from whichever thread: the reader hears of it through its
    // event loop, which this wakes.
    QMetaObject::invokeMethod(
        this,
        [this, page] {
            if (page == current_)
                emit finished();
        },
        Qt::QueuedConnection);
}

void PageRenderer::render(const QString& path)
{
    // A page not begun for the file rendered before is read by nobody now.
    if (current_ && current_->ticket && pool_)
        pool_->drop(*current_->ticket);

    std::string encoded = core::fileNameBytes(path).toStdString();
    std::shared_ptr<Page> page = ahead_.take(path);
    // What was rendered ahead is the file's text only while the file is
    // still the one that was read (a page not begun reads it from now on).
    if (page && page->started.load(std::memory_order_acquire) && page->stamp != FileStamp::of(encoded))
        page.reset();
    if (page) {
        current_ = page;
        if (page->done.load(std::memory_order_acquire))
            announce(page);
        else if (page->ticket)
            pool_->moveFirst(*page->ticket);  // one not begun goes first
        return;
    }
    page = std::make_shared<Page>(std::move(encoded));
    current_ = page;
    if (rendersInAnInstant(path) || !queue(page, batch::WorkerPool::Place::First)) {
        page->run(sheetCache_);
        announce(page);
    }
}

bool PageRenderer::isFinished() const
{
    return current_ && current_->done.load(std::memory_order_acquire);
}

QString PageRenderer::text() const
{
    if (!current_)
        throw std::runtime_error(QCoreApplication::translate("Renderer", "No document has been loaded.").toStdString());
    if (!isFinished())
        throw std::runtime_error(
            QCoreApplication::translate("Renderer", "The document has not finished loading.").toStdString());
    if (!current_->loaded)
        throw std::runtime_error(current_->error);
    return current_->text;
}

qsizetype PageRenderer::readAheadLength() const
{
    // Enough queued that no worker waits for the reader between two files.
    constexpr int PagesPerThread = 4;
    return qsizetype(readAheadThreads_) * PagesPerThread;
}

void PageRenderer::setReadAheadThreads(int threads)
{
    readAhead({});
    if (pool_) {
        // The pool is made again, with as many workers, at the next page.
        pool_->waitUntilDone();
        pool_.reset();
        if (current_)
            current_->ticket.reset();
    }
    readAheadThreads_ = std::max(0, threads);
}

void PageRenderer::readAhead(const QStringList& nextPaths)
{
    const QStringList wanted = nextPaths.mid(0, readAheadLength());
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value()->ticket)
            pool_->drop(*it.value()->ticket);
        it = ahead_.erase(it);
    }
    for (const QString& path : wanted) {
        if (ahead_.contains(path))
            continue;
        auto page = std::make_shared<Page>(core::fileNameBytes(path).toStdString());
        if (!queue(page, batch::WorkerPool::Place::Last))
            return;  // no worker to render ahead on
        ahead_.insert(path, std::move(page));
    }
}

}  // namespace morvane::strip
