// The element menu routines of the main window (see elmenuroutines.h).
#include "mainwin/elmenuroutines.h"

#include <string>

#include "forms/cellcmds.h"
#include "forms/elpopup.h"
#include "forms/elroute.h"
#include "forms/hostform.h"
#include "forms/linkfield.h"
#include "mainwin/elforward.h"

// Fills the shared routine registry with small adapters for the link-field, combo, image and grid
// handlers. An event forwarded by elforward.cpp is matched to a routine by name, and the adapter
// found under that name unpacks the ElementCall into the plain arguments its handler takes. The
// adapters keep no state: host, record and index arrive with each call, so one entry serves every
// item of an array.
void mwInstallElementMenuRoutines() {
    elInstallElementMenus();
    auto& r = mwElementRoutines();
    // The one name is both the lookup key and the name given to the guard, so the two cannot drift
    // apart. Assigning through r[name] replaces an earlier entry, so a repeated key never yields
    // two routines.
    const auto add = [&r](const char* name, auto routine) { r[name] = frGuardedRoutine(name, routine); };
    add("elLinkFieldClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) { elLinkFieldClick(h, rec, c.index); });
    add("elLinkFieldGotFocus",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elLinkFieldGotFocus(h, rec, c.index); });
    add("elLinkFieldLostFocus",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elLinkFieldLostFocus(h, rec, c.index); });
    add("elLinkFieldKeyDown",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elLinkFieldKeyDown(h, rec, c.index, c.key, c.shift); });
    add("elLinkFieldKeyUp",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elLinkFieldKeyUp(h, rec, c.index, c.key, c.shift); });
    add("elLinkFieldMouseDown", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        // This handler and the image ones take the index ahead of host and record, the others
        // after them; the adapters hide that difference from the forwarding.
        elLinkFieldMouseDown(c.index, h, rec, c.button, c.shift, c.x, c.y);
    });
    add("elComboKeyPress",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elComboKeyPress(h, rec, c.index, c.key); });
    add("elImageDblClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) { elImageDblClick(c.index, h, rec); });
    add("elImageKeyPress",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elImageKeyPress(c.index, h, rec, c.key); });
    add("elImageMouseUp", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elImageMouseUp(c.index, h, rec, c.button, c.shift, c.x, c.y);
    });
    add("elMRGridDblClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) { elMRGridDblClick(h, rec, c.index); });
    add("elMRGridKeyPress",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elMRGridKeyPress(h, rec, c.index, c.key); });
    add("elMRGridKeyDown",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elMRGridKeyDown(h, rec, c.index, c.key, c.shift); });
    add("elMRGridRowChange",
        [](HostForm& h, RecordRec& rec, const ElementCall& c) { elMRGridRowChange(h, rec, c.index); });
    // Grid events come through the connection made in wireControl, since ElementWatch passes grids
    // over; the point is already in twips.
    add("elMRGridMouse", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elMRGridMouse(h, rec, c.index, c.button, c.shift, c.x, c.y);
    });
}
