// A single-file page: bytes in, the body's text out, which must be
// well-formed UTF-8. The archive's parts, their transfer encodings and the
// style sheets the page finds among them are all read from the input.

#include "fuzz_support.h"
#include "render/page_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = morvane::fuzz::writeScratchFile("page.mhtml", bytes);
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    morvane::fuzz::requireUtf8(page.text, "the page text");
    return 0;
}
