// The registrations of the file and folder actions, the variable-setting
// actions, the field and element actions, user functions, record links and
// attachments.
#pragma once

// Registers their handlers with the dispatcher.
void bbInstallFieldFileActions();
