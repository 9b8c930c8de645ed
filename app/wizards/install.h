// Registers the wizard window as the launcher's window and the pages of
// the wizard types this library owns.
#pragma once

void wzInstallWizards();
