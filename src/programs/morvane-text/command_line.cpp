#include "command_line.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace morvane::text_tool {

namespace {

// The value of an option that takes one: attached ("-j4", "--jobs=4") or
// the next argument. nullopt when it is missing.
std::optional<std::string> optionValue(std::string_view argument, std::string_view name, int argc, char** argv, int& i)
{
    if (argument.size() > name.size()) {
        std::string_view rest = argument.substr(name.size());
        if (name.starts_with("--")) {
            if (!rest.starts_with('='))
                return std::nullopt;
            rest.remove_prefix(1);
        }
        return std::string(rest);
    }
    if (i + 1 >= argc)
        return std::nullopt;
    return std::string(argv[++i]);
}

bool matches(std::string_view argument, std::string_view name)
{
    if (!argument.starts_with(name))
        return false;
    if (argument.size() == name.size())
        return true;
    // Short options take their value attached; long ones after "=".
    return name.starts_with("--") ? argument[name.size()] == '=' : true;
}

std::string check(const Options& options)
{
    if (options.action != Options::Action::Convert)
        return {};
    if (options.outputFolder.empty()) {
        if (!options.filesFrom.empty())
            return "--files-from needs -o FOLDER";
        if (options.files.size() != 1)
            return options.files.empty() ? "no input file" : "more than one input file needs -o FOLDER";
        return {};
    }
    for (const std::string& file : options.files) {
        if (file == "-")
            return "standard input (-) can only be read without -o";
    }
    if (options.files.empty() && options.filesFrom.empty())
        return "no input file";
    return {};
}

}  // namespace

std::string parseCommandLine(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.action = Options::Action::Help;
            return {};
        }
        if (argument == "--version") {
            options.action = Options::Action::Version;
            return {};
        }
        if (argument == "--") {
            options.files.insert(options.files.end(), argv + i + 1, argv + argc);
            break;
        }
        if (argument == "-0" || argument == "--null") {
            options.nullSeparated = true;
        } else if (matches(argument, "-o") || matches(argument, "--output")) {
            const auto value = optionValue(argument, argument.starts_with("--") ? "--output" : "-o", argc, argv, i);
            if (!value || value->empty())
                return "-o needs a folder";
            options.outputFolder = *value;
        } else if (matches(argument, "-j") || matches(argument, "--jobs")) {
            const auto value = optionValue(argument, argument.starts_with("--") ? "--jobs" : "-j", argc, argv, i);
            unsigned jobs = 0;
            const char* end = value ? value->data() + value->size() : nullptr;
            if (!value || std::from_chars(value->data(), end, jobs).ptr != end || jobs < 1)
                return "-j needs a number of files at a time, at least 1";
            options.jobs = jobs;
        } else if (matches(argument, "--files-from")) {
            const auto value = optionValue(argument, "--files-from", argc, argv, i);
            if (!value || value->empty())
                return "--files-from needs a list file (- for standard input)";
            options.filesFrom = *value;
        } else if (argument.size() > 1 && argument.starts_with('-')) {
            return "unknown option " + std::string(argument);
        } else {
            options.files.emplace_back(argument);
        }
    }
    return check(options);
}

std::string readNameList(const std::string& source, bool nullSeparated, std::vector<std::string>& names)
{
    FILE* list = source == "-" ? stdin : std::fopen(source.c_str(), "rb");
    if (!list)
        return "The list " + source + " cannot be read: " + std::strerror(errno);
    const char separator = nullSeparated ? '\0' : '\n';
    std::string name;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, list)) > 0) {
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer[i] != separator) {
                name += buffer[i];
            } else if (!name.empty()) {
                names.push_back(std::move(name));
                name.clear();
            }
        }
    }
    const bool failed = std::ferror(list);
    const int error = errno;
    if (list != stdin)
        std::fclose(list);
    if (failed)
        return "The list " + source + " cannot be read: " + std::strerror(error);
    if (!name.empty())
        names.push_back(std::move(name));  // a last name without its separator
    return {};
}

const char* helpText()
{
    return "Usage: morvane-text FILE\n"
           "       morvane-text -o FOLDER [-j N] [FILE]... [--files-from LIST [-0]]\n"
           "Print the text a web browser gives for an HTML page's body, or convert\n"
           "many pages into a folder of .txt files.\n"
           "\n"
           "  FILE                   the page; - reads it from standard input (one-file form)\n"
           "  -o, --output FOLDER    write one result file per input into FOLDER\n"
           "  -j, --jobs N           convert N files at a time (default: one per processor)\n"
           "      --files-from LIST  read more input names from LIST, one per line\n"
           "                         (- reads them from standard input)\n"
           "  -0, --null             names in LIST end with NUL, as find -print0 writes them\n"
           "      --help             print this help and exit\n"
           "      --version          print the version and exit\n"
           "\n"
           "Exit status: 0 every file converted, 1 some file failed, 2 usage error.\n";
}

}  // namespace morvane::text_tool
