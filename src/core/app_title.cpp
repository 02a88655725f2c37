#include "core/app_title.h"

namespace morvane::core {

namespace {

constexpr int MaxTitleLength = 40;

QString& applicationTitle()
{
    static QString title = QString::fromLatin1(ProductName);
    return title;
}

}  // namespace

QString appTitleFor(const QString& productName)
{
    QString title = productName;
    // The cut comes before the length test: even a short name loses its last word.
    do {
        const qsizetype lastSpace = title.lastIndexOf(QLatin1Char(' '));
        if (lastSpace < 0)
            break;
        title.truncate(lastSpace);
    } while (title.size() > MaxTitleLength);
    return title;
}

void initAppTitle()
{
    applicationTitle() = appTitleFor(QString::fromLatin1(ProductName));
}

QString appTitle()
{
    return applicationTitle();
}

}  // namespace morvane::core
