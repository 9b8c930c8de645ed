// The control layer's bounded wait (uiWait) as the lower layers' wait
// service, and the windows' part of the runner of long work (longwork.h).
#pragma once

// Registers uiWait as the wait service of the lower layers (suWait), and the
// runner's hooks: closing the open menus and lists and painting (settle),
// letting the windows process their events (pump). Again is harmless.
void uiInstallWaitService();
