#include "name_escaping.h"

namespace morvane::text_tool {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `bytes`
// (Unicode's table of well-formed byte sequences: no overlong form, no
// surrogate, nothing past U+10FFFF), 0 when there is none.
std::size_t validSequenceLength(std::string_view bytes)
{
    const auto at = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u; };
    const unsigned lead = at(0);
    if (lead < 0x80)
        return 1;
    const auto continuation = [&](std::size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return at(i) >= low && at(i) <= high;
    };
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}

void appendHexEscape(std::string& out, unsigned char byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

}  // namespace

std::string escapedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        const std::size_t length = validSequenceLength(name.substr(i));
        const bool c1Control = byte == 0xC2 && length == 2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (length == 0 || byte < 0x20 || byte == 0x7F || c1Control) {
            switch (byte) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                // A C1 control is escaped byte by byte like an invalid byte.
                for (std::size_t k = 0; k < (c1Control ? 2u : 1u); ++k)
                    appendHexEscape(out, static_cast<unsigned char>(name[i + k]));
            }
            i += c1Control ? 2 : 1;
        } else if (byte == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(name, i, length);
            i += length;
        }
    }
    return out;
}

}  // namespace morvane::text_tool
