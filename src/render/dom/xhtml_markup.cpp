/*
 * Rewrites XHTML text for an HTML parser in one scan from each '<' to the next. Comments pass
 * through, CDATA sections become escaped text, and a self-closing tag of a non-void element is
 * split into a start tag and an end tag. Every other tag and all text are copied as they are. A
 * second, separate scan finds the name of the first element of an XML document.
 */
#include "render/dom/xhtml_markup.h"

#include "render/ascii.h"

#include <array>
#include <cctype>

namespace morvane::render::dom {

namespace {

bool isVoidElement(std::string_view name)
{
    // Matched case-sensitively, so the caller passes an ASCII-lowercased name.
    static constexpr std::array<std::string_view, 16> kVoid = {
        "area", "base", "basefont", "bgsound", "br",   "col",  "embed", "frame",
        "hr",   "img",  "input",    "keygen",  "link", "meta", "param", "source"};
    for (std::string_view v : kVoid) {
        if (name == v)
            return true;
    }
    return name == "track" || name == "wbr";
}

bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == ':' || c == '.' ||
           static_cast<unsigned char>(c) >= 0x80;
}

void appendEscaped(std::string_view text, std::string& out)
{
    // Only & and < are escaped: those two are what would start a reference or a tag in HTML text.
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
}

// The end of a start tag beginning at `start` (the index of its '>'), with
// quoted attribute values skipped; npos when the tag never ends.
std::size_t endOfTag(std::string_view text, std::size_t start)
{
    char quote = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::string htmlFromXhtml(std::string_view xhtml)
{
    std::string out;
    out.reserve(xhtml.size() + xhtml.size() / 16);
    std::size_t i = 0;
    while (i < xhtml.size()) {
        const std::size_t lt = xhtml.find('<', i);
        if (lt == std::string_view::npos) {
            out.append(xhtml.substr(i));
            break;
        }
        out.append(xhtml.substr(i, lt - i));
        const std::string_view rest = xhtml.substr(lt);
        if (rest.starts_with("<!--")) {
            const std::size_t end = xhtml.find("-->", lt + 4);
            const std::size_t stop = end == std::string_view::npos ? xhtml.size() : end + 3;
            out.append(xhtml.substr(lt, stop - lt));
            i = stop;
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            const std::size_t end = xhtml.find("]]>", lt + 9);
            // An unclosed section runs to the end of input; its text is still kept, escaped.
            const std::size_t stop = end == std::string_view::npos ? xhtml.size() : end;
            appendEscaped(xhtml.substr(lt + 9, stop - lt - 9), out);
            i = end == std::string_view::npos ? xhtml.size() : end + 3;
            continue;
        }
        std::size_t nameEnd = lt + 1;
        while (nameEnd < xhtml.size() && isNameChar(xhtml[nameEnd]))
            ++nameEnd;
        // A '<' with no name after it, as in an end tag '</p>' or a stray '<', is copied alone and
        // the scan goes on after it, so the rest reaches the output as plain text.
        const std::size_t tagEnd = nameEnd > lt + 1 ? endOfTag(xhtml, nameEnd) : std::string_view::npos;
        if (tagEnd == std::string_view::npos) {
            out += '<';
            i = lt + 1;
            continue;
        }
        const std::string name = asciiLowercase(xhtml.substr(lt + 1, nameEnd - lt - 1));
        // Example: '<div class="a"/>' gives '<div class="a"></div>', with the '/' dropped and the
        // name repeated in its original case; '<br/>' is copied as it is.
        if (xhtml[tagEnd - 1] == '/' && !isVoidElement(name)) {
            out.append(xhtml.substr(lt, tagEnd - 1 - lt));
            out += "></";
            out.append(xhtml.substr(lt + 1, nameEnd - lt - 1));
            out += '>';
        } else {
            out.append(xhtml.substr(lt, tagEnd + 1 - lt));
        }
        i = tagEnd + 1;
    }
    return out;
}

std::string xmlRootElementName(std::string_view xml)
{
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            const std::size_t end = xml.find("-->", i + 4);
            // An unclosed comment or declaration means no root can be found.
            if (end == std::string_view::npos)
                return {};
            i = end + 3;
        } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
            // Processing instructions and declarations such as the doctype are skipped to their
            // '>', past any quoted text.
            const std::size_t end = endOfTag(xml, i + 2);
            if (end == std::string_view::npos)
                return {};
            i = end + 1;
        } else {
            // The first other tag ends the search; a namespace prefix is dropped, so '<svg:svg>'
            // gives 'svg'.
            std::size_t end = i + 1;
            while (end < xml.size() && isNameChar(xml[end]))
                ++end;
            std::string_view name = xml.substr(i + 1, end - i - 1);
            if (const std::size_t colon = name.find(':'); colon != std::string_view::npos)
                name.remove_prefix(colon + 1);
            return std::string(name);
        }
    }
    return {};
}

}  // namespace morvane::render::dom
