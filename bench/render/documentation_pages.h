#pragma once
// Large script-free pages like the documentation users strip: headings,
// paragraphs with inline markup and character references, lists, tables,
// definition lists and code blocks. Made from a fixed seed, so that every
// run measures the same bytes.

#include <string>
#include <vector>

namespace morvane::render::bench {

// `count` pages of about `bytes` bytes each.
std::vector<std::string> documentationPages(int count, std::size_t bytes);

}  // namespace morvane::render::bench
