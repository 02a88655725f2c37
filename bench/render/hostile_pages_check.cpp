// Renders every hostile page at full size, each in a child process, and
// checks that each finishes within 10 s of CPU time and 2 GB (Release
// build). CPU time holds on a busy machine, where the wall time is shown too.
//   hostile_pages_check [SCALE] [NAME-PART...]

#include "hostile_pages.h"
#include "render/page_text.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kMaxSeconds = 10.0;
constexpr long kMaxKilobytes = 2L * 1024 * 1024;
constexpr unsigned kKillAfterSeconds = 120;

std::filesystem::path writePage(const morvane::render::hostile::HostilePage& page, const std::filesystem::path& root)
{
    const std::filesystem::path folder = root / page.name;
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : page.files)
        std::ofstream(folder / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return folder / "index.html";
}

bool wanted(const std::string& name, const std::vector<std::string>& parts)
{
    if (parts.empty())
        return true;
    for (const auto& part : parts)
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const std::vector<std::string> parts(argv + std::min(argc, 2), argv + argc);
    char pattern[] = "/tmp/morvane-hostile-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 2;
    }
    const std::filesystem::path root = pattern;
    bool allPassed = true;
    std::printf("%-28s %8s %8s %10s %12s  %s\n", "page", "CPU s", "wall s", "peak MB", "text bytes", "result");
    for (const auto& page : morvane::render::hostile::allHostilePages(scale)) {
        if (!wanted(page.name, parts))
            continue;
        const std::string path = writePage(page, root).string();
        int pipeFds[2];
        if (::pipe(pipeFds) != 0)
            return 2;
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::alarm(kKillAfterSeconds);
            const morvane::render::PageText text = morvane::render::renderBodyText(path);
            const std::string report = text.loaded ? std::to_string(text.text.size()) : "error: " + text.error;
            (void)!::write(pipeFds[1], report.data(), report.size());
            std::_Exit(0);
        }
        ::close(pipeFds[1]);
        std::string report;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeFds[0]);
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const auto toSeconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
        const double cpu = toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
        const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool passed = finished && cpu <= kMaxSeconds && usage.ru_maxrss <= kMaxKilobytes;
        allPassed = allPassed && passed;
        std::printf("%-28s %8.2f %8.2f %10.1f %12s  %s\n", page.name.c_str(), cpu, wall, usage.ru_maxrss / 1024.0,
                    finished ? report.c_str() : "-",
                    passed     ? "ok"
                    : finished ? "TOO COSTLY"
                               : "DID NOT FINISH");
        std::fflush(stdout);
    }
    std::filesystem::remove_all(root);
    return allPassed ? 0 : 1;
}
