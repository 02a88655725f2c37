#pragma once
// The order in which a folder's entries are listed.

#include <QString>
#include <QStringList>

namespace morvane::intake {

// True when `a` comes before `b` in name order: UTF-16 units compared as
// uppercase, as NTFS keeps a folder's names (so "_" comes after letters), and
// names that differ only in case by their UTF-8 bytes, so that the order is
// total. Linux gives a folder's entries in no particular order.
bool precedesInNameOrder(const QString& a, const QString& b);

// `names` sorted in name order.
void sortInNameOrder(QStringList& names);

}  // namespace morvane::intake
