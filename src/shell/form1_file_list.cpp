#include "shell/form1.h"

namespace morvane::shell {

// FIXME: not built yet.
void Form1::ListView1_MouseDown() {}

// FIXME: not built yet.
void Form1::ListView1_ItemClick(QTreeWidgetItem*) {}

// FIXME: not built yet.
void Form1::ListView1_MouseMove(int, int) {}

// FIXME: not built yet.
void Form1::ListView1_MouseUp() {}

// FIXME: not built yet.
void Form1::ListView1_DblClick() {}

// FIXME: not built yet.
void Form1::ListView1_KeyDown(int) {}

// FIXME: not built yet.
void Form1::PushButton1_Click() {}

// FIXME: not built yet.
void Form1::Button_MouseMove() {}

// FIXME: not built yet.
void Form1::Field_MouseMove() {}

}  // namespace morvane::shell
