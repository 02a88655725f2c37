#pragma once
// The output side of innerText: strings and "required line break counts"
// (HTML standard, innerText getter steps 3-5). Pending required breaks are
// kept as one count, the largest of the current run; they are written as line
// feeds before the next non-empty string, ignored while nothing has been
// written, and dropped at the end.
// https://html.spec.whatwg.org/multipage/dom.html#the-innertext-idl-attribute
//
// A collapsible space is known to be rendered only once the line goes on
// with more text, but it belongs where its text node is: before the required
// line breaks of an inline paragraph that follows it, and before the text of
// a float or absolutely positioned box. So such a space is held at its place
// and later kept there or dropped.
//
// Text before the first held space can no longer change: it goes to the
// sink in blocks as it is made, and what is still open is kept.
//
// The text of a host whose children lay out in another order than the
// tree's (its slots take them so) is made in layout order but written in
// the tree's: each child's text is recorded as a segment, spaces held in it
// are kept or dropped there, and the segments are written in the order of
// their keys when the host ends. A host inside a segment nests a segment
// list of its own, which its parent segment takes whole.

#include "render/text_sink.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvane::render::text {

class TextBuilder {
public:
    explicit TextBuilder(TextSink& sink) : sink_(sink) {}

    void emitText(std::string_view utf8)
    {
        // OPTIMIZATION: text with no breaks before it and no space held
        // goes straight on (writeText is the reference).
        if (pendingBreaks_ == 0 && held_.empty() && levels_.empty()) {
            open_.append(utf8);
            if (open_.size() >= kHandOverBytes)
                handOverSettled();
            return;
        }
        emitTextAfterBreaksOrSpaces(utf8);
    }
    void emitNewline() { emitText("\n"); }
    void emitTab() { emitText("\t"); }
    void requireLineBreaks(int count);

    // A collapsible space may sit here, after the breaks pending now and
    // before those required later. Held spaces nest: the innermost is kept
    // or dropped first.
    void holdSpace();
    // The held space is rendered: it is written at its place.
    void keepHeldSpace();
    // The held space is not rendered: the output is as if it never was.
    void dropHeldSpace();

    // A host that reorders its children starts: until reorderingEnds(),
    // what is written goes to the segment selected last.
    void reorderingStarts();
    // What comes next belongs to the segment of `key` (a child's place
    // among the host's children, from 1; key 0 comes first, before any).
    void selectSegment(std::uint32_t key);
    // The host ends: its segments go out in the order of their keys.
    void reorderingEnds();
    bool reordering() const { return !levels_.empty(); }

    // Hands the rest of the text to the sink.
    void finish();

private:
    struct Segment;
    // One thing recorded in a segment, as it was asked for.
    struct Piece {
        enum class Kind : std::uint8_t { Text, Breaks, Space, Segments };
        enum class Fate : std::uint8_t { Held, Kept, Dropped };
        explicit Piece(Kind kind) : kind(kind) {}

        Kind kind;
        int breaks = 0;                                  // Breaks
        std::string text;                                // Text
        Fate fate = Fate::Held;                          // Space
        std::vector<std::unique_ptr<Segment>> segments;  // Segments: a nested host's, in order
    };
    struct Segment {
        std::uint32_t key = 0;
        std::vector<Piece> pieces;
    };
    // The segments of one reordering host.
    struct Level {
        std::vector<std::unique_ptr<Segment>> segments;
        std::unordered_map<std::uint32_t, Segment*> byKey;
        Segment* current = nullptr;
    };

    struct HeldSpace {
        std::size_t at;              // where it goes in the whole text
        bool afterText;              // something was written before it
        int breaksBefore;            // required breaks pending when it was held
        int breaksAfter = 0;         // required since, before the next text
        bool textSince = false;      // text was written after it
        std::size_t newlinesAt = 0;  // then: the line feeds written at `at` (breaks before and after, merged)
        // Held while recording: its place there instead.
        Segment* segment = nullptr;
        std::size_t piece = 0;
    };

    // Text is handed to the sink in blocks of at least this many bytes.
    static constexpr std::size_t kHandOverBytes = 64 * 1024;

    void emitTextAfterBreaksOrSpaces(std::string_view utf8);
    std::size_t written() const { return handedOver_ + open_.size(); }
    // Hands over the text before the first held space once there is a block of it.
    void handOverSettled();
    void writeText(std::string_view utf8);
    void writeBreaks(int count);
    HeldSpace heldHere() const;
    // Writes recorded segments, in order, as if asked for now.
    void writeSegments(std::vector<std::unique_ptr<Segment>>& segments);
    Segment& recording() { return *levels_.back().current; }

    TextSink& sink_;
    std::size_t handedOver_ = 0;  // bytes the sink has
    std::string open_;            // the text after them
    int pendingBreaks_ = 0;
    std::vector<HeldSpace> held_;
    std::vector<Level> levels_;  // the reordering hosts open, outermost first
};

}  // namespace morvane::render::text
