#pragma once
// What the render tests read from disk: files as bytes, the suites of other
// projects (in the source tree and beside it), and the lists of items a suite is known to depart
// from.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace morvane::render::test {

// This folder of the source tree, where the lists and our own pages live.
inline std::filesystem::path testSourceFolder()
{
    return std::filesystem::path(__FILE__).parent_path();
}

// The shared corpus beside the repository. Test discovery runs without the
// test environment, so the place is found from the source tree.
inline std::filesystem::path sharedFolder()
{
    return testSourceFolder() / "../../../shared";
}

// The repository's copy of html5lib-tests (MIT), read byte for byte.
inline std::filesystem::path html5libTestsFolder()
{
    return testSourceFolder() / "html5lib-tests";
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A list of "item<TAB>reason" lines ('#' starts a comment line): item -> reason.
inline std::map<std::string, std::string> readReasonList(const std::filesystem::path& path)
{
    std::map<std::string, std::string> reasons;
    std::istringstream lines(readBytes(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        reasons[line.substr(0, tab)] = tab == std::string::npos ? "" : line.substr(tab + 1);
    }
    return reasons;
}

}  // namespace morvane::render::test
