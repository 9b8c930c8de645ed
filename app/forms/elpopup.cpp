// The element popup, its commands and the element events that lead into
// it (see elpopup.h).
#include "forms/elpopup.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/varframe.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "forms/colmenu.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/linkfield.h"
#include "forms/mrgrid.h"
#include "forms/recmenus.h"
#include "forms/textentry.h"
#include "forms/textmenu.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/gridhooks.h"
#include "sheets/gridlists.h"
#include "sheets/rowfill.h"

// Turns mouse, key and row events of combos, images and relation grids into commands on the
// record. The mouse routines resolve the control index to an element and fire its script event; a
// right click or double-click goes on to its own action unless that call returns -1. elPopupMenu
// sets the items for one kind, shows the menu, and splits the tag left by the click into a word
// and a number that pick the command. elMRGridMouse leaves the mouse position in the two globals
// here, and elMRGridDblClick reads it for its hit test.
int32_t MRLastMouseX = 0;
int32_t MRLastMouseY = 0;

namespace {

constexpr int kPopupKeyEnter = 13;
// These two are key codes and make sense in a KeyDown routine only. In a KeyPress routine, which
// gets character codes, 45 is a minus sign and 46 a full stop.
constexpr int kPopupKeyInsert = 45;
constexpr int kPopupKeyDelete = 46;

// Shows or hides an item; a failure of one item leaves the others.
void showItem(QAction& item, bool visible) { item.setVisible(visible); }

// The visibility pass of the element popup for a kind.
void visibilityPass(ElementMenus& m, const std::string& kind, int32_t index) {
    // The menu object is shared by all kinds, so a pass sets items of the other kinds to hidden as
    // well as its own to shown. For "text" the three flags are false and the pass hides everything
    // it touches; elTextMenuStates brings the text items back afterwards.
    const bool butt = kind == "butt", mr = kind == "mr", sort = kind == "sort";
    for (int i = 0; i <= 4; ++i) showItem(m.mnuButt.Item(i), butt);
    // The text items are shown by elTextMenuStates.
    for (int i = kTextUndo; i <= kTextCheckSpelling; ++i) showItem(m.mnuText.Item(i), false);
    showItem(m.mnuCombo.Item(0), false);
    showItem(m.mnuCombo.Item(1), false);
    showItem(m.mnuComboN.Item(0), mr);
    for (int i : {2, 3, 10}) showItem(m.mnuCombo.Item(i), mr);
    for (int i : {4, 5}) showItem(m.mnuCombo.Item(i), sort);
    // Items 6, 7 and 11 need a real column, so a "sort" popup with column key 0 offers the two
    // sort items alone.
    for (int i : {6, 7, 11}) showItem(m.mnuCombo.Item(i), sort && index > 0);
    // Items 8 and 9 depend on the column's filters, so the hook decides about them. Without a
    // column they are hidden here, or they would keep the state of the previous popup.
    if (sort && index > 0) {
        elementMenuHooks().columnMenuStates(m, index);
    } else {
        showItem(m.mnuCombo.Item(8), false);
        showItem(m.mnuCombo.Item(9), false);
    }
    // A submenu's entry in its parent is its menuAction, so hiding the QMenu itself would not
    // remove the entry. Whatever is to show the entry has to run after the passes.
    m.mnuMrMove.menuAction()->setVisible(false);
}

// Adds a value to the list of combo controlIndex (command 0).
void addComboValue(HostForm& host, RecordRec& record, int controlIndex) {
    // The new value goes to three places in turn: the element's "liststr" property, the combo on
    // screen, and the record's data. Each check comes before the first change, so a missing
    // element, a refused right, an empty answer or a duplicate leaves all three untouched.
    int16_t elementIndex = -1;
    const int32_t formIndex = host.FormFormI;
    if (!elFindElement(formIndex, kElCombo, controlIndex, elementIndex)) return;
    // A result of -1 grants the change; other values refuse it. Asking before the input box spares
    // the user typing a value that could not be stored.
    if (adCanEditRecord(record, 0) != -1) return;
    const std::string answer = suInputBox(txtGet(207, 2), "");
    if (answer.empty()) return;
    ComboBox* combo = host.SomeCombo.find(controlIndex);
    if (combo) {
        // The comparison is exact and case-sensitive: with "Red" in the list, "red" counts as a
        // new value.
        for (int i = 0; i < combo->ListCount(); ++i)
            if (combo->List(i) == answer) return;
    }
    ElementRec& e = FormsTable[static_cast<size_t>(formIndex)].elements[static_cast<size_t>(elementIndex)];
    // The list is one text with its values parted by CR LF. "Red" plus the answer "Blue" becomes
    // "Red\r\nBlue".
    ParSet(e.props, "liststr", ParGet(e.props, "liststr") + "\r\n" + answer);
    const int32_t elementId = e.id;
    if (combo) {
        combo->AddItem(answer);
        const auto trimmed = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
            return s;
        };
        const std::string_view wanted = trimmed(answer);
        for (int i = 0; i < combo->ListCount(); ++i) {
            const std::string item = combo->List(i);
            if (trimmed(item) == wanted) {
                // The value is stored below, once: the combo's own click
                // handler stays out.
                const int16_t muted = ElEventsMuted;
                ElEventsMuted = -1;
                combo->SetListIndex(i);
                ElEventsMuted = muted;
                break;
            }
        }
    }
    // This runs even when no combo control was found on the host, so the value reaches the record
    // without a control to select it in.
    adSetData(record, elementId, answer, 0, 0);
}

int32_t elementIdOfControl(HostForm& host, int16_t kind, int controlIndex) {
    int16_t elementIndex = -1;
    // Returns 0 for a control that belongs to no element of the host's form. The event routines
    // below treat 0 as a reason to stop before any script is fired.
    const ElementRec* e = elFindElement(host.FormFormI, kind, controlIndex, elementIndex);
    return e ? e->id : 0;
}

int32_t controlOption(HostForm& host, int16_t kind, int controlIndex, const char* key) {
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(host.FormFormI, kind, controlIndex, elementIndex);
    // A missing element gives 0, which a caller cannot tell from an option set to 0. Callers for
    // which 0 means an action must check the element first, as elMRGridDblClick does.
    return e ? static_cast<int32_t>(ccVal(ParGet(e->props, key))) : 0;
}

}  // namespace

void elPopupMenu(int32_t index, HostForm& host, RecordRec& record, const std::string& kind, bool prepareOnly,
                 const std::string& position) {
    // The form comes from the record here, whereas the control lookups above use host.FormFormI.
    // The kinds "butt" and "text" pass an element index, which is counted within this form.
    const int32_t formIndex = frFormIndex(record.formId);
    if (formIndex < 0) return;
    ElementMenus& m = elementMenus();

    // The pass runs twice: an item whose parent changed its state in the
    // first pass takes its state in the second.
    for (int pass = 0; pass < 2; ++pass) visibilityPass(m, kind, index);
    m.mnuCombo.SetCaption(4, txtGet(kColumnMenuText, 0));
    m.mnuCombo.SetCaption(5, txtGet(kColumnMenuText, 1));
    // The state routines must follow the visibility passes, which would otherwise overwrite what
    // they set. With prepareOnly the work ends after them, with the items set and the tag
    // untouched.
    if (kind == "mr") elMRMenuStates(index, host, record);
    if (kind == "butt") elLinkFieldMenuStates(record, formIndex, static_cast<int16_t>(index));
    if (kind == "text") elTextMenuStates(host, record, formIndex, static_cast<int16_t>(index));
    if (prepareOnly) return;

    // Clearing first makes a dismissed popup recognisable: the tag stays empty, so the word is
    // empty too and no branch below is taken.
    m.mnuElPopupTag.clear();
    elShowPopup(&host.hostWindow(), m.mnuElPopup, position);
    // The tag is copied and cleared before a command runs, so a command that opens this popup
    // again starts with a clean tag and cannot disturb the choice being handled.
    const std::string tag = m.mnuElPopupTag;
    m.mnuElPopupTag.clear();
    const std::string word = tag.substr(0, 4);
    const int32_t number = suKeyNumber(tag);
    // Picking "sort ascending" on column key 7 leaves "comb4", which splits into "comb" and 4 and
    // calls elMenuCommand with param "7" and command 4. "comb100" gives command 100 in the same
    // way.
    if (word == "comb") {
        elMenuCommand(std::to_string(index), host, record, number);
    } else if (word == "butt") {
        const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
        // The popup ran in between and the index is the caller's, so it is checked against the
        // element list before it is used as a subscript.
        if (index < 0 || static_cast<size_t>(index) >= form.elements.size()) return;
        const auto doing = static_cast<int16_t>(ParGetNum(form.elements[static_cast<size_t>(index)].props, "doing"));
        elLinkFieldCommand(host, record, number, doing, formIndex, static_cast<int16_t>(index));
    } else if (word == "text") {
        elTextMenuCommand(host, record, formIndex, static_cast<int16_t>(index), number);
    } else if (word == "move") {
        // The number in the tag is the position of the menu item, not the target. If item 2 holds
        // the data 57, "move2" moves the records to element 57.
        if (!m.mnuMrMove2.Exists(number)) return;
        elMRMoveRecords(index, host, record, m.mnuMrMove2.Item(number).data().toInt());
    }
}

void elMenuCommand(const std::string& param, HostForm& host, RecordRec& record, int command) {
    // One number serves two meanings, chosen by the command: a control index for the combo and
    // relation commands, a column key for those passed to the column hook.
    const auto number = static_cast<int32_t>(ccVal(param));
    switch (command) {
        case 0:
            addComboValue(host, record, number);
            break;
        case 2:
            if (adCanEditRecord(record, 0) == -1) elMRLinkRecords(number, host, record, false);
            break;
        case 3:
            if (adCanEditRecord(record, 0) == -1) elMRUnlinkRecords(number, host, record, false);
            break;
        case 10:
            if (adCanEditRecord(record, 0) == -1) elMRDeleteRecords(number, host, record, false);
            break;
        case 100:
            if (adCanEditRecord(record, 0) == -1) elMRAddNewRecord(number, host, record, false);
            break;
        case 4: case 5: case 7: case 8: case 9: case 11:
            elementMenuHooks().columnCommand(command, number);
            break;
        default:
            break;
    }
}

void elComboKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key) {
    if (key != kPopupKeyEnter) return;
    if (controlOption(host, kElCombo, controlIndex, "canedit") != 1) return;
    elMenuCommand(std::to_string(controlIndex), host, record, 0);
}

void elImageMouseUp(int controlIndex, HostForm& host, RecordRec& record, int button, int shift, double x,
                    double y) {
    (void)shift, (void)x, (void)y;
    const int32_t elementId = elementIdOfControl(host, kElImage, controlIndex);
    if (elementId == 0) return;
    if (button == 2) {
        // A return of -1 means that a script handled the event, so the menu stays closed. For the
        // left button nothing follows the event, and its result is not needed.
        if (adFireElementEvent(&host, record, elementId, 2, 0) == -1) return;
        elementMenuHooks().imageCommand(controlIndex, host, record, "mouse");
    } else if (button == 1) {
        adFireElementEvent(&host, record, elementId, 1, 0);
    }
}

void elImageDblClick(int controlIndex, HostForm& host, RecordRec& record) {
    const int32_t elementId = elementIdOfControl(host, kElImage, controlIndex);
    if (elementId == 0) return;
    if (adFireElementEvent(&host, record, elementId, 3, 0) == -1) return;
    // Taking the path of a right-button release means that event 2 is fired as well, after event
    // 3. A script on event 2 can therefore still keep the image menu from opening after a
    // double-click.
    elImageMouseUp(controlIndex, host, record, 2, 0, 100, 100);
}

void elImageKeyPress(int controlIndex, HostForm& host, RecordRec& record, int key) {
    if (key != kPopupKeyEnter) return;
    if (elementIdOfControl(host, kElImage, controlIndex) == 0) return;
    elementMenuHooks().imageCommand(controlIndex, host, record, "image");
}

void elMRGridRowChange(HostForm& host, RecordRec& record, int controlIndex) {
    const int32_t elementId = elementIdOfControl(host, kElGrid, controlIndex);
    if (elementId == 0) return;
    // The lookups are updated before the event fires, so a script on event 1 finds them showing
    // the new row. The rows are refreshed last, after the script has run.
    frShowLookupsFromGrid(host, elementId, static_cast<int16_t>(controlIndex));
    if (!MRFilling) adFireElementEvent(&host, record, elementId, 1, 0);
    if (Grid* grid = host.SomeMR2.find(controlIndex)) grRefreshRows(*grid, false);
}

void elMRGridMouse(HostForm& host, RecordRec& record, int controlIndex, int button, int shift, double x,
                   double y) {
    (void)shift;
    // The position is stored before the button is tested, so left-button releases count too. A
    // grid's double-click arrives without coordinates and relies on this.
    MRLastMouseX = static_cast<int32_t>(x);
    MRLastMouseY = static_cast<int32_t>(y);
    if (button != 2) return;
    const int32_t elementId = elementIdOfControl(host, kElGrid, controlIndex);
    if (elementId == 0) return;
    if (adFireElementEvent(&host, record, elementId, 2, 0) == -1) return;
    elPopupMenu(controlIndex, host, record, "mr", false, "");
}

void elMRGridDblClick(HostForm& host, RecordRec& record, int controlIndex) {
    const int32_t elementId = elementIdOfControl(host, kElGrid, controlIndex);
    Grid* grid = host.SomeMR2.find(controlIndex);
    if (elementId == 0 || !grid) return;
    if (adFireElementEvent(&host, record, elementId, 3, 0) == -1) return;
    const GridHit hit = grid->HitTest(MRLastMouseX, MRLastMouseY);
    // A double-click off the data cells, such as on a header, acts like a right click without
    // firing event 2.
    if (hit.area != garCell) {
        elPopupMenu(controlIndex, host, record, "mr", false, "");
        return;
    }
    // On a data cell there must be a current row with a positive record id; a row that stands for
    // no record does nothing.
    if (grid->RowIndex() < 0) return;
    const int32_t current = grCurrentRecordId(*grid);
    if (current <= 0) return;
    switch (controlOption(host, kElGrid, controlIndex, "onevent_use3")) {
        case 0: {
            int32_t id = current;
            gridEventHooks().setRecord(id, 0, 0, 0);
            break;
        }
        // The hook gets the ids listed in the grid together with the current one, so the record
        // window can start at that record. Option values other than 0 and 2 do nothing here, event
        // 3 having been fired already.
        case 2:
            elementMenuHooks().editRecords(&host, grListedRecordIds(*grid, true), current);
            break;
        default:
            break;
    }
}

void elMRGridKeyPress(HostForm& host, RecordRec& record, int controlIndex, int key) {
    if (key != kPopupKeyEnter) return;
    Grid* grid = host.SomeMR2.find(controlIndex);
    if (!grid) return;
    // Without a record on the current row there is nothing to open, so Enter offers the popup,
    // whose items include linking and adding a record.
    if (grCurrentRecordId(*grid) > 0)
        elMRGridDblClick(host, record, controlIndex);
    else
        elPopupMenu(controlIndex, host, record, "mr", false, "");
}

void elMRGridKeyDown(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift) {
    (void)shift;
    if (keyCode != kPopupKeyInsert && keyCode != kPopupKeyDelete) return;
    int16_t elementIndex = -1;
    const ElementRec* e = elFindElement(host.FormFormI, kElGrid, controlIndex, elementIndex);
    if (!e) return;
    const bool insert = keyCode == kPopupKeyInsert;
    switch (static_cast<int32_t>(ccVal(ParGet(e->props, "onevent_use4")))) {
        case 1: {
            RecordActionsService* actions = recordActionsService();
            if (!actions) return;
            const std::string line = ParGet(e->props, "onevent4");
            VarFrame frame;
            // The variable has to be in the frame before the action line runs, since it is how one
            // script tells the two keys apart: "ins" for Insert, "del" for Delete.
            actions->setVar(frame, "key", insert ? "ins" : "del");
            actions->runActionLine(line, record, &host, frame, 0);
            break;
        }
        case 0:
            if (insert)
                elMRLinkRecords(controlIndex, host, record, false);
            else
                elMRUnlinkRecords(controlIndex, host, record, false);
            break;
        case 2:
            if (insert)
                elMRAddNewRecord(controlIndex, host, record, false);
            else
                elMRDeleteRecords(controlIndex, host, record, false);
            break;
        default:
            break;
    }
}
