// https://encoding.spec.whatwg.org/#iso-2022-jp-decoder
#include <optional>

#include "render/encoding/decoders.h"
#include "render/encoding/tables/indexes.h"
#include "render/encoding/utf8_writer.h"

namespace morvane::render::encoding::decoders {

namespace {
enum class State { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };

constexpr int kEndOfQueue = -1;
}  // namespace

void decodeIso2022Jp(std::string_view bytes, std::string& out)
{
    Utf8Sink sink(out, bytes.size() * 3 / 2);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    State state = State::Ascii;
    State outputState = State::Ascii;
    int lead = 0;
    bool outputFlag = false;  // set right after an escape: a second escape in a row is an error
    const auto error = [&sink] { sink.put(kReplacementCharacter); };

    // The position runs one past the end so that the end of the queue is handled like a byte.
    for (std::size_t i = 0; i <= size; ++i) {
        const int byte = i < size ? p[i] : kEndOfQueue;
        switch (state) {
        case State::Ascii:
        case State::Roman:
            if (byte == 0x1B) {
                state = State::EscapeStart;
            } else if (byte == kEndOfQueue) {
                return;
            } else if (byte <= 0x7F && byte != 0x0E && byte != 0x0F) {
                outputFlag = false;
                if (state == State::Roman && byte == 0x5C)
                    sink.put(0x00A5);
                else if (state == State::Roman && byte == 0x7E)
                    sink.put(0x203E);
                else
                    sink.putAscii(static_cast<unsigned char>(byte));
            } else {
                outputFlag = false;
                error();
            }
            break;
        case State::Katakana:
            if (byte == 0x1B) {
                state = State::EscapeStart;
            } else if (byte == kEndOfQueue) {
                return;
            } else {
                outputFlag = false;
                if (byte >= 0x21 && byte <= 0x5F)
                    sink.put(0xFF61 - 0x21 + byte);  // the halfwidth katakana block
                else
                    error();
            }
            break;
        case State::LeadByte:
            if (byte == 0x1B) {
                state = State::EscapeStart;
            } else if (byte == kEndOfQueue) {
                return;
            } else if (byte >= 0x21 && byte <= 0x7E) {
                outputFlag = false;
                lead = byte;
                state = State::TrailByte;
            } else {
                outputFlag = false;
                error();
            }
            break;
        case State::TrailByte:
            if (byte == 0x1B) {
                state = State::EscapeStart;
                error();
            } else if (byte >= 0x21 && byte <= 0x7E) {
                state = State::LeadByte;
                const char32_t codePoint = indexCodePoint(tables::kJis0208, (lead - 0x21) * 94 + (byte - 0x21));
                if (codePoint)
                    sink.put(codePoint);
                else
                    error();
            } else {
                state = State::LeadByte;
                error();
                if (byte == kEndOfQueue)
                    return;
            }
            break;
        case State::EscapeStart:
            if (byte == 0x24 || byte == 0x28) {
                lead = byte;
                state = State::Escape;
            } else {
                // Not an escape: one error, and this byte again in the state before.
                outputFlag = false;
                state = outputState;
                error();
                --i;
            }
            break;
        case State::Escape: {
            std::optional<State> next;
            if (lead == 0x28 && byte == 0x42)
                next = State::Ascii;
            else if (lead == 0x28 && byte == 0x4A)
                next = State::Roman;
            else if (lead == 0x28 && byte == 0x49)
                next = State::Katakana;
            else if (lead == 0x24 && (byte == 0x40 || byte == 0x42))
                next = State::LeadByte;
            lead = 0;
            if (next) {
                state = outputState = *next;
                const bool escapedTwiceInARow = outputFlag;
                outputFlag = true;
                if (escapedTwiceInARow)
                    error();
            } else {
                // An unknown escape: one error, then the byte after ESC and this one again.
                outputFlag = false;
                state = outputState;
                error();
                i -= 2;
            }
            break;
        }
        }
    }
}

}  // namespace morvane::render::encoding::decoders
