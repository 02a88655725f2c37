#include "render/text/white_space.h"

#include "render/utf8.h"

#include <cstdint>
#include <cstring>

namespace morvane::render::text {

namespace {

bool isCollapsibleSpace(char32_t cp)
{
    return cp == ' ' || cp == '\t';
}
bool isSegmentBreak(char32_t cp)
{
    return cp == '\n' || cp == '\r';
}

bool isPrintableAscii(char c)
{
    return c > ' ' && c < 0x7F;
}

// Bytes of a word of eight: a high bit in each byte that is zero.
std::uint64_t zeroBytes(std::uint64_t word)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    return ~(((word & kLow7) + kLow7) | word | kLow7);
}

constexpr std::uint64_t kEachByte = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// Whether the eight bytes are printable ASCII or single spaces: bytes from
// 0x20 to 0x7E, no two spaces side by side.
bool isPrintableOrSingleSpaces(std::uint64_t word)
{
    const std::uint64_t belowSpace = ~(((word & ~kHighBits) + (0x80 - 0x20) * kEachByte) | word) & kHighBits;
    const std::uint64_t spaces = zeroBytes(word ^ (' ' * kEachByte));
    return ((word & kHighBits) | belowSpace | zeroBytes(word ^ (0x7F * kEachByte)) | (spaces & (spaces << 8))) == 0;
}

// The length of the run at the start of `utf8` that is written as it
// stands once a printable character starts it: printable ASCII, with
// single spaces between printable characters (any spaces and tabs where
// they are preserved). No space in it collapses, no segment break is in it,
// and every code point is one byte.
std::size_t verbatimRun(std::string_view utf8, bool preserveSpaces)
{
    std::size_t end = 0;
    if (utf8.empty() || !isPrintableAscii(utf8[0]))
        return 0;
    std::size_t i = 1;
    // OPTIMIZATION: collapsed text eight bytes at a time, past the words
    // that are all printable characters and single spaces (the loop below
    // is the reference).
    while (!preserveSpaces && i + 8 <= utf8.size() && !(utf8[i - 1] == ' ' && utf8[i] == ' ')) {
        std::uint64_t word;
        std::memcpy(&word, utf8.data() + i, sizeof word);
        if (!isPrintableOrSingleSpaces(word))
            break;
        i += 8;
        end = utf8[i - 1] == ' ' ? i - 2 : i - 1;
    }
    for (; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (isPrintableAscii(c)) {
            end = i;
            continue;
        }
        const bool keptSpace = preserveSpaces ? (c == ' ' || c == '\t') : (c == ' ' && utf8[i - 1] != ' ');
        if (!keptSpace)
            break;
    }
    return end + 1;
}

}  // namespace

// CSS Text 3 (4.1.3) removes a segment break next to a zero width space, and
// lets the user agent remove one between East Asian wide characters.
// Chromium: only the zero width space rule applies; between Chinese or
// Japanese characters the break becomes a space like any other (corpus
// repro cjk-segment-break).
bool removesSegmentBreak(char32_t before, char32_t after)
{
    return before == 0x200B || after == 0x200B;
}

void WhiteSpaceCollapser::flushPendingSpace(char32_t next, std::string& out)
{
    if (pendingSpace_ &&
        !(pendingSegmentBreak_ && !keepBreaksAtZeroWidthSpaces_ && removesSegmentBreak(last_, next)))
        out += ' ';
    pendingSpace_ = false;
    pendingSegmentBreak_ = false;
}

void WhiteSpaceCollapser::appendText(std::string_view utf8, css::WhiteSpaceCollapse mode, std::string& out)
{
    const bool preserveSpaces = mode == css::WhiteSpaceCollapse::Preserve ||
                                mode == css::WhiteSpaceCollapse::BreakSpaces ||
                                mode == css::WhiteSpaceCollapse::PreserveSpaces;
    const bool preserveBreaks =
        mode != css::WhiteSpaceCollapse::Collapse && mode != css::WhiteSpaceCollapse::PreserveSpaces;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (!pendingSpace_) {
            if (const std::size_t run = verbatimRun(utf8.substr(i), preserveSpaces); run > 0) {
                out.append(utf8.substr(i, run));
                i += run;
                atLineStart_ = false;
                last_ = static_cast<unsigned char>(utf8[i - 1]);
                continue;
            }
        }
        char32_t cp = nextCodePoint(utf8, i);
        if (isSegmentBreak(cp) && preserveBreaks) {
            // A preserved line feed is a forced line break: the collapsible
            // spaces before it go (Chromium: unless the line feed's own text
            // preserves spaces), and so do those that start the next line.
            if (preserveSpaces)
                flushPendingSpace(cp, out);
            pendingSpace_ = false;
            pendingSegmentBreak_ = false;
            out += '\n';
            atLineStart_ = true;
            last_ = 0;
            continue;
        }
        if (isSegmentBreak(cp) && preserveSpaces)
            cp = ' ';  // preserve-spaces: a space, kept as the others are
        if ((isCollapsibleSpace(cp) || isSegmentBreak(cp)) && !preserveSpaces) {
            if (!atLineStart_) {
                pendingSpace_ = true;
                pendingSegmentBreak_ = pendingSegmentBreak_ || isSegmentBreak(cp);
            }
            continue;
        }
        flushPendingSpace(cp, out);
        appendUtf8(out, cp);
        atLineStart_ = false;
        last_ = cp;
    }
    // Chromium: a segment break right after a zero width space goes at once,
    // with the spaces of its text around it; spaces that the next text
    // starts with make a space of their own.
    if (pendingSegmentBreak_ && !keepBreaksAtZeroWidthSpaces_ && removesSegmentBreak(last_, 0)) {
        pendingSpace_ = false;
        pendingSegmentBreak_ = false;
    }
}

void WhiteSpaceCollapser::breakLine()
{
    pendingSpace_ = false;
    pendingSegmentBreak_ = false;
    atLineStart_ = true;
    last_ = 0;
}

void WhiteSpaceCollapser::appendAtomicInline(std::string& out)
{
    flushPendingSpace(0xFFFC, out);
    atLineStart_ = false;
    last_ = 0xFFFC;
}

void WhiteSpaceCollapser::separateFromZeroWidthSpace()
{
    if (last_ == 0x200B)
        last_ = 0xFFFC;  // as after an atomic inline
}

void WhiteSpaceCollapser::appendWordBreak()
{
    if (!pendingSpace_ && !atLineStart_)
        last_ = 0x200B;
}

}  // namespace morvane::render::text
