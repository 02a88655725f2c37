// An XML document: bytes in, the body's text out, which must be well-formed
// UTF-8. The input reaches the XML reader as an XHTML file would: decoded by
// its BOM or declaration, parsed by libxml2 into the engine's tree (with its
// entities, namespaces and errors, and the report of them a malformed file
// gets), then styled and read as innerText.

#include "fuzz_support.h"
#include "render/page_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = morvane::fuzz::writeScratchFile("page.xhtml", bytes);
    const morvane::render::PageText page = morvane::render::renderBodyText(path);
    morvane::fuzz::requireUtf8(page.text, "the page text");
    return 0;
}
