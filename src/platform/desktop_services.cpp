#include "platform/desktop_services.h"

#include <QDesktopServices>

namespace morvane::platform {

bool DesktopLauncher::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

SystemRandom::SystemRandom() : generator_(std::random_device{}()) {}

int SystemRandom::draw1To100()
{
    return std::uniform_int_distribution<int>(1, 100)(generator_);
}

}  // namespace morvane::platform
