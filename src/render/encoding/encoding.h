#pragma once
// The encodings of the WHATWG Encoding standard (https://encoding.spec.whatwg.org)
// and the resolution of their labels.

#include <cstdint>
#include <optional>
#include <string_view>

namespace morvane::render::encoding {

// Every encoding of the standard. The single-byte ones run contiguously from
// Ibm866 to XMacCyrillic, in the order of their index tables.
enum class Encoding : std::uint8_t {
    Utf8,
    Ibm866,
    Iso8859_2,
    Iso8859_3,
    Iso8859_4,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_8I,
    Iso8859_10,
    Iso8859_13,
    Iso8859_14,
    Iso8859_15,
    Iso8859_16,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Gbk,
    Gb18030,
    Big5,
    EucJp,
    Iso2022Jp,
    ShiftJis,
    EucKr,
    Replacement,
    Utf16Be,
    Utf16Le,
    XUserDefined,
};

constexpr bool isSingleByte(Encoding encoding)
{
    return encoding >= Encoding::Ibm866 && encoding <= Encoding::XMacCyrillic;
}

// The encoding's name as the standard spells it, such as "UTF-8" or "windows-1252".
std::string_view encodingName(Encoding encoding);

// The standard's "get an encoding": ASCII whitespace around the label is
// ignored, letters match in any case; nothing for an unknown label.
std::optional<Encoding> encodingForLabel(std::string_view label);

}  // namespace morvane::render::encoding
