#include "page_text.h"

namespace morvane::render {

// FIXME: replaced by the real loader (encoding sniffing, tree construction, styles, innerText).
PageText renderBodyText(const std::string& path)
{
    if (path == "about:blank")
        return {true, {}, {}};
    return {false, {}, "The rendering engine is not built yet: " + path};
}

}  // namespace morvane::render
