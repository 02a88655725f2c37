#include "platform/web_browser.h"

#include "render/page_text.h"

#include <QFile>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace morvane::platform {

// One navigation. The worker owns a reference too, so a navigation that is
// replaced before it ends finishes harmlessly into a slot nobody reads.
struct WebBrowser::Load {
    std::atomic<bool> done{false};
    render::PageText result;  // written by the worker before `done` is set
};

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {}

WebBrowser::~WebBrowser() = default;

void WebBrowser::Navigate(const QString& address)
{
    auto load = std::make_shared<Load>();
    load_ = load;
    const std::string path = address == QLatin1String("about:blank")
        ? std::string("about:blank")
        : QFile::encodeName(address).toStdString();
    std::thread([load, path] {
        load->result = render::renderBodyText(path);
        load->done.store(true, std::memory_order_release);
    }).detach();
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
