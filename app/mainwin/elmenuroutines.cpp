// The element menu routines of the main window (see elmenuroutines.h).
#include "mainwin/elmenuroutines.h"

#include <exception>
#include <string>

#include "core/dblog.h"
#include "forms/cellcmds.h"
#include "forms/elpopup.h"
#include "forms/hostform.h"
#include "forms/linkfield.h"
#include "mainwin/elforward.h"

namespace {

// A routine that logs what escapes it (with its name) instead of passing
// it up into the event loop.
template <class F>
ElementRoutine mwGuardedMenuRoutine(const char* name, F routine) {
    return [name, routine](const ElementCall& c) {
        if (!c.host || !c.record) return;
        try {
            routine(*c.host, *c.record, c);
        } catch (const std::exception& ex) {
            txtDbLog(std::string(name) + " failed: " + ex.what(), "error");
        } catch (...) {
            txtDbLog(std::string(name) + " failed", "error");
        }
    };
}

}  // namespace

void mwInstallElementMenuRoutines() {
    elInstallElementMenus();
    auto& r = mwElementRoutines();
    const auto add = [&r](const char* name, auto routine) { r[name] = mwGuardedMenuRoutine(name, routine); };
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
    add("elMRGridMouse", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elMRGridMouse(h, rec, c.index, c.button, c.shift, c.x, c.y);
    });
}
