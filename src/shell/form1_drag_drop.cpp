#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
bool Form1::ListView1_OLEDragOver(const QMimeData*) { return false; }

// FIXME: not built yet.
void Form1::ListView1_OLEDragDrop(const QMimeData*) {}

}  // namespace morvane::shell
