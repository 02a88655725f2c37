#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
void Form1::PushButton7_Click() {}

// FIXME: not built yet.
void Form1::Text1_Change() {}

}  // namespace morvane::shell
