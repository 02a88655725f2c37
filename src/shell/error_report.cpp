#include "shell/error_report.h"

#include "platform/dialogs.h"

namespace morvane::shell {

QString errorReportText(const QString& location, int statement, const QString& description)
{
    return description + QStringLiteral("\r\n") + location + QStringLiteral("at line ") + QString::number(statement) +
           QStringLiteral("\r\r") + QStringLiteral("Please email screenshot of this message to ") +
           QLatin1String(SupportAddress);
}

void ReportError(platform::Dialogs& dialogs, const QString& location, int statement, const QString& description)
{
    dialogs.messageBox(errorReportText(location, statement, description), QStringLiteral("Application Error"),
                       platform::MessageButtons::Ok, platform::MessageIcon::Warning);
}

}  // namespace morvane::shell
