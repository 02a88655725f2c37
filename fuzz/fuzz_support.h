#pragma once
// What the fuzz targets share: a private folder for the files they render,
// and the check that every text out of the engine is well-formed UTF-8.

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane::fuzz {

// A folder of this process's own under the temporary folder, made on first use.
const std::filesystem::path& scratchFolder();

// Writes `bytes` to `name` in the scratch folder; returns its path.
std::string writeScratchFile(const std::string& name, std::string_view bytes);

// Aborts (a finding for libFuzzer) when `text` is not well-formed UTF-8.
void requireUtf8(std::string_view text, const char* what);

}  // namespace morvane::fuzz
