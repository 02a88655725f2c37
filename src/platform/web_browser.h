#pragma once
// The window's HTML rendering control (a widget the window places out of
// sight). It loads larger documents on worker threads of its own, so that
// the window keeps repainting during a long load, and it never lets a reader
// see an earlier or incomplete document. A reader that knows which documents
// come next may have them rendered ahead, one per core at a time.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
    bool isSilent() const { return silent_; }

    // Loads a local file path or "about:blank": a small file at once, a larger
    // one on a worker, a file rendered ahead (readAhead) from what was
    // rendered, unless the file has been changed, replaced or removed since
    // it was read. From here until the load ends, readyState() is below 4 and
    // the body text cannot be read.
    void load(const QString& address);

    // 4 once the document last navigated to has finished loading (or failed to).
    // When a load ends the application's event loop is woken, so a reader
    // may wait for events (QEventLoop::WaitForMoreEvents) instead of polling.
    int readyState() const;

    // The body's innerText of the current document. Throws std::runtime_error
    // with a message for the user when the document could not be loaded or
    // has not finished loading.
    QString bodyText() const;

    // The local files the reader will navigate to next, nearest first (at
    // most readAheadLength() of them are taken): they are rendered ahead on
    // readAheadThreads() workers, so that navigating to one finds it ready
    // or under way. Each call replaces the previous list; what was rendered
    // ahead for a file no longer listed is dropped.
    void readAhead(const QStringList& nextAddresses);
    qsizetype readAheadLength() const;
    // One per core unless set; 0: nothing is rendered ahead.
    int readAheadThreads() const { return readAheadThreads_; }
    void setReadAheadThreads(int threads);

private:
    struct Load;
    struct Job {
        std::shared_ptr<Load> load;
        std::string path;
    };
    // Starts workers until there are `count`; false when there is none.
    bool startWorkers(int count);
    void runQueuedLoads();

    std::shared_ptr<Load> load_;  // the document last navigated to
    // Loads rendered ahead, by address; read and changed on the window's thread only.
    QHash<QString, std::shared_ptr<Load>> ahead_;
    int readAheadThreads_;

    // Loads waiting for the workers, the reader's own first. Long-lived
    // threads cost nothing per document, where a thread per load costs more
    // than a small page's whole rendering. The destructor stops and joins
    // them, so no load outlives the control (or the process's static data).
    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    bool silent_ = false;
};

}  // namespace morvane::platform
