// Element steps of the field actions on a host form: the element's
// control rebuilt, shown, focused and refreshed, its change dialog opened,
// pictures loaded and cleared, and the record's menus rebuilt.
#include "actelements.h"

#include "actions/actionhooks.h"
#include "actions/dispatcher.h"
#include "actions/fieldactions.h"
#include "actions/fieldrefs.h"
#include "actions/specialactions.h"
#include "core/codec.h"
#include "core/partext.h"
#include "dialogs/actdialogs.h"
#include "dialogs/dlgutil.h"
#include "dialogs/recwindows.h"
#include "elsetup.h"
#include "formactions.h"
#include "formglobals.h"
#include "hostform.h"
#include "imageels.h"
#include "layout.h"
#include "linkfield.h"
#include "mrgrid.h"
#include "pages.h"
#include "records/formlookups.h"
#include "rights.h"
#include "sheets/gridlists.h"
#include "textentry.h"
#include "values.h"

namespace {

// The form window behind an action's host; null for a host without a form.
HostForm* hostFormOf(ActionHost* host) {
    return host ? dynamic_cast<HostForm*>(host->recordHost()) : nullptr;
}

// The element's control on the host's form; null when there is none.
Control* elementControl(HostForm& form, int32_t elementIndex) {
    return frElObj(form, elementIndex);
}

const ElementRec& elementAt(int32_t formIndex, int32_t elementIndex) {
    return FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)];
}

}  // namespace

std::vector<int32_t> frRelGridSelection(ActionHost* host, int32_t elementId) {
    HostForm* form = host ? hostFormOf(host) : HostNow;
    if (!form || form->FormFormI < 1 || static_cast<size_t>(form->FormFormI) >= FormsTable.size()) return {};
    const int16_t elementIndex = frElIndex(elementId, FormsTable[static_cast<size_t>(form->FormFormI)]);
    if (elementIndex < 0) return {};
    const int16_t controlIndex = frCtlIndex(form->FormFormI, ekRelGrid, elementIndex);
    const Grid* grid = form->SomeMR2.find(controlIndex);
    return grid ? grSelectedRecordIds(*grid, true) : std::vector<int32_t>{};
}

void frInstallActionElementSteps() {
    actionHooks().relGridSelection = frRelGridSelection;
    frInstallFormActions();
    FieldElementSteps steps;
    steps.rebuild = [](ActionHost* host, RecordRec&, int32_t formIndex, int32_t elementIndex) {
        HostForm* form = hostFormOf(host);
        if (!form) return;
        if (Control* control = elementControl(*form, elementIndex)) frSetEl(*form, formIndex, control, elementIndex, 0);
    };
    steps.show = [](ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        if (HostForm* form = hostFormOf(host)) frShowValues(*form, record, formIndex, elementAt(formIndex, elementIndex).id);
    };
    steps.focus = [](ActionHost* host, RecordRec&, int32_t, int32_t elementIndex) {
        HostForm* form = hostFormOf(host);
        if (!form) return;
        if (Control* control = elementControl(*form, elementIndex)) suSetFocus(&control->widget());
    };
    steps.change = [](ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        HostForm* form = hostFormOf(host);
        if (!form) return;
        const int16_t kind = elementAt(formIndex, elementIndex).kind;
        const int16_t controlIndex = frCtlIndex(formIndex, kind, elementIndex);
        if (kind == ekImage) elImageChange(controlIndex, *form, record);
        if (kind == ekText) elTextDblClick(*form, record, formIndex, controlIndex, true);
        if (kind == ekLink) {
            const auto doing = static_cast<int16_t>(ParGetNum(elementAt(formIndex, elementIndex).props, "doing"));
            elLinkFieldChangeValue(*form, record, doing, static_cast<int16_t>(elementIndex));
        }
        if (kind == ekRelGrid) elMRLinkRecords(controlIndex, *form, record, false);
    };
    // The picture steps go to the image routines when the host is a form
    // window; a host without one gets the engine's headless steps.
    steps.loadImage = [](ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex,
                         const std::string& path) {
        HostForm* form = hostFormOf(host);
        if (!form) {
            bbHeadlessLoadImage(record, elementAt(formIndex, elementIndex).id, path);
            return;
        }
        const int16_t controlIndex = frCtlIndex(formIndex, ekImage, elementIndex);
        elLoadImageFile(controlIndex, *form, record, codecToQString(path), "no_questions");
    };
    steps.clearImage = [](ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        HostForm* form = hostFormOf(host);
        // The image routine finds the element in the form its window shows.
        if (!form || form->FormFormI != formIndex) {
            bbHeadlessClearImage(record, elementAt(formIndex, elementIndex).id);
            return;
        }
        elImageDelete(static_cast<int16_t>(elementIndex), *form, record);
    };
    steps.refreshState = [](ActionHost* host, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        HostForm* form = hostFormOf(host);
        if (!form) return;
        frRightsReset();
        Control* control = elementControl(*form, elementIndex);
        if (!control) return;
        frShowEl(*form, record, control, elementIndex);
        const bool mayEdit = frCanEditEl(record, formIndex, static_cast<int16_t>(elementIndex), -1) == -1;
        frLockEl(*form, record, static_cast<int16_t>(elementIndex), mayEdit ? int16_t{0} : int16_t{-1});
    };
    bbRegisterFieldElementActions(steps);
    // "special" change_field_list: the list of the combo named p1 in the
    // list-text editor, then the control rebuilt and shown with the same
    // steps.
    ComboListSteps combo;
    combo.editListText = dlgEditListText;
    combo.rebuild = steps.rebuild;
    combo.show = steps.show;
    bbRegisterSpecialOperation("change_field_list", [combo](ActionCall& call) { bbEditNamedComboList(call, combo); });
}
