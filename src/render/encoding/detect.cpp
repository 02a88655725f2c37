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

// Chromium's detector (Compact Encoding Detection) sorts Central European
// text into ISO-8859-2 or windows-1250 from byte statistics of the web, where
// windows-1250 is by far the more common: a byte that is a letter in both
// (ISO-8859-2's š and ž are windows-1250's ą and ľ) counts for windows-1250,
// and only letters that windows-1250 reads as rare signs (ą ś ľ Ą Ś Ź read as
// ± ¶ µ ˇ ¦ ¬) win ISO-8859-2 over it, each worth four of the others. So
// undeclared Czech, Slovene and Croatian ISO-8859-2 reads as windows-1250
// ("Příliš" as "Přílią"), Polish ISO-8859-2 as itself, and Slovak either way
// by its share of ľ. The weights are fitted to the detector's answers on our
// own pages (encoding_document_test); its trained tables give no rules.
Encoding centralEuropeanEncoding(std::string_view window, Encoding detectorGuess)
{
    int latin2 = 0;
    int windows1250 = 0;
    for (const char c : window) {
        switch (static_cast<unsigned char>(c)) {
        case 0xA1:
        case 0xA6:
        case 0xAC:
        case 0xB1:
        case 0xB5:
        case 0xB6: latin2 += 4; break;
        case 0xA5:
        case 0xB9:
        case 0xBB:
        case 0xBE: ++windows1250; break;
        default:
            // Letters and quotation marks in windows-1250, controls in ISO-8859-2.
            if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F)
                return Encoding::Windows1250;
        }
    }
    if (latin2 != windows1250)
        return latin2 > windows1250 ? Encoding::Iso8859_2 : Encoding::Windows1250;
    return detectorGuess == Encoding::Iso8859_2 ? Encoding::Iso8859_2 : Encoding::Windows1250;
}

}  // namespace

Encoding encodingForDetectorName(std::string_view name)
{
    // uchardet names that are no label of the Encoding standard.
    // Chromium's detector knows no Mac Cyrillic and no Mac Central European:
    // it reads Mac Cyrillic (whose small letters are windows-1251's) as
    // windows-1251, and Mac Central European text as Mac Roman.
    if (equalsIgnoringAsciiCase(name, "mac-cyrillic"))
        return Encoding::Windows1251;
    if (equalsIgnoringAsciiCase(name, "mac-centraleurope"))
        return Encoding::Macintosh;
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
    if (!name)
        return Encoding::Windows1252;
    const Encoding guess = encodingForDetectorName(name);
    // Chromium's detector has no ISO-8859-16: Romanian text reads as one of the pair.
    if (guess == Encoding::Iso8859_2 || guess == Encoding::Windows1250 || guess == Encoding::Iso8859_16)
        return centralEuropeanEncoding(window, guess);
    return guess;
}

}  // namespace morvane::render::encoding
