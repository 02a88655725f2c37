#pragma once
// The real launcher (the desktop's URL handler, never a shell) and random draw.

#include "core/desktop.h"

#include <random>

namespace morvane::platform {

class DesktopLauncher final : public core::Launcher {
public:
    bool openUrl(const QUrl& url) override;
};

class SystemRandom final : public core::RandomSource {
public:
    SystemRandom();
    int draw1To100() override;

private:
    std::mt19937 generator_;
};

}  // namespace morvane::platform
