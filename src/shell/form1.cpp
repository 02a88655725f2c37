#include "shell/form1.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace morvane::shell {

// FIXME: the controls, their places and the wiring are not built yet.
Form1::Form1(Form1Services services, QWidget* parent) : QWidget(parent), services_(std::move(services)) {}
Form1::~Form1() = default;
void Form1::setMousePointer(int value) { mousePointer_ = value; }
bool Form1::eventFilter(QObject* watched, QEvent* event) { return QWidget::eventFilter(watched, event); }
void Form1::mouseMoveEvent(QMouseEvent*) { Form_MouseMove(); }
void Form1::closeEvent(QCloseEvent* event) { event->accept(); }

}  // namespace morvane::shell
