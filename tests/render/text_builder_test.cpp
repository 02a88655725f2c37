// The innerText writer hands its text to the sink as it is made, in blocks,
// but never the part from a space still held: that part can still change.
// Text made out of order (a host's reordered children) goes out in order.

#include "render/text/text_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using morvane::render::TextSink;
using morvane::render::text::TextBuilder;

class RecordingSink final : public TextSink {
public:
    void write(std::string_view utf8) override { writes.emplace_back(utf8); }
    std::string all() const
    {
        std::string text;
        for (const std::string& w : writes)
            text += w;
        return text;
    }
    std::vector<std::string> writes;
};

// A long run of text, a space held before a paragraph's break, more long
// text, then the space kept or dropped.
TEST(TextBuilder, HandsOverTextBeforeHeldSpacesAsItIsMade)
{
    const std::string before(200000, 'a');
    const std::string after(200000, 'b');
    for (const bool keep : {true, false}) {
        RecordingSink sink;
        TextBuilder builder(sink);
        builder.emitText(before);
        builder.holdSpace();
        builder.requireLineBreaks(1);
        builder.emitText(after);
        const std::string handedOver = sink.all();
        EXPECT_FALSE(handedOver.empty()) << "nothing handed over before the end";
        EXPECT_LE(handedOver.size(), before.size()) << "text after the held space handed over";
        if (keep)
            builder.keepHeldSpace();
        else
            builder.dropHeldSpace();
        builder.emitText(after);
        builder.requireLineBreaks(2);
        builder.finish();
        EXPECT_EQ(sink.all(), before + (keep ? " \n" : "\n") + after + after) << (keep ? "kept" : "dropped");
    }
}

// Segments recorded in layout order go out in the order of their keys:
// their breaks merge as if written so, a space held in one is kept or
// dropped there (whichever segment is being made then), one still held when
// the host ends is held in the text, and a nested host's segments go whole
// into the segment around it. The long text before them is handed over.
TEST(TextBuilder, WritesReorderedSegmentsInKeyOrder)
{
    const std::string pre(200000, 'p');
    RecordingSink sink;
    TextBuilder builder(sink);
    builder.emitText(pre);
    builder.reorderingStarts();
    builder.selectSegment(3);
    builder.requireLineBreaks(2);
    builder.emitText("C");
    builder.holdSpace();
    builder.selectSegment(1);
    builder.keepHeldSpace();  // C's space, kept by A's text
    builder.emitText("A");
    builder.holdSpace();
    builder.requireLineBreaks(1);
    builder.dropHeldSpace();
    builder.selectSegment(2);
    builder.reorderingStarts();
    builder.selectSegment(2);
    builder.emitText("b2");
    builder.selectSegment(1);
    builder.emitText("b1");
    builder.holdSpace();
    builder.reorderingEnds();
    builder.reorderingEnds();
    builder.emitText("post");
    builder.keepHeldSpace();  // b1's, held in the text since its host ended
    EXPECT_FALSE(sink.writes.empty());
    builder.finish();
    EXPECT_EQ(sink.all(), pre + "A\nb1 b2\n\nC post");
}

}  // namespace
