/*
 * Reads the data of an xml-stylesheet processing instruction the way XML reads a start tag's
 * attributes. readPseudoAttributes turns the text into name/value pairs, resolving references
 * through readReference. The two public functions then judge the "type" pseudo-attribute: one
 * sorts the data into CSS, XSLT, other or unreadable; the other returns the href, media and title
 * of a usable CSS link. Malformed data fails as a whole rather than partly.
 */
#include "render/css/xml_stylesheet.h"

#include "render/ascii.h"
#include "render/utf8.h"

#include <array>
#include <vector>

namespace morvane::render::css {

namespace {

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// XML's NameStartChar and NameChar, with every byte of a non-ASCII
// character allowed (the document was well-formed UTF-8).
bool isNameStart(char c)
{
    // Every byte at or above 0x80 counts as a name byte, so a multi-byte UTF-8 character passes
    // byte by byte.
    return isAsciiAlpha(c) || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool isNameChar(char c)
{
    return isNameStart(c) || isAsciiDigit(c) || c == '-' || c == '.';
}

// A reference in an attribute value, at `at` (past the '&'): the predefined
// entities and character references; nullopt for anything else. `at` moves
// past the ';'.
std::optional<char32_t> readReference(std::string_view data, std::size_t& at)
{
    // A reference with no ';' after it fails; on success `at` ends just past the ';'.
    const std::size_t end = data.find(';', at);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = data.substr(at, end - at);
    at = end + 1;
    static constexpr std::array<std::pair<std::string_view, char32_t>, 5> kPredefined = {
        {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}}};
    for (const auto& [entity, character] : kPredefined) {
        if (name == entity)
            return character;
    }
    if (name.size() < 2 || name[0] != '#')
        return std::nullopt;
    // Only a lowercase 'x' marks hexadecimal: "#x41" is read as hex, while "#X41" fails on the 'X'
    // as a decimal digit.
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    // At most eight digits, so the value fits in char32_t before the range check: eight hex digits
    // reach at most 0xFFFFFFFF.
    if (digits.empty() || digits.size() > 8)
        return std::nullopt;
    char32_t value = 0;
    for (char c : digits) {
        const int digit = isAsciiDigit(c) ? c - '0' : hex && isAsciiHexDigit(c) ? (toAsciiLower(c) - 'a' + 10) : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Zero, values past U+10FFFF and surrogate code points are not characters, so such references
    // fail.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

struct PseudoAttribute {
    std::string_view name;
    std::string value;
};

// The pseudo-attributes as XML reads a start tag's attributes: names,
// '=', quoted values with references resolved and white space made spaces,
// white space between them, no name twice. nullopt when they are not
// well-formed.
std::optional<std::vector<PseudoAttribute>> readPseudoAttributes(std::string_view data)
{
    std::vector<PseudoAttribute> attributes;
    std::size_t at = 0;
    for (;;) {
        // `before` records where this round began. It tells whether any white space separated this
        // name from the previous value.
        const std::size_t before = at;
        while (at < data.size() && isXmlSpace(data[at]))
            ++at;
        if (at == data.size())
            return attributes;
        // The first name may start right away; each later name needs white space before it, so
        // a"1"b="2" fails.
        if (at == before && !attributes.empty())
            return std::nullopt;  // no white space after the last value
        if (!isNameStart(data[at]))
            return std::nullopt;
        const std::size_t nameStart = at;
        while (at < data.size() && isNameChar(data[at]))
            ++at;
        PseudoAttribute attribute{data.substr(nameStart, at - nameStart), {}};
        while (at < data.size() && isXmlSpace(data[at]))
            ++at;
        if (at == data.size() || data[at] != '=')
            return std::nullopt;
        ++at;
        while (at < data.size() && isXmlSpace(data[at]))
            ++at;
        if (at == data.size() || (data[at] != '"' && data[at] != '\''))
            return std::nullopt;
        const char quote = data[at++];
        for (;;) {
            // A value must close before the data ends, and a raw '<' inside it fails, as in XML
            // attribute values.
            if (at == data.size() || data[at] == '<')
                return std::nullopt;
            const char c = data[at++];
            if (c == quote)
                break;
            if (c == '&') {
                const std::optional<char32_t> character = readReference(data, at);
                if (!character)
                    return std::nullopt;
                appendUtf8(attribute.value, *character);
            } else {
                // Each white space character in a value becomes one space: a tab becomes a single
                // space.
                attribute.value += isXmlSpace(c) ? ' ' : c;
            }
        }
        // A repeated name makes the data unreadable rather than letting either value win.
        for (const PseudoAttribute& earlier : attributes) {
            if (earlier.name == attribute.name)
                return std::nullopt;
        }
        attributes.push_back(std::move(attribute));
    }
}

// The value of the pseudo-attribute `name`, or an empty view.
std::string_view valueOf(const std::vector<PseudoAttribute>& attributes, std::string_view name)
{
    for (const PseudoAttribute& attribute : attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    // A missing pseudo-attribute and an empty one both give an empty view, so isCssType treats a
    // missing type as CSS.
    return {};
}

// Chromium: the type is compared as it is written.
bool isCssType(std::string_view type)
{
    // Chromium compares the type as written: "text/css" matches, while "TEXT/CSS" and " text/css"
    // do not.
    return type.empty() || type == "text/css";
}

}  // namespace

XmlStyleSheetKind xmlStyleSheetKind(std::string_view data)
{
    const std::optional<std::vector<PseudoAttribute>> attributes = readPseudoAttributes(data);
    if (!attributes)
        return XmlStyleSheetKind::Unreadable;
    // Only the type decides the kind; href and the other pseudo-attributes play no part here.
    const std::string_view type = valueOf(*attributes, "type");
    if (isCssType(type))
        return XmlStyleSheetKind::Css;
    static constexpr std::array<std::string_view, 6> kXsltTypes = {"text/xml",
                                                                   "text/xsl",
                                                                   "application/xml",
                                                                   "application/xhtml+xml",
                                                                   "application/rss+xml",
                                                                   "application/atom+xml"};
    for (std::string_view xsltType : kXsltTypes) {
        if (type == xsltType)
            return XmlStyleSheetKind::Xslt;
    }
    return XmlStyleSheetKind::Other;
}

std::optional<XmlStyleSheetLink> xmlStyleSheetLink(const dom::ProcessingInstruction& instruction)
{
    // The target must match exactly, so any other instruction gives nothing before its data is
    // read.
    if (instruction.target() != kXmlStyleSheetTarget)
        return std::nullopt;
    const std::optional<std::vector<PseudoAttribute>> attributes = readPseudoAttributes(instruction.data());
    if (!attributes)
        return std::nullopt;
    XmlStyleSheetLink link{std::string(valueOf(*attributes, "href")), std::string(valueOf(*attributes, "media")),
                           std::string(valueOf(*attributes, "title"))};
    // Three cases link no sheet: a non-CSS type, alternate="yes", or a missing or empty href.
    if (!isCssType(valueOf(*attributes, "type")) || valueOf(*attributes, "alternate") == "yes" || link.href.empty())
        return std::nullopt;
    return link;
}

}  // namespace morvane::render::css
