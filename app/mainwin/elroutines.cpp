// The text and value element routines of the main window (see elroutines.h).
#include "mainwin/elroutines.h"

#include <exception>
#include <string>

#include "core/dblog.h"
#include "forms/elinstall.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/textentry.h"
#include "forms/valueels.h"
#include "mainwin/elforward.h"
#include "mainwin/statusline.h"

namespace {

// A routine that logs what escapes it (with its name) instead of passing
// it up into the event loop.
template <class F>
ElementRoutine mwGuarded(const char* name, F routine) {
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

void mwInstallValueElementRoutines() {
    elInstallValueElements();
    formHooks().setStatusIcon = [](int n) { suSetStatusIcon(n); };
    auto& r = mwElementRoutines();
    r["elTextChange"] = mwGuarded("elTextChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextChange(h, rec, c.formIndex, c.index);
    });
    r["elTextDblClick"] = mwGuarded("elTextDblClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextDblClick(h, rec, c.formIndex, c.index, false);
    });
    r["elTextGotFocus"] = mwGuarded("elTextGotFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextGotFocus(h, rec, c.formIndex, c.index);
    });
    r["elTextLostFocus"] = mwGuarded("elTextLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextLostFocus(h, rec, c.formIndex, c.index);
    });
    r["elTextKeyPress"] = mwGuarded("elTextKeyPress", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elTextKeyPress(h, rec, c.index, c.key);
    });
    r["elMultiTextChange"] = mwGuarded("elMultiTextChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elMultiTextChange(h, rec, c.index);
    });
    r["elMultiTextLostFocus"] =
        mwGuarded("elMultiTextLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
            elMultiTextLostFocus(h, rec, c.formIndex, c.index);
        });
    r["elRTFChange"] = mwGuarded("elRTFChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elRTFChange(h, rec, c.index);
    });
    r["elRTFLostFocus"] = mwGuarded("elRTFLostFocus", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elRTFLostFocus(h, rec, c.formIndex, c.index);
    });
    r["elComboClick"] = mwGuarded("elComboClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elComboClick(h, rec, c.index);
    });
    r["elFlagClick"] = mwGuarded("elFlagClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elFlagClick(h, rec, c.index);
    });
    r["elListChange"] = mwGuarded("elListChange", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elListChange(h, rec, c.index);
    });
    r["elActionTextEnter"] = mwGuarded("elActionTextEnter", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elActionTextEnter(h, rec, c.index, c.key);
    });
    r["elButtonClick"] = mwGuarded("elButtonClick", [](HostForm& h, RecordRec& rec, const ElementCall& c) {
        elButtonClick(h, rec, c.index);
    });
}
