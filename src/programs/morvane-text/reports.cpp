#include "reports.h"

#include "name_escaping.h"

namespace morvane::text_tool {

namespace {

constexpr std::string_view ProgramPrefix = "morvane-text: ";

// `count` with "," between groups of three digits, as 5,000.
std::string withThousands(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

}  // namespace

std::string programMessage(std::string_view text)
{
    return std::string(ProgramPrefix).append(text);
}

std::string fileMessage(std::string_view file, std::string_view reason)
{
    return programMessage(escapedName(file) + ": " + escapedName(reason));
}

std::string summaryLine(const RunCounts& counts)
{
    if (counts.failed == 0 && counts.skipped == 0)
        return {};
    const std::string ofTotal = " of " + withThousands(counts.total) + (counts.total == 1 ? " file " : " files ");
    // Skipped files are counted apart: their results are there, and they
    // do not make the run fail.
    const std::string skipped = "skipped (results already up to date)";
    if (counts.failed == 0)
        return programMessage(withThousands(counts.skipped) + ofTotal + skipped);
    std::string line = withThousands(counts.failed) + ofTotal + "not converted";
    if (counts.skipped > 0)
        line += ", " + withThousands(counts.skipped) + ' ' + skipped;
    return programMessage(line);
}

}  // namespace morvane::text_tool
