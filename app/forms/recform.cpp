// The record window's modes, navigation, saving, closing and timers (see
// recform.h); its layout, menus and event routing are in recformevents.cpp.
#include "forms/recform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <set>

#include "core/dblog.h"
#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/placeform.h"
#include "forms/propagate.h"
#include "forms/rtfbar.h"
#include "forms/showrecord.h"
#include "forms/values.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/editedrecs.h"
#include "persist/lookups.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/cellaction.h"
#include "sheets/gridevents.h"
#include "ui/geometry.h"
#include "ui/modal.h"

// Drives a window that shows one record at a time for editing, in three modes: 1 a new record, 2 a
// list of existing records, 3 the input record InputRecord, which is not saved as a record. Each
// Init method gives up the record held before, sets mode and buttons, and calls ShowRecN, which
// leaves the old record, loads the next, registers it as edited and takes a snapshot to compare
// with later. Leaving goes through RecordEditEnd, LeaveNewRecord or SaveRec, and a false result
// keeps the window on its record. Closing ends in rfClose, which only hides the window, so the
// same window can be initialised again.
int16_t RecordWindowCancelled = 0;
// Indexed by form index, in twips. An entry whose top is 0 or less counts as not remembered yet,
// see rfWindowPlace.
std::array<RecordWindowPlaceRec, kRecordWindowSlots> RecordWindowPlace{};

namespace {

// The field that marks a record as new, holding the id of its maker.
constexpr int32_t kRecWinNewRecordField = -300000;
// How far a second window of a form opens from the remembered place.
constexpr int32_t kRecWinPlaceOffset = 500;

// Defaults that let the window work with nothing plugged in: the user menu stays hidden, tab
// clicks do nothing and the program never counts as busy.
RecordWindowHooks recordWindowHookDefaults() {
    RecordWindowHooks h;
    h.setUserOpMenu = [](MenuArray&, QAction* menu, const RecordRec&) {
        if (menu) menu->setVisible(false);
    };
    h.formsSwitchMouse = [](HostForm&, RecordRec&, double, double, bool) {};
    h.busy = [] { return false; };
    h.screenSize = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // With no screen available a 1024 x 768 pixel one is assumed, so that placing still gets
        // usable numbers.
        const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
        return std::pair<int32_t, int32_t>{uiPxToTwips(g.width()), uiPxToTwips(g.height())};
    };
    return h;
}

// The record's title as the folder views give it.
std::string shownRecordTitle(const RecordRec& record) {
    if (RecordViewsService* views = recordViewsService()) return views->recordTitle(record);
    return formHooks().recordTitleById(record.id);
}

}  // namespace

RecordWindowHooks& recordWindowHooks() {
    static RecordWindowHooks hooks = recordWindowHookDefaults();
    return hooks;
}

// Assigns into the one existing object, so references obtained earlier from recordWindowHooks()
// stay valid and see the defaults.
void recordWindowHooksReset() { recordWindowHooks() = recordWindowHookDefaults(); }

// All values are twips. Example for a first opening: design 6000 x 4000, tabs 300, screen 15360 x
// 11520 give width 7000 and height 6300, both under the limits 13360 and 9520, and the window is
// centred at left 4180, top 2610.
RecordWindowPlaceRec rfWindowPlace(const RecordWindowPlaceRec& remembered, int32_t designWidth,
                                   int32_t designHeight, int32_t tabsHeight, int32_t screenWidth,
                                   int32_t screenHeight) {
    RecordWindowPlaceRec p;
    // A remembered place keeps its size and moves 500 right and down: left 4180, top 2610 become
    // 4680, 3110. The design and screen sizes are not used in this case.
    if (remembered.top > 0) {
        p.left = remembered.left + kRecWinPlaceOffset;
        p.top = remembered.top + kRecWinPlaceOffset;
        p.width = remembered.width;
        p.height = remembered.height;
        return p;
    }
    // The upper bound never goes below the lower one on a small screen.
    const double maxW = std::max(1000.0, static_cast<double>(screenWidth) - 2000);
    const double maxH = std::max(1000.0, static_cast<double>(screenHeight) - 2000);
    p.width = static_cast<int32_t>(glClamp(static_cast<double>(designWidth) + 1000, 1000, maxW));
    p.height = static_cast<int32_t>(glClamp(static_cast<double>(designHeight) + tabsHeight + 2000, 1000, maxH));
    p.left = (screenWidth - p.width) / 2;
    p.top = (screenHeight - p.height) / 2;
    return p;
}

// ---- Init methods ---------------------------------------------------------

void RecordForm::dropHeldRecord() {
    // A negative editSlot means that no record is held. The last argument is the same skip-save
    // flag that SaveRec passes on, so nothing is stored here.
    if (rec_.editSlot >= 0) suReleaseEditedRecord(rec_, false, true);
}

void RecordForm::commonStart() {
    // Only the first start, or the first after unloadClosed, resets the form index. A reused
    // window keeps its index, and ShowRecN then skips the layout when the next record has the same
    // form.
    if (!FormInited) {
        FormFormI = -1;
        FormInited = -1;
    }
    if (RtfBar) rtfInitBar(*RtfBar);
}

bool RecordForm::InitRecsEdit(const std::vector<int32_t>& ids, int32_t count, int32_t defId) {
    dropHeldRecord();
    rec_ = RecordRec{};
    if (count <= 0 || ids.empty()) return false;
    // Positions and recN_ are int16_t, hence the cap: 40000 ids are cut to the first 32767. A
    // count larger than the list is cut to the list.
    count = std::min<int32_t>({count, static_cast<int32_t>(ids.size()), 32767});
    recordMenus->mnuAtts.menuAction()->setVisible(suHasRight(2));
    recordMenus->mnuRecLinks.menuAction()->setVisible(suHasRight(3));
    OkButt.SetCaption(txtGet(20, 3));
    // Must be set before ShowRecN, which reads the button's visibility to choose between asking
    // about changes and saving without a question.
    CancelButt.SetVisible(ParGetNum(Head.props, "popup_allow_cancel") == 1);
    commonStart();
    recIds_.assign(ids.begin(), ids.begin() + count);
    recN_ = static_cast<int16_t>(count);
    mode_ = 2;
    if (!neIsRecordReadable(recIds_[0])) return false;
    NavPic.SetVisible(recN_ > 1);
    // An id missing from the list opens the first record; one listed twice opens at its first
    // position.
    const auto it = std::find(recIds_.begin(), recIds_.end(), defId);
    const auto first = static_cast<int16_t>(it == recIds_.end() ? 0 : it - recIds_.begin());
    ShowRecN(first);
    // ShowRecN leaves rec_.id at -1 when a record cannot be shown. The other positions are then
    // tried from the start of the list until one shows.
    for (int16_t n = 0; rec_.id == -1 && n < recN_; ++n)
        if (n != first) ShowRecN(n);
    if (rec_.id == -1) {
        suMsgBox(txtGet(2995, recN_ == 1 ? 1 : 2), vbExclamation);
        return false;
    }
    // Replays the queued field changes and closes the batch before the window is shown, so other
    // views are not left stale while it is open.
    frUpdFlush();
    return true;
}

bool RecordForm::InitFormInput(const std::string& title) {
    dropHeldRecord();
    OkButt.SetCaption(txtGet(3));
    CancelButt.SetVisible(true);
    RecordWindowCancelled = -1;
    mode_ = 3;
    commonStart();
    recIds_.assign(1, InputRecord.id);
    recN_ = 1;
    NavPic.SetVisible(false);
    ShowRecN(0);
    // Has to follow ShowRecN, which sets a caption of its own from the form name and record title.
    SetCaption(title);
    recordMenus->mnuAtts.menuAction()->setVisible(false);
    recordMenus->mnuRecLinks.menuAction()->setVisible(false);
    frUpdFlush();
    return true;
}

bool RecordForm::InitNewRec(int32_t recordId) {
    dropHeldRecord();
    recIds_.assign(1, recordId);
    rec_ = RecordRec{};
    OkButt.SetCaption(txtGet(3));
    CancelButt.SetVisible(true);
    mode_ = 1;
    // Stays 0 unless LeaveNewRecord sets it to -1, which is how the opener can tell a dropped
    // record from a kept one.
    RecordWindowCancelled = 0;
    commonStart();
    recN_ = 1;
    NavPic.SetVisible(false);
    ShowRecN(0);
    const UserRec* user = neCurrentUser();
    // Written after ShowRecN has taken the snapshot. changedSinceShown skips this field, so
    // cancelling an untouched new record asks nothing. Without a current user the maker is 0.
    if (rec_.id > 0) adSetData(rec_, kRecWinNewRecordField, std::to_string(user ? user->id : 0));
    recordMenus->mnuAtts.menuAction()->setVisible(false);
    recordMenus->mnuRecLinks.menuAction()->setVisible(false);
    frUpdFlush();
    return true;
}

// ---- Showing record n -------------------------------------------------------

void RecordForm::showNoRecord(const std::string& text) {
    NoRecLab.SetCaption(text);
    SetNoRecord(true);
    SetCaption("-");
    // The id -1 tells InitRecsEdit and ShowRecN that nothing is shown. Clearing editSlot matters
    // when the record is open in another host: the loaded slot number belongs to that host, and a
    // later leave must not release it.
    rec_.id = -1;
    rec_.editSlot = -1;
}

void RecordForm::ShowRecN(int16_t n) {
    // Navigation relies on this check: stepping back from record 0 asks for -1, which only beeps
    // and keeps the current record.
    if (n < 0 || n > recN_ - 1) {
        formHooks().beep();
        return;
    }
    // The input record comes from InputRecord instead of being loaded by id, and there is no
    // leaving step, since InitFormInput has already released what was held. A slot number left in
    // the copy is cleared before registering.
    if (mode_ == 3) {
        rec_ = InputRecord;
        rec_.editSlot = -1;
        suRegisterEditedRecord(rec_, this);
    } else {
        // With a Cancel button the user is asked about changes; without one they are saved
        // silently. If either refuses, the old record stays with its edit and nothing below runs.
        const bool left = CancelButt.Visible() ? RecordEditEnd() : SaveRec(false);
        if (!left) return;
        neLoadAdRec(recIds_[static_cast<size_t>(n)], rec_, false, false);
        // Stays null for a slot number outside the table. The window's own hold was released by
        // the leaving step, so a live host found in the slot means the record is being edited
        // elsewhere, and it is then not opened a second time.
        const EditedRecordSlot* slot =
            rec_.editSlot >= 0 && static_cast<size_t>(rec_.editSlot) < EditedRecords.entries.size()
                ? &EditedRecords.entries[static_cast<size_t>(rec_.editSlot)]
                : nullptr;
        if (RecordLoadFailed || adRecordUnavailable(rec_) || rec_.id <= 0) {
            // A record that is gone, damaged or may not be read is never
            // registered (it would be written back empty).
            showNoRecord(glMsgArg(txtGet(2995, RecordLoadDamaged ? 3 : 0),
                                  std::to_string(recIds_[static_cast<size_t>(n)])));
        } else if (slot && slot->inUse && slot->liveHost) {
            showNoRecord(glMsgArg(txtGet(2995, 0), shownRecordTitle(rec_)));
        } else {
            suRegisterEditedRecord(rec_, this);
            if (adRecordAccessById(rec_.id, 0, CurrentUserIndex) == 2)
                recValueHooks().beginRecordChange(std::to_string(rec_.id));
        }
    }
    if (rec_.id != -1) {
        SetNoRecord(false);
        // Edits go to the slot's copy where there is one, so the snapshot has to start from that
        // copy. It is the baseline for changedSinceShown and for undoing in RecordEditEnd.
        if (const RecordRec* copy = suEditedCopy(rec_.editSlot)) snapshot_ = *copy;
        else snapshot_ = rec_;
        const int32_t formIndex = frFormIndex(rec_.formId);
        // Moving between records of one form keeps the layout and the window's place; only a
        // change of form rebuilds the elements and places the window again.
        if (formIndex != FormFormI) {
            FormFormI = formIndex;
            frSet(*this, FormFormI, 0);
            placeWindow();
        }
        HostNow = this;
        FormRecordID = rec_.id;
        const FormRec* form = frHostForm(*this);
        std::string caption = (form ? form->name : std::string()) + ": " + shownRecordTitle(rec_);
        if (adCanEditRecord(rec_, -1) == 0) caption = txtGet(92) + ": " + caption;
        SetCaption(caption);
        FormOldValsParSS.clear();
        {
            // Muted for this block only, so that filling the controls does not run element events
            // as if the user had made the changes.
            ElEventsMute mute;
            frShowRecordInHost(*this, rec_);
            recordWindowHooks().setUserOpMenu(mnuRecUserOp, mnuRecUserOpMenu, rec_);
        }
        wireElements();
    }
    // Moves on even when the record could not be shown, so the user can navigate past it.
    current_ = n;
    // With three records and n = 0, the first two buttons are off, the last two on, and the label
    // reads 1/3.
    NavButt[0].SetEnabled(n > 0);
    NavButt[1].SetEnabled(n > 0);
    NavButt[2].SetEnabled(n < recN_ - 1);
    NavButt[3].SetEnabled(n < recN_ - 1);
    RecLab.SetCaption(std::to_string(n + 1) + "/" + std::to_string(recN_));
    // While the window is still hidden the record's select event is put off; the flag makes
    // Form_Activate run it once the window is up.
    if (isVisible()) {
        if (rec_.id > 0) elOnSel(*this, rec_);
    } else {
        ExecuteOnRecordSelectAction = -1;
    }
}

void RecordForm::placeWindow() {
    const FormRec* form = frHostForm(*this);
    // With no form, or a form index beyond the table, the window stays where it is and nothing is
    // remembered.
    if (!form || FormFormI < 0 || FormFormI >= kRecordWindowSlots) return;
    // The tab strip takes up height only when the form has at least two sheets.
    const int32_t tabs = form->sheetCount < 2 ? 0 : FormsSwitch.Height();
    const auto [screenW, screenH] = recordWindowHooks().screenSize();
    const RecordWindowPlaceRec p = rfWindowPlace(RecordWindowPlace[static_cast<size_t>(FormFormI)],
                                                 form->designWidth, form->designHeight, tabs, screenW, screenH);
    // Client geometry both ways: the frame a platform adds does not creep
    // into the remembered place.
    setGeometry(uiTwipsToPx(p.left), uiTwipsToPx(p.top), std::max(1, uiTwipsToPx(p.width)),
                std::max(1, uiTwipsToPx(p.height)));
    // Stored at once, so another window of the same form opened meanwhile lands 500 twips further
    // on instead of exactly on top.
    SaveWindowPlace();
}

void RecordForm::SaveWindowPlace() {
    if (FormFormI < 0 || FormFormI >= kRecordWindowSlots) return;
    const QRect g = geometry();
    RecordWindowPlace[static_cast<size_t>(FormFormI)] = {uiPxToTwips(g.x()), uiPxToTwips(g.y()),
                                                        uiPxToTwips(g.width()), uiPxToTwips(g.height())};
}

// Takes the whole path of ShowRecN. Outside mode 3 that includes the leaving step, so pending
// edits are saved or asked about before the record is loaded again.
void RecordForm::UpdateFormRecord() { ShowRecN(current_); }

void RecordForm::SetNoRecord(bool isNoRec) {
    BackPic.SetVisible(!isNoRec);
    NoRecPic.SetVisible(isNoRec);
    if (isNoRec) NoRecPic.raise();
    recordMenus->mnuAtts.setEnabled(!isNoRec);
    recordMenus->mnuAtts.menuAction()->setEnabled(!isNoRec);
    recordMenus->mnuRecLinks.setEnabled(!isNoRec);
    recordMenus->mnuRecLinks.menuAction()->setEnabled(!isNoRec);
}

// Buttons 0 to 3 go to the first, previous, next and last record. The range check is left to
// ShowRecN.
void RecordForm::frNavRecords(int16_t button) {
    switch (button) {
    case 0: ShowRecN(0); break;
    case 1: ShowRecN(static_cast<int16_t>(current_ - 1)); break;
    case 2: ShowRecN(static_cast<int16_t>(current_ + 1)); break;
    case 3: ShowRecN(static_cast<int16_t>(recN_ - 1)); break;
    default: break;
    }
}

// ---- Leaving, saving and closing -----------------------------------------

bool RecordForm::RecordEditEnd() {
    // Returns true when the window may leave the record, including when it holds none, and false
    // when it must stay.
    if (rec_.id < 0 || rec_.editSlot < 0) return true;
    // Text still sitting in a control has to reach the record first, or the modified check below
    // would miss it.
    if (!frCommitTextEdits(*this, rec_)) return false;
    if (!adRecordIsModified(rec_)) {
        suReleaseEditedRecord(rec_, false, true);
        return true;
    }
    switch (suMsgBox(txtGet(5410, 0), vbYesNoCancel + vbQuestion)) {
    case vbYes:
        if (frValidateRecord(this, rec_) == 0) return false;
        // A save the disk refused keeps the window and the edit (the user
        // was told).
        return suReleaseEditedRecord(rec_, false, false);
    case vbNo: {
        // Every field that differs from the snapshot gets its value back,
        // fields added since included.
        const RecordRec* live = suEditedCopy(rec_.editSlot);
        // Joins the ids of both versions, each once: snapshot fields 5 and 7 with live fields 5, 7
        // and 9 give 5, 7, 9. Working on this separate set also keeps the loop independent of what
        // adSetData does to the record's own field list.
        std::set<int32_t> ids(snapshot_.fieldIds.begin(), snapshot_.fieldIds.end());
        if (live) ids.insert(live->fieldIds.begin(), live->fieldIds.end());
        for (int32_t id : ids) {
            const std::string before = adGetData(snapshot_, id);
            if (adGetData(rec_, id) != before) adSetData(rec_, id, before);
        }
        suReleaseEditedRecord(rec_, false, true);
        return true;
    }
    default: return false;
    }
}

// Compares by value, so a field changed and then set back does not count. The new-record mark is
// skipped because InitNewRec writes it itself after the snapshot.
bool RecordForm::changedSinceShown() {
    const RecordRec* live = suEditedCopy(rec_.editSlot);
    std::set<int32_t> ids(snapshot_.fieldIds.begin(), snapshot_.fieldIds.end());
    if (live) ids.insert(live->fieldIds.begin(), live->fieldIds.end());
    for (int32_t id : ids)
        if (id != kRecWinNewRecordField && adGetData(rec_, id) != adGetData(snapshot_, id)) return true;
    return false;
}

bool RecordForm::LeaveNewRecord() {
    if (rec_.id > 0) frCommitTextEdits(*this, rec_);
    if (rec_.id > 0 && changedSinceShown()) {
        switch (suMsgBox(txtGet(5410, 0), vbYesNoCancel + vbQuestion)) {
        case vbYes:
            // CancelButt_Click has set this to -1; answering Yes turns the cancel into a normal
            // save, and RecordWindowCancelled keeps its 0.
            CancelButtPressed = 0;
            return SaveRec(false);
        // Leaves only the switch: the record is then released without a save and the window
        // reported as cancelled, as for an unchanged record.
        case vbNo: break;
        default: return false;
        }
    }
    suReleaseEditedRecord(rec_, false, true);
    RecordWindowCancelled = -1;
    return true;
}

bool RecordForm::SaveRec(bool skipRecordSave) {
    // The order matters: validation has to see the text just typed, and the release comes last
    // because it ends the edit. A refusal at either check leaves the slot held.
    if (!frCommitTextEdits(*this, rec_)) return false;
    if (frValidateRecord(this, rec_) == 0) return false;
    if (mode_ == 3) {
        if (rec_.editSlot >= 0) {
            // The input goes back to the caller through InputRecord, copied before the release
            // below gives up the slot. The slot numbers are cleared because they mean nothing once
            // that slot is released.
            InputRecord = adRecordCopy(rec_);
            InputRecord.editSlot = -1;
            InputRecord.ownSlot = -1;
        }
        suReleaseEditedRecord(rec_, false, true);
    } else if (!suReleaseEditedRecord(rec_, false, skipRecordSave)) {
        return false;  // not saved: the window stays with the edit
    }
    return true;
}

void RecordForm::CloseWindow(bool skipRecordSave) {
    SaveRec(skipRecordSave);
    rfClose();
}

// isOk is "1" from the OK button and "0" from the title bar or Escape in a window without Cancel.
// Both save; the text only tells the confirm step which it was, and a result of 0 from that step
// keeps the window open.
void RecordForm::CloseOk(const std::string& isOk) {
    CancelButtPressed = 0;
    if (frOnConfirm(rec_, this, isOk) == 0) return;
    if (SaveRec(false)) rfClose();
}

void RecordForm::rfClose() {
    hide();
    releaseInUse();
}

void RecordForm::markInUse() {
    if (IsStatic && FormFormI >= 0 && FormFormI < kRecordWindowSlots) {
        // Entries are shifted by one so that 0 can mean none marked: form index 0 marks entry 1.
        inUseEntry_ = static_cast<size_t>(FormFormI) + 1;
        RecordWindowInUse[inUseEntry_] = 1;
    }
}

void RecordForm::releaseInUse() {
    // Clears the entry noted when marking, not one worked out from the current form index, which
    // navigation may have changed. A second call does nothing, so rfClose and ShowModal can both
    // call it.
    if (inUseEntry_ != 0) {
        RecordWindowInUse[inUseEntry_] = 0;
        inUseEntry_ = 0;
    }
}

void RecordForm::OkButt_Click() { CloseOk("1"); }

void RecordForm::CancelButt_Click() {
    // Set before the confirm step runs, so that anything it triggers can already see that Cancel
    // was pressed.
    CancelButtPressed = -1;
    if (frOnConfirm(rec_, this, "0") == 0) return;
    switch (mode_) {
    case 1:
        if (LeaveNewRecord()) rfClose();
        break;
    case 2:
        if (RecordEditEnd()) rfClose();
        break;
    case 3:
        // Input is dropped without a question. InputRecord keeps its earlier content, since only
        // SaveRec writes it back.
        suReleaseEditedRecord(rec_, false, true);
        rfClose();
        break;
    default: rfClose(); break;
    }
}

void RecordForm::Form_Activate() {
    markInUse();
    Form_Resize();
    if (ExecuteOnRecordSelectAction) {
        // Cleared before the event runs, so a second activation caused by the event itself does
        // not run it again.
        ExecuteOnRecordSelectAction = 0;
        if (rec_.id > 0) elOnSel(*this, rec_);
    }
}

void RecordForm::CloseTimer_Timer() {
    frGuarded("CloseTimer", [this] {
        // Runs before the close request is looked at, so a close asked for by this script can be
        // carried out in the same tick.
        if (pendingUserOp_ >= 0) {
            const int32_t n = pendingUserOp_;
            // Cleared before the script runs: a script that opens a dialog lets the timer fire
            // again, and the operation must not start twice. Operation 3 reads its line from the
            // form property pmenu_3_script.
            pendingUserOp_ = -1;
            const FormRec* form = frHostForm(*this);
            const std::string line =
                form ? ParGet(form->props, "pmenu_" + std::to_string(n) + "_script") : std::string();
            formHooks().runActionLine(line, rec_, *this);
        }
        // While the program is busy the request stays in CloseMeByScript and is tried again at the
        // next tick.
        if (!CloseMeByScript.empty() && !recordWindowHooks().busy()) {
            const std::string how = CloseMeByScript;
            // Cleared before the click, whose question to the user keeps timers running. If the
            // user then chooses to stay, the request is gone and does not come back.
            CloseMeByScript.clear();
            if (how == "ok") OkButt_Click();
            else if (how == "cancel") CancelButt_Click();
        }
    });
}

void RecordForm::CheckDBTimer_Timer() {
    frGuarded("CheckDBTimer", [this] {
        if (NoDatabaseOpen) unloadClosed();
    });
}

void RecordForm::unloadClosed() {
    // A hidden window with no form and no record has nothing to unload, so the repeating timer can
    // keep calling this while no database is open.
    if (!isVisible() && FormFormI == -1 && rec_.id <= 0) return;
    // The database is gone: nothing can be stored; the record's slot went
    // with the database.
    rec_ = RecordRec{};
    snapshot_ = RecordRec{};
    rfClose();
    frUnloadEls(*this);
    // Makes the next commonStart reset the form index to -1, so the next record shown lays out its
    // form anew after the elements were unloaded here.
    FormInited = 0;
    if (HostNow == this) HostNow = nullptr;
}

// ---- The launchers' side ----------------------------------------------------

void RecordForm::SetWidth(int32_t twips) { resize(std::max(1, uiTwipsToPx(twips)), height()); }

void RecordForm::SetHeight(int32_t twips) { resize(width(), std::max(1, uiTwipsToPx(twips))); }

void RecordForm::ShowModal() {
    // In use for the whole modal showing, from before the window manager
    // activates it: no unloading pulls it from under its own loop.
    markInUse();
    // Becomes null if the window is destroyed during its modal loop, so the line after the loop
    // does not touch a deleted object.
    const QPointer<RecordForm> self(this);
    uiShowModal(*this);
    // However the window was hidden (rfClose, or hidden from outside: the
    // database closed, a test's responder), its modal showing is over: the
    // reusable window is free again, for the next opening and for the
    // unloading at the end of the run, which leaves a window in use alone.
    if (self && !isVisible()) releaseInUse();
}

void RecordForm::closeEvent(QCloseEvent* event) {
    // The title bar's close button: the window closes only through rfClose.
    event->ignore();
    if (CancelButt.Visible()) CancelButt_Click();
    else CloseOk("0");
}

// The base class's reject would hide the dialog directly, passing by the questions, the saving and
// the freeing of the in-use mark in rfClose.
void RecordForm::reject() {
    // Escape behaves as the title bar's close button.
    if (CancelButt.Visible()) CancelButt_Click();
    else CloseOk("0");
}

// Lets other parts open and find record windows through dialogTargets() without depending on this
// class.
void frInstallRecordWindow() {
    dialogTargets().createRecordWindow = []() -> std::unique_ptr<RecordWindowApi> {
        return std::make_unique<RecordForm>();
    };
    dialogTargets().currentHostForm = [] { return HostNow; };
    dialogTargets().setCurrentHostForm = [](HostForm* host) { HostNow = host; };
    // The grid routines the window's multi-relational grids call.
    auto& routines = frElementRoutines();
    // Wraps a grid routine as an element routine: the call's control is cast to Grid, and a call
    // for any other kind of control does nothing.
    auto onGrid = [](void (*work)(const ElementCall&, Grid&)) {
        return [work](const ElementCall& c) {
            if (auto* grid = qobject_cast<Grid*>(c.control)) work(c, *grid);
        };
    };
    routines["grFillVisible"] = onGrid([](const ElementCall&, Grid& g) { grFillVisible(g); });
    routines["grCellAction"] = onGrid([](const ElementCall& c, Grid& g) { grCellAction(c.host, g, -1); });
    routines["grOnLostFocus"] = onGrid([](const ElementCall&, Grid& g) { grOnLostFocus(g); });
    routines["grOnValidate"] = onGrid([](const ElementCall& c, Grid& g) {
        // Takes the routine's answer when the caller passed no cancel flag; the answer is then
        // discarded.
        bool keep = false;
        grOnValidate(g, c.cancel ? *c.cancel : keep);
    });
}

int64_t RecordForm::windowHandle() const { return uiHwnd(this); }
