#pragma once
// Runs morvane-text as a user runs it from a shell, and reads what it left.

#include "temp_folder.h"

#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// `text` in single quotes, for the shell (test names hold no single quote).
inline std::string quoted(const std::string& text)
{
    return '\'' + text + '\'';
}

// `shellArguments` as the shell reads them; standard output and error are
// collected in files of `folder`.
inline ToolRun runTool(const TempFolder& folder, const std::string& shellArguments)
{
    const std::filesystem::path out = folder.path() / "stdout", err = folder.path() / "stderr";
    const std::string command =
        quoted(MORVANE_TEXT_PROGRAM) + ' ' + shellArguments + " >" + quoted(out) + " 2>" + quoted(err);
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readAll(out), readAll(err)};
}

// Every file in `folder` (hidden ones too) with its contents.
inline std::map<std::string, std::string> folderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readAll(entry.path());
    return files;
}

inline int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}
