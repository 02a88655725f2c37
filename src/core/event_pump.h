#pragma once
// The one place where long operations hand control back to the window's event
// loop between their steps, so the window repaints and other handlers can run.

namespace morvane::core {

// Processes the events now pending; a no-op when there is no application object.
void processPendingEvents();

// Waits until at least one event has arrived, then processes the pending
// events: the same pump for a caller that has nothing to do until then.
void waitForEvents();

}  // namespace morvane::core
