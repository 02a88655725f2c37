// A whole page: bytes in, the body's text out, which must be well-formed
// UTF-8. The first byte picks the file name, so that the extension (or its
// absence, and so MIME sniffing) chooses HTML, XHTML or plain text.

#include "fuzz_support.h"
#include "render/page_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char* const names[] = {"page.html", "page.xhtml", "page.txt", "page"};
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string path = morvane::fuzz::writeScratchFile(names[data[0] % 4], bytes);
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    morvane::fuzz::requireUtf8(page.text, "the page text");
    return 0;
}
