#pragma once
// Where morvane-text's pages come from: files, and standard input copied into
// a file the engine can read. Both are read up to one bound.

#include "render/page_text.h"

#include <string>

namespace morvane::text_tool {

// The text of the page in the file `path`, handed to `sink` as it is made;
// a failure's message is the reason alone (the caller names the file). The
// files of a batch share a `sheetCache`.
render::PageLoad writeFileText(const std::string& path, render::TextSink& sink,
                               render::css::SheetCache* sheetCache = nullptr);

// writeFileText, with the text kept whole.
render::PageText fileText(const std::string& path, render::css::SheetCache* sheetCache);

// The text of the page on standard input, read up to the engine's bound on a
// page (render::loader::MaxPageBytes), handed to `sink` as it is made. The
// copy the engine reads has no name from the moment it is made, so nothing
// is left behind however the program ends.
// Its file has no extension: the page's type comes from its first bytes, as
// for a page without a name.
render::PageLoad writeStandardInputText(render::TextSink& sink);

}  // namespace morvane::text_tool
