// The main window's element event forwarding: each event of an element
// control of the form area goes, with the window, the current record and
// the control's index, to one element routine. The routines live in the
// element layer and register themselves here by name; one table says which
// event of which array calls which routine with which arguments, so every
// host window can forward alike.
#pragma once

#include <vector>

#include "forms/elroute.h"

// The routines by name: the registry every host window shares
// (frElementRoutines).
std::map<std::string, ElementRoutine>& mwElementRoutines();

// The forwarding table of the main window.
const std::vector<ElForwardRow>& mwElementForwardTable();

// Forwards one event of item index of the array of kind: the row's routine
// with its arguments. Label clicks and presses go to the form area (the
// focus moves there first; a press's point is moved into the area's
// coordinates); a right press on the form area opens the record menu.
void mwForwardElementEvent(HostForm& host, int16_t kind, int index, ElForwardEvent event, ElementCall args);
// A mouse press on the form area (twips): the right button opens the record
// menu for the current record; then "MainPic_MouseDown" when registered.
void mwMainPicMouseDown(int button, int shift, double x, double y);
// Watches the key and mouse events of the element controls of the form
// area of the main window (the router hands over the others).
void mwAttachElementEvents(HostForm& host);
