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

#include "render/text_sink.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::render::text {

class TextBuilder {
public:
    explicit TextBuilder(TextSink& sink) : sink_(sink) {}

    void emitText(std::string_view utf8);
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

    // Hands the rest of the text to the sink.
    void finish();

private:
    struct HeldSpace {
        std::size_t at;              // where it goes in the whole text
        bool afterText;              // something was written before it
        int breaksBefore;            // required breaks pending when it was held
        int breaksAfter = 0;         // required since, before the next text
        bool textSince = false;      // text was written after it
        std::size_t newlinesAt = 0;  // then: the line feeds written at `at` (breaks before and after, merged)
    };

    std::size_t written() const { return handedOver_ + open_.size(); }
    // Hands over the text before the first held space once there is a block of it.
    void handOverSettled();

    TextSink& sink_;
    std::size_t handedOver_ = 0;  // bytes the sink has
    std::string open_;            // the text after them
    int pendingBreaks_ = 0;
    std::vector<HeldSpace> held_;
};

}  // namespace morvane::render::text
