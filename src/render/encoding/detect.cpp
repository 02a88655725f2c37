#include "render/encoding/detect.h"

#include <uchardet.h>

#include <memory>
#include <type_traits>

#include "render/encoding/ascii.h"
#include "render/encoding/decoders.h"

namespace morvane::render::encoding {

namespace {

bool isAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

Encoding encodingForDetectorName(std::string_view name)
{
    // uchardet names that are no label of the Encoding standard.
    if (equalsIgnoringAsciiCase(name, "mac-cyrillic"))
        return Encoding::XMacCyrillic;
    if (equalsIgnoringAsciiCase(name, "uhc") || equalsIgnoringAsciiCase(name, "cp949"))
        return Encoding::EucKr;
    const auto encoding = encodingForLabel(name);
    // A guess never makes the whole page one error (the replacement encoding)
    // nor reads byte pairs as UTF-16 without a BOM.
    if (!encoding || *encoding == Encoding::Replacement || *encoding == Encoding::Utf16Be ||
        *encoding == Encoding::Utf16Le)
        return Encoding::Windows1252;
    return *encoding;
}

Encoding detectUndeclaredEncoding(std::string_view bytes)
{
    if (decoders::validUtf8PrefixLength(bytes) == bytes.size())
        return isAscii(bytes) ? Encoding::Windows1252 : Encoding::Utf8;

    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                                                  &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), bytes.data(), bytes.size()) != 0)
        return Encoding::Windows1252;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? encodingForDetectorName(name) : Encoding::Windows1252;
}

}  // namespace morvane::render::encoding
