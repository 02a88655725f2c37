#pragma once
// CSS white-space processing (CSS Text 3, section 4) over an inline formatting
// context, one text node at a time: collapsible spaces collapse across element
// boundaries, are removed at the start and end of lines, and segment breaks
// become spaces (or vanish next to a zero width space).
// https://drafts.csswg.org/css-text-3/#white-space-processing

#include "render/css/computed_style.h"

#include <string>
#include <string_view>

namespace morvane::render::text {

class WhiteSpaceCollapser {
public:
    // Appends the rendered form of one text node's `utf8` (or of one piece
    // of it) to `out`. A space held back from earlier text is written first
    // when this text continues the line with something visible.
    void appendText(std::string_view utf8, css::WhiteSpaceCollapse mode, std::string& out);

    // The line ends here (a block boundary, <br>, a forced break): a held-back
    // space is dropped and leading spaces of the next line will be too.
    void breakLine()
    {
        pendingSpace_ = false;
        pendingSegmentBreak_ = false;
        atLineStart_ = true;
        last_ = 0;
    }

    // An atomic inline (image, form control, inline-block) sits here: it keeps
    // the spaces on both sides.
    void appendAtomicInline(std::string& out);

    // A <wbr> sits here. Chromium lays it out as a zero width space that the
    // spaces around it collapse across, but that removes a segment break
    // right after it.
    void appendWordBreak();

    // A ruby starts or ends here, or its annotation ends, or the bidi
    // controls of an inline box sit here. Chromium lays them out apart: a
    // zero width space before such a place removes no segment break after it.
    void separateFromZeroWidthSpace();

    // Chromium: in SVG text a zero width space removes no segment break.
    void keepSegmentBreaksAtZeroWidthSpaces(bool keep) { keepBreaksAtZeroWidthSpaces_ = keep; }

    // Whether a collapsed space waits for more text on the line.
    bool hasPendingSpace() const { return pendingSpace_; }

    // Whether nothing has been laid out on the current line yet.
    bool atLineStart() const { return atLineStart_; }

private:
    void flushPendingSpace(char32_t next, std::string& out);

    bool atLineStart_ = true;
    bool pendingSpace_ = false;         // a collapsed run of spaces not yet written
    bool pendingSegmentBreak_ = false;  // that run held a line feed
    char32_t last_ = 0;                 // the last character on the current line (0 at a line start)
    bool keepBreaksAtZeroWidthSpaces_ = false;
};

// Whether a collapsed segment break between `before` and `after` disappears
// instead of becoming a space.
bool removesSegmentBreak(char32_t before, char32_t after);

}  // namespace morvane::render::text
