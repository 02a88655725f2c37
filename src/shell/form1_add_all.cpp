#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
void Form1::PushButton3_Click() {}

}  // namespace morvane::shell
