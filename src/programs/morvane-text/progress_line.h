#pragma once
// The progress line on standard error while many files are converted, and
// the messages that share standard error with it. Safe to call from every
// worker.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvane::text_tool {

class ProgressLine {
public:
    enum class Shown { OnATerminal, Never };

    // With Shown::OnATerminal the line is drawn when standard error is a
    // terminal; a log file or a pipe gets the messages alone.
    ProgressLine(std::size_t total, unsigned workers, Shown shown);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Worker `worker` begins converting `name`.
    void fileStarted(unsigned worker, const std::string& name);

    // Worker `worker` is done with its file.
    void fileDone(unsigned worker);

    // A message of its own line, above the progress line.
    void report(const std::string& message);

    // Leaves the last progress line in place and ends it.
    void finish();

private:
    struct Worker {
        std::string name;           // the file it converts, "" between files
        std::uint64_t started = 0;  // when, in order of starts
    };

    // Redraws while the run goes on: a file that takes long shows while it
    // is converted, whatever happened just before it started.
    void redrawEveryInterval();
    // With lock_ held.
    void draw();

    std::mutex lock_;
    std::condition_variable finishing_;
    const bool shown_;
    const std::size_t total_;
    std::size_t done_ = 0;
    std::vector<Worker> workers_;
    std::uint64_t starts_ = 0;
    std::string lastName_;  // the latest file started, once every worker is idle
    bool changed_ = false;
    bool finished_ = false;
    bool drawn_ = false;
    std::size_t width_ = 80;  // the terminal's columns
    std::thread redrawer_;
};

}  // namespace morvane::text_tool
