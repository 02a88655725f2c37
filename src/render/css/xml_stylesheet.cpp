#include "render/css/xml_stylesheet.h"

#include "render/ascii.h"

namespace morvane::render::css {

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

void skipSpaces(std::string_view& text)
{
    while (!text.empty() && isXmlSpace(text.front()))
        text.remove_prefix(1);
}

// One pseudo-attribute, name="value" or name='value', off the front of
// `text`; false when the text does not have that form.
bool takePseudoAttribute(std::string_view& text, std::string_view& name, std::string_view& value)
{
    const std::size_t nameEnd = text.find_first_of("= \t\n\r");
    if (nameEnd == 0 || nameEnd == std::string_view::npos)
        return false;
    name = text.substr(0, nameEnd);
    text.remove_prefix(nameEnd);
    skipSpaces(text);
    if (text.empty() || text.front() != '=')
        return false;
    text.remove_prefix(1);
    skipSpaces(text);
    if (text.empty() || (text.front() != '"' && text.front() != '\''))
        return false;
    const std::size_t close = text.find(text.front(), 1);
    if (close == std::string_view::npos)
        return false;
    value = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    return text.empty() || isXmlSpace(text.front());
}

}  // namespace

std::optional<XmlStyleSheetLink> xmlStyleSheetLink(const dom::ProcessingInstruction& instruction)
{
    if (instruction.target() != "xml-stylesheet")
        return std::nullopt;
    XmlStyleSheetLink link;
    std::string_view type;
    bool alternate = false;
    for (std::string_view rest = instruction.data(); skipSpaces(rest), !rest.empty();) {
        std::string_view name, value;
        if (!takePseudoAttribute(rest, name, value))
            return std::nullopt;
        if (name == "href")
            link.href = value;
        else if (name == "type")
            type = value;
        else if (name == "media")
            link.media = value;
        else if (name == "title")
            link.title = value;
        else if (name == "alternate")
            alternate = value == "yes";
    }
    // Chromium: the type is compared as it is written.
    if ((!type.empty() && type != "text/css") || alternate || link.href.empty())
        return std::nullopt;
    return link;
}

}  // namespace morvane::render::css
