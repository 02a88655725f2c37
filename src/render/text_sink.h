#pragma once
// Where a page's text goes as the engine makes it: in order, a piece at a
// time, so that a caller writing it to a file or a pipe never holds all of it.

#include <string>
#include <string_view>

namespace morvane::render {

class TextSink {
public:
    virtual ~TextSink() = default;
    virtual void write(std::string_view utf8) = 0;
};

// Keeps all of the text, for callers that need it whole.
class StringSink final : public TextSink {
public:
    void write(std::string_view utf8) override { text.append(utf8); }
    std::string text;
};

}  // namespace morvane::render
