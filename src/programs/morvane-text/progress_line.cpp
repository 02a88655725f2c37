#include "progress_line.h"

#include "name_escaping.h"

#include "core/count_text.h"

#include <chrono>
#include <cstdio>
#include <string_view>

#include <sys/ioctl.h>

#include <unistd.h>

namespace morvane::text_tool {

namespace {

// Redrawing more often than this costs time and shows nothing a reader can follow.
constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// Return to the start of the line and clear it (VT100, as every terminal emulator reads it).
constexpr char ClearLine[] = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::size_t total, unsigned workers, Shown shown)
    : shown_(shown == Shown::OnATerminal && ::isatty(STDERR_FILENO) == 1), total_(total), workers_(workers)
{
    if (!shown_)
        return;
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        width_ = size.ws_col;
    redrawer_ = std::thread([this] { redrawEveryInterval(); });
}

ProgressLine::~ProgressLine()
{
    finish();
}

void ProgressLine::fileStarted(unsigned worker, const std::string& name)
{
    if (!shown_)
        return;
    const std::lock_guard guard(lock_);
    workers_[worker] = {name, ++starts_};
    lastName_ = name;
    changed_ = true;
}

void ProgressLine::fileDone(unsigned worker)
{
    if (!shown_)
        return;
    const std::lock_guard guard(lock_);
    workers_[worker].name.clear();
    ++done_;
    changed_ = true;
}

void ProgressLine::report(const std::string& message)
{
    const std::lock_guard guard(lock_);
    if (drawn_)
        std::fputs(ClearLine, stderr);
    std::fprintf(stderr, "%s\n", message.c_str());
    if (drawn_)
        draw();
}

void ProgressLine::finish()
{
    {
        const std::lock_guard guard(lock_);
        if (finished_)
            return;
        finished_ = true;
    }
    finishing_.notify_all();
    if (redrawer_.joinable())
        redrawer_.join();
    const std::lock_guard guard(lock_);
    if (shown_ && (drawn_ || done_ > 0)) {
        draw();
        std::fputc('\n', stderr);
        drawn_ = false;
    }
}

void ProgressLine::redrawEveryInterval()
{
    std::unique_lock guard(lock_);
    while (!finishing_.wait_for(guard, RedrawInterval, [this] { return finished_; })) {
        if (changed_)
            draw();
    }
}

void ProgressLine::draw()
{
    // The latest file started among those being converted.
    const Worker* latest = nullptr;
    for (const Worker& worker : workers_) {
        if (!worker.name.empty() && (!latest || worker.started > latest->started))
            latest = &worker;
    }
    const std::string escaped = escapedName(latest ? latest->name : lastName_);
    const std::string counts =
        core::countText(qint64(done_)).toStdString() + '/' + core::countText(qint64(total_)).toStdString() + ' ';
    // A line longer than the terminal wraps, and the next redraw could not
    // clear it: the name keeps its end, cut at a character boundary.
    std::string_view name = escaped;
    const std::size_t room = width_ > counts.size() + 4 ? width_ - counts.size() - 4 : 0;
    const bool cut = name.size() > room;
    if (cut) {
        name.remove_prefix(name.size() - room);
        while (!name.empty() && (static_cast<unsigned char>(name.front()) & 0xC0) == 0x80)
            name.remove_prefix(1);
    }
    std::fprintf(stderr, "%s%s%s%.*s", ClearLine, counts.c_str(), cut ? "..." : "", int(name.size()), name.data());
    std::fflush(stderr);
    drawn_ = true;
    changed_ = false;
}

}  // namespace morvane::text_tool
