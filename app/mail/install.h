// The outside half's routines registered at start-up: the FTP, web and
// mail-import actions (transferactions.h), the web download of the file and
// image elements, the Hunspell spell
// check and the "spellcheck" action on the main window's field, mail
// sending, and the local mail store's import and pickers.
#pragma once

#include <cstdint>

#include "persist/model.h"

// Registers the routines into the lower layers' hooks and services, and
// the outside half's actions.
void mlInstallMail();
// The mail sending's part of it: the mail delivery hooks (routes 0 to 2),
// the Mails tab's rows, resend and remove, and "mapi_resend".
void mlInstallMailSending();
// The mail store's part: the distribution lists of "import_distr_list"
// and of the properties dialog, and the folder picker of the mail hooks.
void mlInstallMailStore();

// The spell check of the action "spellcheck": checks the control of element
// elementIndex on the main window when it shows the form at formIndex
// (multi-line, rich or single-line text); the replacements go into the
// control.
void mlSpellCheckElement(RecordRec& record, int32_t formIndex, int32_t elementIndex);
// Registers the action "spellcheck" (a field action): the field of the
// main window's record is spell-checked; a record the main window does not
// show has no control there, and nothing happens.
void mlInstallSpellAction();
