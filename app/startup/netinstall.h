// The network layer's registrations: its own hooks into the lower layers,
// and what it needs of the main window, the caption and the status.
#pragma once

void suInstallNetwork();
