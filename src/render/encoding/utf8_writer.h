#pragma once
// Appending code points to a UTF-8 string, for the decoders.

#include "render/utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace morvane::render::encoding {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends code points to a string sized ahead of time, so that a write checks
// only for room; the string grows when it must and is trimmed when the sink goes.
class Utf8Sink {
public:
    Utf8Sink(std::string& out, std::size_t expectedBytes) : out_(out)
    {
        const std::size_t used = out_.size();
        out_.resize(used + expectedBytes + 4);
        reset(used);
    }
    ~Utf8Sink() { out_.resize(static_cast<std::size_t>(w_ - out_.data())); }
    Utf8Sink(const Utf8Sink&) = delete;
    Utf8Sink& operator=(const Utf8Sink&) = delete;

    void put(char32_t codePoint)
    {
        if (limit_ - w_ < 4)
            grow();
        w_ = writeUtf8(w_, codePoint);
    }
    void putAscii(unsigned char byte)
    {
        if (w_ == limit_)
            grow();
        *w_++ = static_cast<char>(byte);
    }

private:
    void reset(std::size_t used)
    {
        w_ = out_.data() + used;
        limit_ = out_.data() + out_.size();
    }
    void grow()
    {
        const auto used = static_cast<std::size_t>(w_ - out_.data());
        out_.resize(out_.size() * 2 + 8);
        reset(used);
    }

    std::string& out_;
    char* w_ = nullptr;
    char* limit_ = nullptr;
};

inline void appendUtf8(std::string& out, char32_t codePoint)
{
    char buffer[4];
    out.append(buffer, writeUtf8(buffer, codePoint));
}

}  // namespace morvane::render::encoding
