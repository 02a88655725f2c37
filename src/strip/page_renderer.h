#pragma once
// The page renderer the batch run reads its texts from: given a local file,
// it says when the body's innerText is ready (finished). Larger files render
// on worker threads, so that the window keeps repainting during a long
// render, and a reader never sees an earlier or unfinished text. A reader
// that knows which files come next has them rendered ahead, one per core
// at a time.

#include "batch/worker_pool.h"
#include "render/css/sheet_cache.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace morvane::strip {

class PageRenderer final : public QObject {
    Q_OBJECT
public:
    explicit PageRenderer(QObject* parent = nullptr);
    ~PageRenderer() override;
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    // Renders the local file `path`: a small file at once, a larger one on a
    // worker, one rendered ahead (readAhead) from what was rendered, unless
    // the file has been changed, replaced or removed since it was read.
    // finished() follows, also when it is finished already.
    void render(const QString& path);

    // Whether the file last given to render() is rendered (or failed).
    bool isFinished() const;

    // Its body's innerText. Throws std::runtime_error with a message for the
    // user when it could not be loaded or is not finished.
    QString text() const;

    // The files the reader will render next, nearest first (at most
    // readAheadLength() of them are taken): they are rendered ahead on
    // readAheadThreads() workers, so that rendering one finds it done or
    // under way. Each call replaces the previous list; what was rendered
    // ahead for a file no longer listed is dropped.
    void readAhead(const QStringList& nextPaths);
    qsizetype readAheadLength() const;
    // One per core unless set; 0: nothing is rendered ahead.
    int readAheadThreads() const { return readAheadThreads_; }
    void setReadAheadThreads(int threads);

signals:
    // The file last given to render() is rendered: its text can be read.
    void finished();

private:
    struct Page;
    batch::WorkerPool& pool();
    // Queues `page` on the workers; false when there are none.
    bool queue(const std::shared_ptr<Page>& page, batch::WorkerPool::Place place);
    // Tells the reader, on this object's thread, that `page` is finished if
    // it is still the one last given to render().
    void announce(const std::shared_ptr<Page>& page);

    std::shared_ptr<Page> current_;  // the file last given to render()
    // Pages rendered ahead, by path; read and changed on this object's thread only.
    QHash<QString, std::shared_ptr<Page>> ahead_;
    int readAheadThreads_;
    render::css::SheetCache sheetCache_;  // the pages of a site link the same sheets
    // Made at the first page a worker renders. Destroyed first, so that no
    // worker outlives the pages it renders into.
    std::unique_ptr<batch::WorkerPool> pool_;
};

}  // namespace morvane::strip
