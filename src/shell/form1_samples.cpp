#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
void Form1::PushButton5_Click() {}

}  // namespace morvane::shell
