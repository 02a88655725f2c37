// https://encoding.spec.whatwg.org/#iso-2022-jp-decoder
#include <optional>

#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {

enum class State { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };

constexpr int kEndOfQueue = -1;

// What the decoder does after a byte: take the next one, stop, or prepend
// one or two bytes to the queue again ("prepend byte", "prepend lead and byte").
enum class Next { Byte, Finished, PrependOne, PrependTwo };

// The decoder's state, one handler per state as the standard lists them.
class Iso2022JpDecoder {
public:
    explicit Iso2022JpDecoder(Utf8Sink& sink) : sink_(sink) {}

    Next handle(int byte)
    {
        switch (state_) {
        case State::Ascii:
        case State::Roman: return asciiOrRoman(byte);
        case State::Katakana: return katakana(byte);
        case State::LeadByte: return leadByte(byte);
        case State::TrailByte: return trailByte(byte);
        case State::EscapeStart: return escapeStart(byte);
        case State::Escape: return escape(byte);
        }
        return Next::Finished;
    }

private:
    void error() { sink_.put(kReplacementCharacter); }

    // Ends the queue, or at ESC starts an escape, in the states that output characters.
    std::optional<Next> endOrEscape(int byte)
    {
        if (byte == 0x1B) {
            state_ = State::EscapeStart;
            return Next::Byte;
        }
        if (byte == kEndOfQueue)
            return Next::Finished;
        outputFlag_ = false;
        return std::nullopt;
    }

    Next asciiOrRoman(int byte)
    {
        if (const std::optional<Next> next = endOrEscape(byte))
            return *next;
        if (byte > 0x7F || byte == 0x0E || byte == 0x0F)
            error();
        else if (state_ == State::Roman && byte == 0x5C)
            sink_.put(0x00A5);
        else if (state_ == State::Roman && byte == 0x7E)
            sink_.put(0x203E);
        else
            sink_.putAscii(static_cast<unsigned char>(byte));
        return Next::Byte;
    }

    Next katakana(int byte)
    {
        if (const std::optional<Next> next = endOrEscape(byte))
            return *next;
        if (byte >= 0x21 && byte <= 0x5F)
            sink_.put(0xFF61 - 0x21 + byte);  // the halfwidth katakana block
        else
            error();
        return Next::Byte;
    }

    Next leadByte(int byte)
    {
        if (const std::optional<Next> next = endOrEscape(byte))
            return *next;
        if (byte >= 0x21 && byte <= 0x7E) {
            lead_ = byte;
            state_ = State::TrailByte;
        } else {
            error();
        }
        return Next::Byte;
    }

    Next trailByte(int byte)
    {
        if (byte == 0x1B) {
            state_ = State::EscapeStart;
            error();
            return Next::Byte;
        }
        state_ = State::LeadByte;
        if (byte >= 0x21 && byte <= 0x7E) {
            const char32_t codePoint = indexCodePoint(tables::kJis0208, (lead_ - 0x21) * 94 + (byte - 0x21));
            if (codePoint)
                sink_.put(codePoint);
            else
                error();
            return Next::Byte;
        }
        error();
        return byte == kEndOfQueue ? Next::Finished : Next::Byte;
    }

    Next escapeStart(int byte)
    {
        if (byte == 0x24 || byte == 0x28) {
            lead_ = byte;
            state_ = State::Escape;
            return Next::Byte;
        }
        // Not an escape: one error, and this byte again in the state before.
        outputFlag_ = false;
        state_ = outputState_;
        error();
        return Next::PrependOne;
    }

    Next escape(int byte)
    {
        std::optional<State> next;
        if (lead_ == 0x28 && byte == 0x42)
            next = State::Ascii;
        else if (lead_ == 0x28 && byte == 0x4A)
            next = State::Roman;
        else if (lead_ == 0x28 && byte == 0x49)
            next = State::Katakana;
        else if (lead_ == 0x24 && (byte == 0x40 || byte == 0x42))
            next = State::LeadByte;
        lead_ = 0;
        if (!next) {
            // An unknown escape: one error, then the byte after ESC and this one again.
            outputFlag_ = false;
            state_ = outputState_;
            error();
            return Next::PrependTwo;
        }
        state_ = outputState_ = *next;
        const bool escapedTwiceInARow = outputFlag_;  // set right after an escape
        outputFlag_ = true;
        if (escapedTwiceInARow)
            error();
        return Next::Byte;
    }

    Utf8Sink& sink_;
    State state_ = State::Ascii;
    State outputState_ = State::Ascii;
    int lead_ = 0;
    bool outputFlag_ = false;
};

}  // namespace

void decodeIso2022Jp(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    Iso2022JpDecoder decoder(sink);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The position runs one past the end so that the end of the queue is handled like a byte.
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        switch (decoder.handle(i < bytes.size() ? p[i] : kEndOfQueue)) {
        case Next::Byte: break;
        case Next::Finished: return;
        case Next::PrependOne: i -= 1; break;
        case Next::PrependTwo: i -= 2; break;
        }
    }
}

}  // namespace morvane::render::encoding::decoders
