#include "intake/event_pump.h"

#include <QCoreApplication>

namespace morvane::intake {

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

}  // namespace morvane::intake
