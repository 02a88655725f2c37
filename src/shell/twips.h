#pragma once
// Window measures are given in twips; on screen 15 twips are one pixel (96 dpi).

namespace morvane::shell {

constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return (twips * 2 + TwipsPerPixel) / (TwipsPerPixel * 2);  // rounded to the nearest pixel
}

}  // namespace morvane::shell
