#pragma once
// The application object and settings that window tests share.

#include "qt_printing.h"

namespace morvane::testing {

// Creates the one QApplication of the test program (offscreen platform, set by
// the test registration) on first use; later calls do nothing.
void EnsureApplication();

// Removes every stored setting of this test program (its config folder is its
// own), so each test starts as on a first start.
void ClearSettings();

}  // namespace morvane::testing
