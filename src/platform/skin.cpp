#include "platform/skin.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <stdexcept>

namespace morvane::platform {

namespace {

// Qt reports a style sheet it cannot parse only as a warning, when a widget
// using it is polished. Catch that warning while a probe widget is polished.
bool parseFailed = false;
QtMessageHandler previousHandler = nullptr;

void catchParseWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Could not parse")))
        parseFailed = true;
    else if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

bool skinFilePresent(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

bool styleSheetParses(const QString& styleSheet)
{
    parseFailed = false;
    previousHandler = qInstallMessageHandler(catchParseWarning);
    {
        QWidget probe;
        probe.setStyleSheet(styleSheet);
        probe.ensurePolished();
    }
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
    return !parseFailed;
}

QString loadSkin(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QCoreApplication::translate("Skin", "The skin %1 cannot be read: %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    const QString styleSheet = QString::fromUtf8(file.readAll());
    if (!styleSheetParses(styleSheet))
        throw std::runtime_error(
            QCoreApplication::translate("Skin", "The skin %1 is not a valid style sheet.").arg(path).toStdString());
    return styleSheet;
}

}  // namespace morvane::platform
