#pragma once
// Where a page's text goes as the engine makes it: in order, a piece at a
// time, so that a caller writing it to a file or a pipe never holds all of it.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvane::render {

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view utf8) = 0;
    // About how many bytes the text will take, told before the first write
    // (a page's text is seldom longer than the page).
    virtual void expect(std::size_t bytes) { (void)bytes; }
};

// Keeps all of the text, for callers that need it whole.
class StringSink final : public TextSink {
public:
    void write(std::string_view utf8) override { text.append(utf8); }
    // Room made once: growing by doubling would leave each smaller copy in
    // the heap, about as much again as the text.
    void expect(std::size_t bytes) override { text.reserve(text.size() + bytes); }
    std::string text;
};

}  // namespace morvane::render
