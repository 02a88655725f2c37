#include "progress_line.h"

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

ProgressLine::ProgressLine(std::size_t total) : shown_(::isatty(STDERR_FILENO) == 1), total_(total)
{
    winsize size{};
    if (shown_ && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        width_ = size.ws_col;
}

void ProgressLine::fileStarted(const std::string& name)
{
    const std::lock_guard guard(lock_);
    name_ = name;
    drawWhenDue(!drawn_);
}

void ProgressLine::fileDone()
{
    const std::lock_guard guard(lock_);
    ++done_;
    drawWhenDue(done_ == total_);
}

void ProgressLine::report(const std::string& message)
{
    const std::lock_guard guard(lock_);
    if (shown_ && drawn_)
        std::fputs(ClearLine, stderr);
    std::fprintf(stderr, "%s\n", message.c_str());
    if (shown_ && drawn_)
        draw();
}

void ProgressLine::finish()
{
    const std::lock_guard guard(lock_);
    if (shown_ && drawn_) {
        draw();
        std::fputc('\n', stderr);
        drawn_ = false;
    }
}

void ProgressLine::drawWhenDue(bool now)
{
    if (shown_ && (now || std::chrono::steady_clock::now() - lastDrawn_ >= RedrawInterval))
        draw();
}

void ProgressLine::draw()
{
    const std::string counts = std::to_string(done_) + '/' + std::to_string(total_) + ' ';
    // A line longer than the terminal wraps, and the next redraw could not
    // clear it: the name keeps its end, cut at a character boundary.
    std::string_view name = name_;
    const std::size_t room = width_ > counts.size() + 4 ? width_ - counts.size() - 4 : 0;
    const bool cut = name.size() > room;
    if (cut) {
        name.remove_prefix(name.size() - room);
        while (!name.empty() && (static_cast<unsigned char>(name.front()) & 0xC0) == 0x80)
            name.remove_prefix(1);
    }
    std::string shown(name);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';  // a newline or escape in a name must not move the cursor
    }
    std::fprintf(stderr, "%s%s%s%s", ClearLine, counts.c_str(), cut ? "..." : "", shown.c_str());
    std::fflush(stderr);
    lastDrawn_ = std::chrono::steady_clock::now();
    drawn_ = true;
}

}  // namespace morvane::text_tool
