#pragma once
// Converting many files into a folder of result files.

namespace morvane::text_tool {

struct Options;

// Converts every input of `options` into a result file beneath its output
// folder (result_paths.h), `options.jobs` files at a time, leaving alone,
// with skipExisting, an input whose result is not older than it. Each
// failure is reported on standard error (unless quiet), with a progress line
// there when it is a terminal, and a last line counts the files that failed
// or were skipped. When the output folder itself is gone or cannot be
// written, the run ends with one report for it. Returns true when no file
// failed.
bool convertIntoFolder(const Options& options);

}  // namespace morvane::text_tool
