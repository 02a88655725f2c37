#pragma once
// Long operations on the window's thread hand control back to the event loop
// now and then, so that the window repaints and its other handlers can run.

namespace morvane::intake {

// Lets the application handle the events that are pending, if there is an
// application.
void ProcessPendingEvents();

}  // namespace morvane::intake
