#include "intake/name_order.h"

#include <algorithm>

namespace morvane::intake {

bool precedesInNameOrder(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t upperA = a[i].toUpper().unicode();
        const char16_t upperB = b[i].toUpper().unicode();
        if (upperA != upperB)
            return upperA < upperB;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUtf8() < b.toUtf8();
}

void sortInNameOrder(QStringList& names)
{
    std::sort(names.begin(), names.end(), precedesInNameOrder);
}

}  // namespace morvane::intake
