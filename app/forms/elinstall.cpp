// Registrations of the text and value elements (see elinstall.h).
#include "forms/elinstall.h"

#include "forms/elroute.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/textentry.h"
#include "forms/textmenu.h"
#include "forms/valueels.h"

// Connects the form runtime to the text and value element routines by filling two registries: the
// hooks in formHooks(), called with form and control indexes, and the routines in
// frElementRoutines(), found by name and given an ElementCall. Running it again simply assigns the
// same entries anew. The combo commit is reachable both ways and ends in the same function.
void elInstallValueElements() {
    FormHooks& h = formHooks();
    h.elCheckMask = [](HostForm& host, int32_t formIndex, int16_t elementIndex, int controlIndex) {
        // A control index without a text box is passed over, so no mask check runs for it.
        if (TextBox* box = host.SomeText.find(controlIndex)) elTextMaskCheck(*box, formIndex, elementIndex);
    };
    h.elTextCommit = [](HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
        elTextCommit(host, record, formIndex, controlIndex);
    };
    h.elMultiTextLostFocus = [](HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
        elMultiTextLostFocus(host, record, formIndex, controlIndex);
    };
    h.elComboCommit = [](HostForm& host, RecordRec& record, int32_t formIndex, int controlIndex) {
        elComboCommit(host, record, formIndex, controlIndex);
    };
    frElementRoutines()["elComboCommit"] =
        frGuardedRoutine("elComboCommit", [](HostForm& host, RecordRec& record, const ElementCall& c) {
            elComboCommit(host, record, c.formIndex, c.index);
        });
    frElementRoutines()["elTextContextMenu"] =
        frGuardedRoutine("elTextContextMenu", [](HostForm& host, RecordRec& record, const ElementCall& c) {
            elTextContextMenu(host, record, c.control, c.x, c.y);
        });
}
