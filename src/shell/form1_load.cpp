#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
void Form1::Form_Load() {}

// FIXME: not built yet.
void Form1::Form_MouseMove() {}

}  // namespace morvane::shell
