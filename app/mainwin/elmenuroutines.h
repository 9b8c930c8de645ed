// The link-field, image, combo-Enter and multi-relational grid routines as
// the main window's element event forwarding calls them (elforward.h),
// each call guarded so that a failure inside an element handler is logged
// and never leaves the event loop.
#pragma once

// Registers in mwElementRoutines() "elLinkFieldClick",
// "elLinkFieldGotFocus", "elLinkFieldLostFocus", "elLinkFieldKeyDown",
// "elLinkFieldKeyUp", "elLinkFieldMouseDown", "elComboKeyPress",
// "elImageDblClick", "elImageKeyPress", "elImageMouseUp",
// "elMRGridDblClick", "elMRGridKeyPress", "elMRGridKeyDown",
// "elMRGridRowChange" and "elMRGridMouse"; and the element menus' hooks of the lower layers
// (elInstallElementMenus). The program calls it once at start-up.
void mwInstallElementMenuRoutines();
