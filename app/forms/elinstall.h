// The text and value elements' registrations into the form runtime: the
// hooks through which showing values and saving a record reach the
// element routines.
#pragma once

// Registers elTextMaskCheck (formHooks().elCheckMask), elTextCommit and
// elMultiTextLostFocus in formHooks(), and the text fields' right-click
// menu as the element routine "elTextContextMenu". The program calls it once at
// start-up; tests call it after resetting the hooks.
void elInstallValueElements();
