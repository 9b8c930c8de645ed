// The windows as hosts of the actions they run: the main window and the
// record windows answer the action engine's questions about the record
// shown, the main window, the current host window and the host behind a
// records-layer window.
#pragma once

class RecordHost;
class ActionHost;

// The action host of a window the records layer names: the main window or
// a record window; null for null and for any other window (the designer,
// a test host).
ActionHost* mwActionHostOf(RecordHost* host);

// Fills the window hooks of actionHooks() (actions/actionhooks.h):
// recordNow the main window's current record (RecordNow); mainWindowHandle
// the main window's handle (0 before it exists); currentHostHandle the
// handle of the form runtime's current host (HostNow) when that is an
// action host, else the main window's; mainHost the main window once it
// exists (never made by asking); hostOf mwActionHostOf. The program calls
// it once at start-up.
void mwInstallActionHosts();
