#pragma once
// Converting crawl archives (--warc): each archive into one result file in
// the output folder.

namespace morvane::text_tool {

struct Options;

// Converts every archive of `options` into OUT/NAME.jsonl.gz (or
// NAME.warc.wet.gz), one archive after another, each on `options.jobs`
// threads. Returns true when every record of every archive was read and
// converted or skipped for a reason, and every result file is in place.
bool convertArchives(const Options& options);

}  // namespace morvane::text_tool
