#pragma once
// The output side of innerText: strings and "required line break counts"
// (HTML standard, innerText getter steps 3-5). Pending required breaks are
// kept as one count, the largest of the current run; they are written as line
// feeds before the next non-empty string, ignored while nothing has been
// written, and dropped at the end.
// https://html.spec.whatwg.org/multipage/dom.html#the-innertext-idl-attribute

#include <string>
#include <string_view>

namespace morvane::render::text {

class TextBuilder {
public:
    void emitText(std::string_view utf8);
    void emitNewline() { emitText("\n"); }
    void emitTab() { emitText("\t"); }
    void requireLineBreaks(int count);

    // How much has been written so far, as a place for insertSpace.
    std::size_t size() const { return out_.size(); }
    // Writes a space at an earlier place (before an out-of-flow box's text).
    void insertSpace(std::size_t at);
    std::string finish();

private:
    std::string out_;
    int pendingBreaks_ = 0;
};

}  // namespace morvane::render::text
