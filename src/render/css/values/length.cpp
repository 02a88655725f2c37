/*
 * Converts a number and its unit to the canonical unit, using the fixed device constants: px for
 * lengths, dppx for resolutions. The unit is lowercased once, so "PX" and "px" match alike. Any
 * unit not listed gives nothing.
 */
#include "render/css/values/length.h"

#include "render/ascii.h"
#include "render/css/values/device.h"

#include <string>

namespace morvane::render::css {

std::optional<double> lengthInPx(double number, std::string_view unit)
{
    const std::string u = asciiLowercase(unit);
    if (u == "px")
        return number;
    // Font-relative units use the initial font size, because no font is loaded: 2em is 2 * 16 =
    // 32px.
    if (u == "em" || u == "rem")
        return number * kInitialFontSize;
    // ex and ch are taken as half the font size: 3ex is 24px.
    if (u == "ex" || u == "rex")
        return number * kInitialFontSize / 2;
    if (u == "ch" || u == "rch")
        return number * kInitialFontSize / 2;
    if (u == "in")
        return number * 96;
    if (u == "cm")
        return number * 96 / 2.54;
    if (u == "mm")
        return number * 96 / 25.4;
    if (u == "q")
        return number * 96 / 101.6;
    if (u == "pt")
        return number * 96 / 72;
    // A pica is a sixth of an inch: 96 / 6 = 16px.
    if (u == "pc")
        return number * 16;
    if (u == "vw" || u == "svw" || u == "lvw" || u == "dvw")
        return number * kViewportWidth / 100;
    if (u == "vh" || u == "svh" || u == "lvh" || u == "dvh")
        return number * kViewportHeight / 100;
    // vmin takes the height because 768 is the smaller side, and vmax the width: 10vmin is 76.8px.
    if (u == "vmin")
        return number * kViewportHeight / 100;
    if (u == "vmax")
        return number * kViewportWidth / 100;
    return std::nullopt;
}

std::optional<double> resolutionInDppx(double number, std::string_view unit)
{
    const std::string u = asciiLowercase(unit);
    if (u == "dppx" || u == "x")
        return number;
    // 192dpi is 192 / 96 = 2dppx.
    if (u == "dpi")
        return number / 96;
    if (u == "dpcm")
        return number * 2.54 / 96;
    return std::nullopt;
}

}  // namespace morvane::render::css
