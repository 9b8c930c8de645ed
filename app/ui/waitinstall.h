// The control layer's bounded wait (uiWait) as the lower layers' wait
// service.
#pragma once

// Registers uiWait as the wait service of the lower layers (suWait). Again
// is harmless.
void uiInstallWaitService();
