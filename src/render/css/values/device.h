#pragma once
// The one device we render for, as Chromium headless reports it: a 1024x768
// viewport at 1dppx, and the initial font size that em and rem resolve
// against (no font is ever loaded).

namespace morvane::render::css {

inline constexpr double kViewportWidth = 1024;
inline constexpr double kViewportHeight = 768;
inline constexpr double kInitialFontSize = 16;

}  // namespace morvane::render::css
