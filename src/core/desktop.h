#pragma once
// The two desktop services that tests must be able to replace: opening a
// location with the user's preferred application, and the random draw.

#include <QUrl>

namespace morvane::core {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Opens `url` with the desktop's handler; false when nothing could open it.
    virtual bool openUrl(const QUrl& url) = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A whole number from 1 to 100, uniformly drawn.
    virtual int draw1To100() = 0;
};

}  // namespace morvane::core
