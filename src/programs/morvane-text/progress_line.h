#pragma once
// The progress line on standard error while many files are converted, and
// the failure reports that share standard error with it. Safe to call from
// every worker.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>

namespace morvane::text_tool {

class ProgressLine {
public:
    // Shows the line only when standard error is a terminal; a log file or
    // a pipe gets the reports alone.
    explicit ProgressLine(std::size_t total);

    // A worker begins converting `name`, the line's current name.
    void fileStarted(const std::string& name);

    // One more file is done.
    void fileDone();

    // A report of its own line, above the progress line.
    void report(const std::string& message);

    // Leaves the last progress line in place and ends it.
    void finish();

private:
    // Both with lock_ held.
    void drawWhenDue(bool now);
    void draw();

    std::mutex lock_;
    const bool shown_;
    const std::size_t total_;
    std::size_t done_ = 0;
    std::string name_;
    std::size_t width_ = 80;  // the terminal's columns
    std::chrono::steady_clock::time_point lastDrawn_{};
    bool drawn_ = false;
};

}  // namespace morvane::text_tool
