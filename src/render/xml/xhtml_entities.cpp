#include "render/xml/xhtml_entities.h"

#include "render/html/character_references.h"

#include <algorithm>
#include <array>
#include <string>

namespace morvane::render::xml {

bool declaresXhtmlEntities(std::string_view publicId)
{
    static constexpr std::array<std::string_view, 11> kPublicIds = {
        "-//W3C//DTD XHTML 1.0 Transitional//EN",
        "-//W3C//DTD XHTML 1.1//EN",
        "-//W3C//DTD XHTML 1.0 Strict//EN",
        "-//W3C//DTD XHTML 1.0 Frameset//EN",
        "-//W3C//DTD XHTML Basic 1.0//EN",
        "-//W3C//DTD XHTML 1.1 plus MathML 2.0//EN",
        "-//W3C//DTD XHTML 1.1 plus MathML 2.0 plus SVG 1.1//EN",
        "-//W3C//DTD MathML 2.0//EN",
        "-//WAPFORUM//DTD XHTML Mobile 1.0//EN",
        "-//WAPFORUM//DTD XHTML Mobile 1.1//EN",
        "-//WAPFORUM//DTD XHTML Mobile 1.2//EN",
    };
    // Chromium: XHTML Basic 1.1 is not among them, and a system identifier
    // alone never names them.
    return std::find(kPublicIds.begin(), kPublicIds.end(), publicId) != kPublicIds.end();
}

std::optional<std::string_view> xhtmlEntityText(std::string_view name)
{
    if (name.empty() || name.size() > 64)
        return std::nullopt;
    std::string reference(name);
    reference += ';';
    const std::optional<html::NamedCharacterReference> found = html::longestNamedCharacterReference(reference);
    if (!found || found->name != reference)
        return std::nullopt;
    return found->text;
}

}  // namespace morvane::render::xml
