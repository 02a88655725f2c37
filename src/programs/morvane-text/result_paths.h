#pragma once
// Where each input's result goes, decided for the whole run before the
// workers start, so that copy numbers follow the list whatever the number
// of workers.

#include <string>
#include <vector>

namespace morvane::text_tool {

struct ResultPath {
    std::string subfolder;  // beneath the output folder, "" for the folder itself
    std::string path;       // the result file's path; "" when `fault` says why there is none
    std::string fault;
};

struct ResultPlan {
    std::string outputFolder;  // without a trailing "/"
    bool keepTree = false;     // each result in its input's folder beneath outputFolder
    std::string relativeTo;    // with keepTree; "": the inputs' longest common folder
};

// The result path of each of `files`, in list order: the input's name with
// its last extension replaced by ".txt", in the output folder, or with
// keepTree in the input's folder relative to relativeTo beneath it. Copy
// numbers (" (2)") go to true clashes within one folder only, including a
// clash with a folder the run puts results into. Folders are compared as
// written, made absolute and with "." and ".." taken away, so a result never
// lies outside the output folder; an input outside relativeTo gets a fault.
std::vector<ResultPath> planResultPaths(const std::vector<std::string>& files, const ResultPlan& plan);

}  // namespace morvane::text_tool
