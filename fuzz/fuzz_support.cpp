#include "fuzz_support.h"

#include "render/encoding/decoders.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace morvane::fuzz {

const std::filesystem::path& scratchFolder()
{
    static const std::filesystem::path folder = [] {
        const auto path = std::filesystem::temp_directory_path() / ("morvane-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return path;
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = scratchFolder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

void requireUtf8(std::string_view text, const char* what)
{
    const std::size_t valid = render::encoding::decoders::validUtf8PrefixLength(text);
    if (valid == text.size())
        return;
    std::fprintf(stderr, "%s is not well-formed UTF-8 at byte %zu of %zu\n", what, valid, text.size());
    std::abort();
}

}  // namespace morvane::fuzz
