#pragma once
// How both programs write a count for the user.

#include <QString>

namespace morvane::core {

// `count` as the user's locale writes numbers (LC_ALL, LC_NUMERIC, LANG):
// 19,744 in English, 19.744 in German, 19744 in the C locale.
QString countText(qint64 count);

}  // namespace morvane::core
