#pragma once
// The one way an unexpected failure reaches the user: the modal
// "Application Error" box.

#include <QString>

namespace morvane::core {

class Dialogs;

// The address users are asked to send a screenshot of the report to.
inline constexpr char SupportAddress[] = "support@morvane.org";

// The report's text: description, CR LF, location, "at line N", CR CR, request.
QString errorReportText(const QString& location, int statement, const QString& description);

// Shows the report (title "Application Error", warning icon, OK only) and
// returns once the user has dismissed it.
void showErrorReport(core::Dialogs& dialogs, const QString& location, int statement, const QString& description);

}  // namespace morvane::core
