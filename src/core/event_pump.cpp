#include "core/event_pump.h"

#include <QCoreApplication>

namespace morvane::core {

void processPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace morvane::core
