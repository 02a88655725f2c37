#include "shell/statements.h"

#include "shell/error_report.h"

namespace morvane::shell {

void Statements::report(const std::exception& failure)
{
    ReportError(dialogs_, location_, current_, QString::fromUtf8(failure.what()));
}

}  // namespace morvane::shell
