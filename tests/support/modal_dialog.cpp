#include "modal_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace morvane::testing {

bool InspectModalDialog(const std::function<void()>& open, const std::function<void(QWidget& dialog)>& inspect)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        seen = true;
        inspect(*dialog);
        dialog->reject();
    });
    poll.start(10);
    open();
    return seen;
}

}  // namespace morvane::testing
