#include "core/error_report.h"

#include "core/dialogs.h"

namespace morvane::core {

QString errorReportText(const QString& location, int statement, const QString& description)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(statement) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}

void ReportError(core::Dialogs& dialogs, const QString& location, int statement, const QString& description)
{
    dialogs.messageBox(errorReportText(location, statement, description), QStringLiteral("Application Error"),
                       core::MessageButtons::Ok, core::MessageIcon::Warning);
}

}  // namespace morvane::core
