#include "strip/path_utilities.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <thread>

namespace morvane::strip {

QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::string_view fileNameOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

void pauseFor(double seconds)
{
    if (!(seconds > 0))
        return;
    const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    if (!QCoreApplication::instance()) {
        std::this_thread::sleep_for(length);
        return;
    }
    // A local event loop serves the window until the timer ends it; unlike a
    // loop that keeps asking for events it sleeps while nothing happens.
    QEventLoop loop;
    QTimer::singleShot(length, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace morvane::strip
