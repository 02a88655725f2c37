#pragma once
// For the few tests that must see a real modal dialog: what it shows and
// where, before it is closed again.

#include <QWidget>

#include <functional>

namespace morvane::testing {

// Runs `open`, which shows a modal dialog; once the dialog is up, passes it
// to `inspect` and cancels it. Returns whether a dialog was seen.
bool InspectModalDialog(const std::function<void()>& open, const std::function<void(QWidget& dialog)>& inspect);

}  // namespace morvane::testing
