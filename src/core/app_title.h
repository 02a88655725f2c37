#pragma once
// The product name and the application title: the title every message box and
// input box shows when it is given no title of its own.

#include <QString>

namespace morvane::core {

inline constexpr char ProductName[] = "Morvane";

// The title made from a product name: its last word is dropped, then further
// words from the end until it is at most 40 characters long. A name without a
// space (or what is left once no space remains) is kept whole.
QString appTitleFor(const QString& productName);

// Sets the application title from the product name.
void initAppTitle();

// The application title (the product name until initAppTitle runs).
QString appTitle();

}  // namespace morvane::core
