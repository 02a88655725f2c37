#include "render/text/white_space.h"

#include "render/utf8.h"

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

// East Asian Wide and Fullwidth characters other than Hangul, by block.
bool isWideNonHangul(char32_t cp)
{
    if ((cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF))
        return false;
    return (cp >= 0x2E80 && cp <= 0x303E) || (cp >= 0x3041 && cp <= 0x33FF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
           (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xA000 && cp <= 0xA4CF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
           (cp >= 0x20000 && cp <= 0x3FFFD);
}

}  // namespace

// Chromium: a segment break next to a zero width space, or between two wide
// East Asian characters, is removed rather than turned into a space.
bool removesSegmentBreak(char32_t before, char32_t after)
{
    if (before == 0x200B || after == 0x200B)
        return true;
    return isWideNonHangul(before) && isWideNonHangul(after);
}

void WhiteSpaceCollapser::flushPendingSpace(char32_t next, std::string& out)
{
    if (pendingSpace_ && !(pendingSegmentBreak_ && removesSegmentBreak(last_, next)))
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
        char32_t cp = nextCodePoint(utf8, i);
        if (isSegmentBreak(cp) && preserveBreaks) {
            // A preserved line feed is a forced line break: the collapsible
            // spaces before it go, and so do those that start the next line.
            pendingSpace_ = false;
            pendingSegmentBreak_ = false;
            out += '\n';
            atLineStart_ = true;
            last_ = 0;
            continue;
        }
        if (isSegmentBreak(cp) && mode == css::WhiteSpaceCollapse::PreserveSpaces)
            cp = ' ';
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
    // Chromium: a segment break is removed only when the character after it
    // is in the same text node; at a node's end it stays a space (corpus
    // pages pixnet, youth).
    pendingSegmentBreak_ = false;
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

}  // namespace morvane::render::text
