#pragma once
// Every modal dialog the window opens goes through this interface, so that
// tests can script the answers (a test never opens a real modal dialog).

#include <QString>
#include <QStringList>

namespace morvane::core {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Warning, Question };
enum class MessageAnswer { Ok, Yes, No };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons,
                                     MessageIcon icon) = 0;

    // The text the user confirmed, or "" when the box was cancelled.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& preset) = 0;

    // Multiple-selection open dialog. `filters` is in QFileDialog's form
    // ("HTML Files (*.htm *.html);;All Files (*)"). Returns the picked files'
    // full paths in the dialog's order, or an empty list on cancel.
    virtual QStringList openFiles(const QString& title, const QString& filters) = 0;

    // Folder picker opening at `startFolder` (ignored when it is empty or
    // missing). Returns the chosen folder's absolute path, or "" on cancel.
    virtual QString chooseFolder(const QString& title, const QString& startFolder) = 0;
};

}  // namespace morvane::core
