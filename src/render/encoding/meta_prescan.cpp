#include "render/encoding/meta_prescan.h"

#include <array>
#include <string>
#include <utility>

#include "render/ascii.h"

namespace morvane::render::encoding {

namespace {

// The prescan looks at this many bytes in any case.
constexpr std::size_t kBytesToCheckUnconditionally = 1024;

struct Attribute {
    std::string name;   // lowercase
    std::string value;  // lowercase
};

constexpr bool isSpaceOrSlash(char c)
{
    return isAsciiWhitespace(c) || c == '/';
}

bool startsWithIgnoringCase(std::string_view text, std::size_t position, std::string_view lowerPrefix)
{
    return text.size() - position >= lowerPrefix.size() &&
           equalsIgnoringAsciiCase(text.substr(position, lowerPrefix.size()), lowerPrefix);
}

// "<" and a letter, or "</" and a letter.
bool startsTag(std::string_view text)
{
    if (text.size() < 2 || text[0] != '<')
        return false;
    if (text[1] == '/')
        return text.size() > 2 && isAsciiAlpha(text[2]);
    return isAsciiAlpha(text[1]);
}

class Prescan {
public:
    explicit Prescan(std::string_view bytes) : bytes_(bytes) {}

    std::optional<Encoding> run();

private:
    std::optional<Attribute> getAnAttribute();
    std::optional<Encoding> processMeta();
    void skipTag(bool endTag);
    void skipRawText(std::string_view tagName);
    bool atEnd() const { return position_ >= bytes_.size(); }
    char current() const { return bytes_[position_]; }

    std::string_view bytes_;
    std::size_t position_ = 0;
    bool inHead_ = true;
};

// The loop of the prescan: one markup construct per round.
std::optional<Encoding> Prescan::run()
{
    while (!atEnd()) {
        // Chromium: past the first 1024 bytes the scan goes on until an element
        // that does not belong in the head has been seen.
        if (position_ >= kBytesToCheckUnconditionally && !inHead_)
            return std::nullopt;
        const std::string_view rest = bytes_.substr(position_);
        if (rest.starts_with("<!--")) {
            // A comment: up to the first "-->" whose dashes may be those of "<!--".
            const std::size_t close = bytes_.find("-->", position_ + 2);
            if (close == std::string_view::npos)
                return std::nullopt;
            position_ = close + 3;
        } else if (startsWithIgnoringCase(bytes_, position_, "<meta") && rest.size() > 5 && isSpaceOrSlash(rest[5])) {
            position_ += 6;
            if (const auto encoding = processMeta())
                return encoding;
        } else if (startsTag(rest)) {
            skipTag(rest[1] == '/');
        } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
            const std::size_t close = bytes_.find('>', position_);
            if (close == std::string_view::npos)
                return std::nullopt;
            position_ = close + 1;
        } else {
            // OPTIMIZATION: only a '<' starts anything the prescan looks at.
            const std::size_t next = bytes_.find('<', position_ + 1);
            position_ = next == std::string_view::npos ? bytes_.size() : next;
        }
    }
    return std::nullopt;
}

// A <meta> tag, from just after "<meta" and the space or slash behind it.
std::optional<Encoding> Prescan::processMeta()
{
    // Only the first of repeated attributes counts; only these three matter.
    bool seenHttpEquiv = false;
    bool seenContent = false;
    bool seenCharset = false;
    bool gotPragma = false;
    std::optional<bool> needPragma;
    std::optional<std::optional<Encoding>> charset;  // outer: none seen yet; inner: failure

    while (const auto attribute = getAnAttribute()) {
        if (attribute->name == "http-equiv" && !std::exchange(seenHttpEquiv, true)) {
            gotPragma = attribute->value == "content-type";
        } else if (attribute->name == "content" && !std::exchange(seenContent, true)) {
            if (!charset) {
                if (const auto label = extractEncodingFromMetaContent(attribute->value)) {
                    charset = encodingForLabel(*label);
                    needPragma = true;
                }
            }
        } else if (attribute->name == "charset" && !std::exchange(seenCharset, true)) {
            charset = encodingForLabel(attribute->value);
            needPragma = false;
        }
    }
    ++position_;  // past the '>' (or the end of the input)

    if (!needPragma || (*needPragma && !gotPragma) || !charset || !*charset)
        return std::nullopt;
    const Encoding encoding = **charset;
    if (encoding == Encoding::Utf16Be || encoding == Encoding::Utf16Le)
        return Encoding::Utf8;
    if (encoding == Encoding::XUserDefined)
        return Encoding::Windows1252;
    return encoding;
}

// Any other tag: its name, then its attributes up to the '>'.
void Prescan::skipTag(bool endTag)
{
    position_ += endTag ? 2 : 1;
    std::string name;
    for (; !atEnd() && !isAsciiWhitespace(current()) && current() != '>' && current() != '/'; ++position_)
        name.push_back(toAsciiLower(current()));
    // Skip to the next space or '>' as the standard says (this also covers a '/' in the name).
    while (!atEnd() && !isAsciiWhitespace(current()) && current() != '>')
        ++position_;
    while (getAnAttribute()) {
    }
    ++position_;

    // Chromium: any tag other than these ends the head.
    static constexpr std::array<std::string_view, 8> headTags = {"script", "noscript", "style", "link",
                                                                 "meta",   "object",   "title", "base"};
    bool belongsInHead = false;
    for (const auto tag : headTags)
        belongsInHead = belongsInHead || name == tag;
    if (!endTag && (name == "html" || name == "head"))
        belongsInHead = true;
    if (!belongsInHead)
        inHead_ = false;
    if (!endTag)
        skipRawText(name);
}

// Chromium: the scan tokenizes as the HTML parser does, so a "<meta>" inside a
// <script>, <style>, <title> or <textarea> is text, not a declaration.
void Prescan::skipRawText(std::string_view tagName)
{
    static constexpr std::array<std::string_view, 7> rawTextTags = {"script", "style",  "title",   "textarea",
                                                                    "xmp",    "iframe", "noframes"};
    bool rawText = false;
    for (const auto tag : rawTextTags)
        rawText = rawText || tagName == tag;
    if (tagName == "plaintext") {
        position_ = bytes_.size();
        return;
    }
    if (!rawText)
        return;
    // The text ends at "</name" followed by a space, '/' or '>'.
    while (true) {
        const std::size_t open = bytes_.find("</", position_);
        if (open == std::string_view::npos) {
            position_ = bytes_.size();
            return;
        }
        position_ = open;
        const std::size_t after = open + 2 + tagName.size();
        if (startsWithIgnoringCase(bytes_, open + 2, tagName) && after < bytes_.size() &&
            (isSpaceOrSlash(bytes_[after]) || bytes_[after] == '>'))
            return;  // the end tag itself is handled by the main loop
        position_ = open + 2;
    }
}

// The standard's "get an attribute". Stops at the '>' that ends the tag (or at
// the end of the input) and then gives nothing.
std::optional<Attribute> Prescan::getAnAttribute()
{
    // 1. Skip spaces and slashes.
    while (!atEnd() && isSpaceOrSlash(current()))
        ++position_;
    // 2. The end of the tag: no attribute.
    if (atEnd() || current() == '>')
        return std::nullopt;
    // 3.-4. The name.
    Attribute attribute;
    while (true) {
        if (atEnd())
            return std::nullopt;
        const char c = current();
        if (c == '=' && !attribute.name.empty()) {
            ++position_;
            break;
        }
        if (isAsciiWhitespace(c)) {
            // 5. Spaces before a possible '='.
            while (!atEnd() && isAsciiWhitespace(current()))
                ++position_;
            if (atEnd() || current() != '=')
                return attribute;
            ++position_;
            break;
        }
        if (c == '/' || c == '>')
            return attribute;
        attribute.name.push_back(toAsciiLower(c));
        ++position_;
    }
    // 7. Spaces after the '='.
    while (!atEnd() && isAsciiWhitespace(current()))
        ++position_;
    if (atEnd())
        return std::nullopt;
    // 8. A quoted value.
    const char first = current();
    if (first == '"' || first == '\'') {
        const std::size_t close = bytes_.find(first, position_ + 1);
        if (close == std::string_view::npos) {
            position_ = bytes_.size();
            return std::nullopt;
        }
        for (std::size_t i = position_ + 1; i < close; ++i)
            attribute.value.push_back(toAsciiLower(bytes_[i]));
        position_ = close + 1;
        return attribute;
    }
    if (first == '>')
        return attribute;
    // 9. An unquoted value, up to a space or '>'.
    for (; !atEnd() && !isAsciiWhitespace(current()) && current() != '>'; ++position_)
        attribute.value.push_back(toAsciiLower(current()));
    return attribute;
}

}  // namespace

// https://html.spec.whatwg.org/multipage/urls-and-fetching.html#algorithm-for-extracting-a-character-encoding-from-a-meta-element
std::optional<std::string_view> extractEncodingFromMetaContent(std::string_view content)
{
    std::size_t position = 0;
    while (true) {
        // 2. The next "charset", in any case.
        std::size_t found = std::string_view::npos;
        for (std::size_t i = position; i + 7 <= content.size(); ++i) {
            if (startsWithIgnoringCase(content, i, "charset")) {
                found = i;
                break;
            }
        }
        if (found == std::string_view::npos)
            return std::nullopt;
        position = found + 7;
        // 3. Spaces after it.
        while (position < content.size() && isAsciiWhitespace(content[position]))
            ++position;
        // 4. Not followed by '=': look for the next "charset".
        if (position >= content.size() || content[position] != '=')
            continue;
        ++position;
        // 5. Spaces after the '='.
        while (position < content.size() && isAsciiWhitespace(content[position]))
            ++position;
        if (position >= content.size())
            return std::nullopt;
        // 6. A quoted label needs its closing quote; an unquoted one runs to a space or ';'.
        const char first = content[position];
        if (first == '"' || first == '\'') {
            const std::size_t close = content.find(first, position + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            return content.substr(position + 1, close - position - 1);
        }
        std::size_t end = position;
        while (end < content.size() && !isAsciiWhitespace(content[end]) && content[end] != ';')
            ++end;
        return content.substr(position, end - position);
    }
}

std::optional<Encoding> prescanForEncoding(std::string_view bytes)
{
    return Prescan(bytes).run();
}

}  // namespace morvane::render::encoding
