#include "platform/web_browser.h"

#include "render/page_text.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <exception>
#include <stdexcept>
#include <system_error>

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
            QMetaObject::invokeMethod(application, [] {}, Qt::QueuedConnection);
    }
};

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {}

WebBrowser::~WebBrowser()
{
    for (auto& [worker, load] : workers_)
        worker.join();
}

void WebBrowser::joinFinishedWorkers()
{
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->second->done.load(std::memory_order_acquire)) {
            it->first.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void WebBrowser::Navigate(const QString& address)
{
    joinFinishedWorkers();
    auto load = std::make_shared<Load>();
    load_ = load;
    const std::string path = address == QLatin1String("about:blank")
        ? std::string("about:blank")
        : QFile::encodeName(address).toStdString();
    workers_.reserve(workers_.size() + 1);  // so that storing the thread cannot throw
    try {
        std::thread worker([load, path] { load->run(path); });
        workers_.emplace_back(std::move(worker), load);
    } catch (const std::system_error&) {
        // No thread to be had: load here rather than leave the state at loading forever.
        load->run(path);
    }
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
