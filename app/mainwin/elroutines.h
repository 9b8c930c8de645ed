// The text and value element routines as the main window's element event
// forwarding calls them (elforward.h): one registration by routine name,
// each call guarded so that a failure inside an element handler is logged
// and never leaves the event loop.
#pragma once

// Registers in mwElementRoutines() "elTextChange", "elTextDblClick",
// "elTextGotFocus", "elTextLostFocus", "elTextKeyPress", "elHeldRecordKey",
// "elMultiTextChange", "elMultiTextLostFocus", "elRTFChange",
// "elRTFLostFocus", "elComboClick", "elFlagClick", "elListChange",
// "elActionTextEnter", "elButtonClick" and "adHandleDrop" (a drop on a
// label); the element hooks of the form runtime (elInstallValueElements);
// suSetStatusIcon as formHooks().setStatusIcon and mwShowStatus as
// formHooks().showStatusText. The program calls it once at start-up.
void mwInstallValueElementRoutines();
