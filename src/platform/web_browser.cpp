#include "platform/web_browser.h"

#include "platform/file_stamp.h"
#include "render/page_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace morvane::platform {

// One navigation, or one document rendered ahead. The worker owns a
// reference too, so a load that is replaced or dropped before it ends
// finishes harmlessly into a slot nobody reads.
struct WebBrowser::Load {
    explicit Load(bool readAhead) : readAhead(readAhead) {}

    const bool readAhead;
    std::atomic<bool> started{false};
    FileStamp stamp;  // the file as it was when the load began; written before `started` is set
    std::atomic<bool> done{false};
    // Written before `done` is set. The text is made a QString here, so that
    // a load rendered ahead costs the reader nothing more.
    bool loaded = false;
    QString text;
    std::string error;

    void run(const std::string& path) noexcept
    {
        stamp = FileStamp::of(path);
        started.store(true, std::memory_order_release);
        try {
            render::PageText page = render::renderBodyText(path);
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
        // Wake the window's event loop: a reader may be waiting for events.
        if (QCoreApplication* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [] {}, Qt::QueuedConnection);
    }
};

namespace {

// OPTIMIZATION: a file of up to 256 KB renders in about a frame's time or
// less, so it is loaded in place: handing it to a worker and waking the
// window again would cost more than a tiny page's whole rendering.
bool loadsInAnInstant(const QString& address)
{
    constexpr qint64 InstantBytes = 256 * 1024;
    if (address == QLatin1String("about:blank"))
        return true;
    const QFileInfo file(address);
    return file.isFile() && file.size() <= InstantBytes;
}

std::string pathOf(const QString& address)
{
    return address == QLatin1String("about:blank") ? std::string("about:blank")
                                                   : QFile::encodeName(address).toStdString();
}

}  // namespace

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent), readAheadThreads_(std::max(1, QThread::idealThreadCount()))
{
}

WebBrowser::~WebBrowser()
{
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

bool WebBrowser::startWorkers(int count)
{
    while (int(workers_.size()) < count) {
        try {
            workers_.emplace_back([this] { runQueuedLoads(); });
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the ones there are do the work
        }
    }
    return !workers_.empty();
}

void WebBrowser::runQueuedLoads()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.load->run(job.path);
    }
}

void WebBrowser::load(const QString& address)
{
    std::string path = pathOf(address);
    std::shared_ptr<Load> document = ahead_.take(address);
    // What was rendered ahead is the document only while the file is still
    // the one that was read (a load not begun yet reads it from now on).
    if (document && document->started.load(std::memory_order_acquire) && document->stamp != FileStamp::of(path))
        document.reset();
    const bool renderedAhead = document != nullptr;
    if (!renderedAhead)
        document = std::make_shared<Load>(false);
    load_ = document;
    if (!renderedAhead && (loadsInAnInstant(address) || !startWorkers(1))) {
        document->run(path);
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        // One rendered ahead that a worker has taken already is under way.
        const bool waiting =
            !renderedAhead || std::erase_if(queue_, [&document](const Job& job) { return job.load == document; }) > 0;
        // A navigation replaces any that has not started yet: nobody can read
        // those any more. The one navigated to goes first.
        std::erase_if(queue_, [](const Job& job) { return !job.load->readAhead; });
        if (waiting)
            queue_.push_front({std::move(document), std::move(path)});
    }
    queueChanged_.notify_one();
}

int WebBrowser::readyState() const
{
    if (!load_)
        return ReadyStateUninitialized;
    return load_->done.load(std::memory_order_acquire) ? ReadyStateComplete : ReadyStateLoading;
}

QString WebBrowser::bodyText() const
{
    if (!load_)
        throw std::runtime_error(QCoreApplication::translate("Renderer", "No document has been loaded.").toStdString());
    if (!load_->done.load(std::memory_order_acquire))
        throw std::runtime_error(
            QCoreApplication::translate("Renderer", "The document has not finished loading.").toStdString());
    if (!load_->loaded)
        throw std::runtime_error(load_->error);
    return load_->text;
}

qsizetype WebBrowser::readAheadLength() const
{
    // Enough queued that no worker waits for the reader between two files.
    constexpr int LoadsPerThread = 4;
    return qsizetype(readAheadThreads_) * LoadsPerThread;
}

void WebBrowser::setReadAheadThreads(int threads)
{
    readAhead({});
    readAheadThreads_ = std::max(0, threads);
}

void WebBrowser::readAhead(const QStringList& nextAddresses)
{
    QStringList wanted = nextAddresses.mid(0, readAheadLength());
    wanted.removeAll(QStringLiteral("about:blank"));
    if (!wanted.isEmpty() && !startWorkers(readAheadThreads_))
        wanted.clear();
    {
        std::lock_guard lock(queueMutex_);
        for (auto it = ahead_.begin(); it != ahead_.end();) {
            if (wanted.contains(it.key())) {
                ++it;
                continue;
            }
            std::erase_if(queue_, [&it](const Job& job) { return job.load == it.value(); });
            it = ahead_.erase(it);
        }
        for (const QString& address : std::as_const(wanted)) {
            if (ahead_.contains(address))
                continue;
            auto load = std::make_shared<Load>(true);
            ahead_.insert(address, load);
            queue_.push_back({std::move(load), pathOf(address)});
        }
    }
    queueChanged_.notify_all();
}

}  // namespace morvane::platform
