#pragma once
// The one place where long operations hand control back to the window's event
// loop between their steps, so the window repaints and other handlers can run.

namespace morvane::core {

// Processes the events now pending; a no-op when there is no application object.
void processPendingEvents();

}  // namespace morvane::core
