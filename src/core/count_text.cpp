#include "core/count_text.h"

#include <QLocale>

namespace morvane::core {

QString countText(qint64 count)
{
    // The C (POSIX) locale groups no digits; Qt's own "C" would.
    const QLocale locale = QLocale::system();
    return (locale.language() == QLocale::C ? QLocale::c() : locale).toString(count);
}

}  // namespace morvane::core
