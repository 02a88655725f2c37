#include "platform/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace morvane::platform {

namespace {

QMessageBox::Icon boxIcon(core::MessageIcon icon)
{
    switch (icon) {
    case core::MessageIcon::None: return QMessageBox::NoIcon;
    case core::MessageIcon::Warning: return QMessageBox::Warning;
    case core::MessageIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The program's texts break lines with carriage returns ("\r\r" between
// paragraphs, "\r\n" in a report); Qt's labels break only at "\n".
QString withLineBreaks(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

core::MessageAnswer QtDialogs::messageBox(const QString& text, const QString& title, core::MessageButtons buttons,
                                          core::MessageIcon icon)
{
    const bool yesNo = buttons == core::MessageButtons::YesNo;
    QMessageBox box(boxIcon(icon), title, withLineBreaks(text),
                    yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, owner_);
    box.setTextFormat(Qt::PlainText);
    const int answer = box.exec();
    if (!yesNo)
        return core::MessageAnswer::Ok;
    return answer == QMessageBox::Yes ? core::MessageAnswer::Yes : core::MessageAnswer::No;
}

QString QtDialogs::inputBox(const QString& prompt, const QString& title, const QString& preset)
{
    bool confirmed = false;
    const QString answer =
        QInputDialog::getText(owner_, title, withLineBreaks(prompt), QLineEdit::Normal, preset, &confirmed);
    return confirmed ? answer : QString();
}

QStringList QtDialogs::openFiles(const QString& title, const QString& filters)
{
    return QFileDialog::getOpenFileNames(owner_, title, QString(), filters);
}

QString QtDialogs::chooseFolder(const QString& title, const QString& startFolder)
{
    const QString start = !startFolder.isEmpty() && QDir(startFolder).exists() ? startFolder : QString();
    return QFileDialog::getExistingDirectory(owner_, title, start);
}

}  // namespace morvane::platform
