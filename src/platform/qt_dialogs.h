#pragma once
// The real dialogs: Qt's message box, input box and file dialogs.

#include "platform/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace morvane::platform {

class QtDialogs final : public Dialogs {
public:
    // The window the dialogs are modal to (none: modal to the application).
    void setOwner(QWidget* owner) { owner_ = owner; }

    MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons,
                             MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& filters) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace morvane::platform
