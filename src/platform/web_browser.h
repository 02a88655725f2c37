#pragma once
// The window's HTML rendering control (a widget the window places out of
// sight). It loads larger documents on one worker thread of its own, so that
// the window keeps repainting during a long load, and it never lets a reader
// see an earlier or incomplete document.

#include <QString>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace morvane::platform {

class WebBrowser final : public QWidget {
    Q_OBJECT
public:
    static constexpr int ReadyStateUninitialized = 0;
    static constexpr int ReadyStateLoading = 1;
    static constexpr int ReadyStateComplete = 4;

    explicit WebBrowser(QWidget* parent = nullptr);
    ~WebBrowser() override;
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // Silent: the control never shows a dialog of its own. The engine never
    // does; the flag is kept because the window sets it at start-up.
    void setSilent(bool silent) { silent_ = silent; }
    bool Silent() const { return silent_; }

    // Loads a local file path or "about:blank": a small file at once, a larger
    // one on the worker. From here until the load ends, ReadyState() is below 4
    // and the body text cannot be read.
    void Navigate(const QString& address);

    // 4 once the document last navigated to has finished loading (or failed to).
    // When a load ends the application's event loop is woken, so a reader
    // may wait for events (QEventLoop::WaitForMoreEvents) instead of polling.
    int ReadyState() const;

    // The body's innerText of the current document. Throws std::runtime_error
    // with a message for the user when the document could not be loaded or
    // has not finished loading.
    QString BodyInnerText() const;

private:
    struct Load;
    void runQueuedLoads();

    std::shared_ptr<Load> load_;  // the document last navigated to

    // Loads waiting for the worker. One long-lived thread costs nothing per
    // document, where a thread per load costs more than a small page's whole
    // rendering. The destructor stops and joins it, so no load outlives the
    // control (or the process's static data).
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::pair<std::shared_ptr<Load>, std::string>> queue_;
    bool stopping_ = false;
    std::thread worker_;
    bool silent_ = false;
};

}  // namespace morvane::platform
