#include "core/error_report.h"

#include "core/dialogs.h"

#include <QCoreApplication>

namespace morvane::core {

QString errorReportText(const QString& location, int statement, const QString& description)
{
    return description + QStringLiteral("\r\n") + location + QCoreApplication::translate("ErrorReport", "at line ") +
           QString::number(statement) + QStringLiteral("\r\r") +
           QCoreApplication::translate("ErrorReport", "Please email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}

void showErrorReport(core::Dialogs& dialogs, const QString& location, int statement, const QString& description)
{
    dialogs.messageBox(errorReportText(location, statement, description),
                       QCoreApplication::translate("ErrorReport", "Application Error"), core::MessageButtons::Ok,
                       core::MessageIcon::Warning);
}

}  // namespace morvane::core
