#include "platform/web_browser.h"

#include "render/page_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <system_error>
#include <tuple>

namespace morvane::platform {

// One navigation. The worker owns a reference too, so a navigation that is
// replaced before it ends finishes harmlessly into a slot nobody reads.
struct WebBrowser::Load {
    std::atomic<bool> done{false};
    render::PageText result;  // written by the worker before `done` is set

    void run(const std::string& path) noexcept
    {
        try {
            result = render::renderBodyText(path);
        } catch (const std::exception& e) {
            result = {false, {}, std::string("The document could not be loaded: ") + e.what()};
        } catch (...) {
            result = {false, {}, "The document could not be loaded."};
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
// less, so it is loaded in place: handing it to the worker and waking the
// window again would cost more than a tiny page's whole rendering.
bool loadsInAnInstant(const QString& address)
{
    constexpr qint64 InstantBytes = 256 * 1024;
    if (address == QLatin1String("about:blank"))
        return true;
    const QFileInfo file(address);
    return file.isFile() && file.size() <= InstantBytes;
}

}  // namespace

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent)
{
    try {
        worker_ = std::thread([this] { runQueuedLoads(); });
    } catch (const std::system_error&) {
        // No thread to be had: Navigate then loads in place.
    }
}

WebBrowser::~WebBrowser()
{
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueChanged_.notify_one();
    if (worker_.joinable())
        worker_.join();
}

void WebBrowser::runQueuedLoads()
{
    for (;;) {
        std::shared_ptr<Load> load;
        std::string path;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                return;
            std::tie(load, path) = std::move(queue_.front());
            queue_.pop_front();
        }
        load->run(path);
    }
}

void WebBrowser::Navigate(const QString& address)
{
    auto load = std::make_shared<Load>();
    load_ = load;
    std::string path =
        address == QLatin1String("about:blank") ? std::string("about:blank") : QFile::encodeName(address).toStdString();
    if (!worker_.joinable() || loadsInAnInstant(address)) {
        load->run(path);
        return;
    }
    {
        std::lock_guard lock(queueMutex_);
        // A navigation replaces any that has not started yet: nobody can read those any more.
        queue_.clear();
        queue_.emplace_back(std::move(load), std::move(path));
    }
    queueChanged_.notify_one();
}

int WebBrowser::ReadyState() const
{
    if (!load_)
        return ReadyStateUninitialized;
    return load_->done.load(std::memory_order_acquire) ? ReadyStateComplete : ReadyStateLoading;
}

QString WebBrowser::BodyInnerText() const
{
    if (!load_)
        throw std::runtime_error("No document has been loaded.");
    if (!load_->done.load(std::memory_order_acquire))
        throw std::runtime_error("The document has not finished loading.");
    if (!load_->result.loaded)
        throw std::runtime_error(load_->result.error);
    return QString::fromStdString(load_->result.text);
}

}  // namespace morvane::platform
