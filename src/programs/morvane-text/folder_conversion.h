#pragma once
// Converting many files into a folder of result files.

#include <string>
#include <vector>

namespace morvane::text_tool {

// Converts every file of `files` into a result file in `folder`, `jobs` files
// at a time, and reports each failure on standard error (with a progress
// line there when it is a terminal). Result names are given in list order,
// whatever the number of jobs. When the folder itself is gone or cannot be
// written, the run ends with one report that says how many files were not
// converted. Returns true when every file was converted.
bool convertIntoFolder(const std::vector<std::string>& files, const std::string& folder, unsigned jobs);

}  // namespace morvane::text_tool
