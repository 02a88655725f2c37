#include "render/encoding/detect.h"

#include <uchardet.h>

#include <memory>
#include <type_traits>

#include "render/ascii.h"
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

// Chromium guesses from the first 256 KiB of the page alone; the rest is
// decoded with that guess (corpus repro undeclared-late-utf8).
constexpr std::size_t kDetectionWindow = 256 * 1024;

// Whether the bytes from `at` on are one well-formed UTF-8 sequence that the
// window cuts short.
bool isCutByWindow(std::string_view bytes, std::size_t at, std::size_t windowSize)
{
    const std::size_t inWindow = windowSize - at;
    return inWindow < 4 && decoders::validUtf8PrefixLength(bytes.substr(at, 4)) > inWindow;
}

}  // namespace

Encoding encodingForDetectorName(std::string_view name)
{
    // uchardet names that are no label of the Encoding standard.
    if (equalsIgnoringAsciiCase(name, "mac-cyrillic"))
        return Encoding::XMacCyrillic;
    if (equalsIgnoringAsciiCase(name, "uhc") || equalsIgnoringAsciiCase(name, "cp949"))
        return Encoding::EucKr;
    // Chromium: a KOI8 page reads as KOI8-U, which is KOI8-R with the
    // Ukrainian and Belarusian letters (uchardet names only KOI8-R).
    if (equalsIgnoringAsciiCase(name, "koi8-r"))
        return Encoding::Koi8U;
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
    const std::string_view window = bytes.substr(0, kDetectionWindow);
    const std::size_t valid = decoders::validUtf8PrefixLength(window);
    // A character cut in two by the window's end is no evidence either way.
    if (valid == window.size() || isCutByWindow(bytes, valid, window.size()))
        return isAscii(window.substr(0, valid)) ? Encoding::Windows1252 : Encoding::Utf8;

    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, decltype(&uchardet_delete)> detector(uchardet_new(),
                                                                                                  &uchardet_delete);
    if (!detector || uchardet_handle_data(detector.get(), window.data(), window.size()) != 0)
        return Encoding::Windows1252;
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? encodingForDetectorName(name) : Encoding::Windows1252;
}

}  // namespace morvane::render::encoding
