// The innerText writer hands its text to the sink as it is made, in blocks,
// but never the part from a space still held: that part can still change.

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

}  // namespace
