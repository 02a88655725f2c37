#pragma once
// Key codes as the window's key handlers expect them: the classic virtual-key
// numbers (Delete is 46), translated from Qt's keys.

namespace morvane::platform {

constexpr int KeyCodeDelete = 46;

// The virtual-key code of a Qt::Key, or 0 for keys without one.
int VirtualKeyCode(int qtKey);

}  // namespace morvane::platform
