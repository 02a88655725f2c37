#pragma once
// The real dialogs: Qt's message box, input box and file dialogs.

#include "core/dialogs.h"

#include <QPointer>
#include <QWidget>

namespace morvane::platform {

class QtDialogs final : public core::Dialogs {
public:
    // The window the dialogs are modal to (none: modal to the application).
    void setOwner(QWidget* owner) { owner_ = owner; }

    core::MessageAnswer messageBox(const QString& text, const QString& title, core::MessageButtons buttons,
                                   core::MessageIcon icon) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& preset) override;
    QStringList openFiles(const QString& title, const QString& filters) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace morvane::platform
