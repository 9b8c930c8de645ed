// Showing a record (see showrecord.h).
#include "forms/showrecord.h"

#include <QAction>
#include <QVariant>

#include <string>

#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/pages.h"
#include "forms/placeform.h"
#include "forms/recmenus.h"
#include "forms/rights.h"
#include "forms/textentry.h"
#include "forms/values.h"
#include "persist/access.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/calcfields.h"
#include "records/folderops.h"
#include "records/gridops.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/runstate.h"
#include "records/services.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"

namespace {

// Record ids start at 4: 1 to 3 are the database head, the forms and the
// main folder.
constexpr int32_t kShowFirstRecordId = 4;
// The field a new record holds its "new" mark in.
constexpr int32_t kShowNewRecordField = -300000;
// The field's text is a ParSS; showDebugPanelOf reads its debug_save_in_empty key into the check
// box.
constexpr int32_t kShowDebugOptionsField = -117;
// "Being edited by [*]": a key typed into a record another user holds.
constexpr int32_t kHeldRecordText = 7750;

int32_t showPageSheetId(const FormRec& form, int32_t page) {
    // The smaller of the stored count and the real vector size is the limit, so a sheetCount
    // larger than the loaded sheets cannot index past the end. A page outside the range gives 0,
    // which in showOnPage matches only the elements that belong to every page.
    const int32_t count = std::min<int32_t>(form.sheetCount, static_cast<int32_t>(form.sheets.size()));
    if (page < 0 || page >= count) return 0;
    return form.sheets[static_cast<size_t>(page)].id;
}

// Sheet id 0 marks an element that appears on every page of the form.
bool showOnPage(const ElementRec& e, int32_t sheetId) { return e.sheetId == sheetId || e.sheetId == 0; }

// The folder a record is shown in: the one whose list holds it. A record
// whose folder field names another folder (a save of an older copy of it
// wrote that) is filed, in memory, under the folder that lists it, so that
// what acts on it (a move, a delete, its next save) starts from there; the
// check's repair stores that.
int32_t showFolderOf(RecordRec& record) {
    const int32_t named = adRecordFolderId(record);
    // A record named into the folder already on screen is taken at its word, which saves the
    // search through the folder lists.
    if (named == RootNow.id) return named;
    const int32_t listing = adFolderListingRecord(record.id, named);
    // With no folder listing the record (0), the named folder stands and the record is left
    // unchanged.
    if (listing == 0 || listing == named) return named;
    txtDebugLog("Record " + std::to_string(record.id) + " names folder " + std::to_string(named) +
                    ", which does not list it; folder " + std::to_string(listing) + " does",
                "WARN");
    adSetRecordFolderId(record, listing);
    return listing;
}

}  // namespace

// Keeps the visited record ids in a fixed array with position at the current one. The position
// must already be a valid index, because it is used before any check.
void frAddToHistory(int32_t id) {
    RecordHistoryRec& h = RecordHistory;
    const auto pos = static_cast<size_t>(h.position);
    // Showing the current entry again changes nothing, so ids ahead of the position survive a
    // refresh.
    if (h.ids[pos] == id) return;
    if (h.position == kRecordHistorySize - 1) {
        // At the last slot everything moves down one, the oldest id drops out and the position
        // stays where it is.
        for (size_t k = 0; k + 1 < h.ids.size(); ++k) h.ids[k] = h.ids[k + 1];
        h.ids[pos] = id;
        return;
    }
    ++h.position;
    h.ids[static_cast<size_t>(h.position)] = id;
    // A new visit drops what lay ahead: with 10, 20, 30 and position 0, adding 40 gives 10, 40, 0
    // and position 1.
    for (size_t k = static_cast<size_t>(h.position) + 1; k < h.ids.size(); ++k) h.ids[k] = 0;
}

namespace {

void showDebugPanelOf(const RecordRec& record) {
    MainSurface& s = mainSurface();
    // The flag is up while the box is filled from the record, so that code testing it can tell
    // this from a user's click. It must be lowered again after SetValue.
    DebugCheckMuted = -1;
    if (s.DebugLab[0]) s.DebugLab[0]->SetCaption("RecordNow ID=" + std::to_string(record.id));
    if (s.DebugLab[2]) s.DebugLab[2]->SetCaption("Form ID=" + std::to_string(record.formId));
    if (s.DebugCheck) {
        s.DebugCheck->SetValue(ParGetNum(adGetData(record, kShowDebugOptionsField), "debug_save_in_empty"));
        s.DebugCheck->SetVisible(true);
    }
    DebugCheckMuted = 0;
}

// Shows the table-sheet menu items of the record's form.
void showTableSheetItems(int32_t formId) {
    MenuArray* items = mainSurface().mnuLV_TS;
    if (!items) return;
    // The loop ends at the first missing index, so the items must be numbered from 0 without gaps.
    // Items of other forms keep the visibility they had.
    for (int i = 0; items->Exists(i); ++i) {
        QAction& item = items->Item(i);
        const std::string tag = item.data().toString().toStdString();
        if (ParGetNum(tag, "ts_form_id") == formId) item.setVisible(true);
    }
}

}  // namespace

// Makes a record current and draws it. The result is 0 when the id is too low or the current
// record may not be left, otherwise -1, also after a refusal message, so -1 does not prove that
// the record is shown. The id already in RecordNow skips checks and loading and only redraws.
int16_t frSetRecord(int32_t& recordId, int16_t keepGridRow, int16_t noShow, int16_t showHere) {
    if (recordId < kShowFirstRecordId) return 0;
    HostForm* main = frMainHost();
    FormHooks& hooks = formHooks();
    if (recordId != RecordNow.id) {
        // Leaving comes before any test of the new record; on refusal RecordNow and the display
        // stay as they are.
        if (!frLeaveRecord(0)) return 0;
        if (!neIsRecordReadable(recordId)) {
            suMsgBox(txtGet(555, 1) + std::to_string(recordId), vbExclamation);
            hooks.refreshRoot();
            return -1;
        }
        // Asked without its own message, so that text 258 shows once.
        if (adRecordAccessById(recordId, 0, -1) == 0) {
            suMsgBox(txtGet(258, 0), vbExclamation);
            hooks.refreshRoot();
            return -1;
        }
        // Loading goes into a local, so RecordNow keeps its old content until the damage flag has
        // been read.
        RecordRec loaded;
        neLoadAdRec(recordId, loaded, false, false);
        if (RecordLoadDamaged) {
            // A damaged record is never taken for editing: it would be
            // written back empty over what the rescue may still read.
            suMsgBox(glMsgArg(txtGet(2995, 3), std::to_string(recordId)), vbExclamation);
            hooks.refreshRoot();
            return -1;
        }
        RecordNow = std::move(loaded);
        if (MainListOnly == 0) suRegisterEditedRecord(RecordNow, main);
        // This must follow the assignment to RecordNow, since it may correct the folder id inside
        // that record.
        const int32_t folderId = showFolderOf(RecordNow);
        RecordViewsService* views = recordViewsService();
        const bool noList = views && views->rootShownWithoutList();
        // A record of another folder, or a root shown without its list, is handed to setRoot, and
        // the rest of this function is skipped. RecordNow already holds the record at that point.
        // A nonzero showHere keeps the display in the present folder.
        if ((folderId != RootNow.id || noList) && showHere == 0) {
            hooks.setRoot(folderId, recordId, 0);
            return -1;
        }
        if (main) {
            if (MainListOnly == 0) main->FormRecordID = recordId;
            const FormRec* shown = frHostForm(*main);
            // The sheets are reused when the host already shows the record's form; only hidden
            // ones need their page tabs shown again. Another form, or a ShownFormID of 0, takes
            // the full frSet.
            if (shown && shown->id == RecordNow.formId && ShownFormID != 0) {
                if (!main->MainPic.Visible()) frShowPageTabs(*main, main->FormFormI, 0);
            } else {
                frSet(*main, frFormIndex(RecordNow.formId), 0);
            }
        }
        frAddToHistory(recordId);
        // One entry per folder, overwritten on each visit: record 345 in folder 12 is stored as
        // key "12" with value "345".
        ParSet(LastRecordByFolder, std::to_string(folderId), std::to_string(recordId));
    }
    if (keepGridRow != -1 && showHere != -1) hooks.gridShowRecordRow(recordId);
    hooks.gridRefreshRows();
    if (main) main->FormOldValsParSS.clear();
    MainSurface& surface = mainSurface();
    int16_t kept = 0;
    if (noShow != -1) {
        // The previous value is kept rather than assumed to be 0, so a call made while events are
        // already muted does not unmute them for its caller.
        kept = ElEventsMuted;
        ElEventsMuted = -1;
        if (surface.mnuMainField) surface.mnuMainField->setEnabled(true);
        if (surface.mnuRootAct) surface.mnuRootAct->Item(7).setEnabled(true);
        if (surface.mnuAddFiles) surface.mnuAddFiles->setEnabled(true);
        if (main) frShowRecordInHost(*main, RecordNow);
        if (surface.RecordBarPic) surface.RecordBarPic->SetVisible(true);
    }
    if (surface.RecRefreshLab) surface.RecRefreshLab->setVisible(false);
    showTableSheetItems(RecordNow.formId);
    txtDebugLog("frSetRecord Begin E", "");
    hooks.onlyOneRecSelected(0);
    hooks.statusTick();
    // With noShow -1 the flag stays as the caller had it.
    if (noShow != -1) ElEventsMuted = kept;
    // Runs after the muting flag is back at the caller's value, unlike the two hooks above it,
    // which still run muted.
    if (main) hooks.elOnSel(*main, RecordNow);
    showDebugPanelOf(RecordNow);
    return -1;
}

// Draws the record into any host: sheet, values, access state, then menus. The main host in
// list-only mode (MainListOnly -1) skips the sheet part but still gets its menus, links and record
// count.
void frShowRecordInHost(HostForm& host, RecordRec& record) {
    const bool main = frIsMainHost(&host);
    if (!(main && MainListOnly == -1)) {
        // Both sets of page marks belong to the previous display. Without clearing them,
        // frFillSheetValues and frApplySheetEditState would take the pages as done and leave old
        // values and locks standing.
        host.FormIsTabSetParSS.clear();
        host.FormTabSetEditParSS.clear();
        host.drawFormsSwitch(record);
        int16_t leftPage = -1;
        const FormRec* form = frHostForm(host);
        if (form && frSheetAllowed(host.FormFormPart, host.FormFormI) == 0) {
            leftPage = host.FormFormPart;
            // The count itself, one past the last page, stands for "no page allowed" and remains
            // if the loop finds none. With three sheets, page 1 current and only page 2 allowed,
            // leftPage becomes 1 and FormFormPart 2; with none allowed it becomes 3, and only
            // elements of every page get values.
            host.FormFormPart = form->sheetCount;
            for (int16_t p = 0; p < form->sheetCount; ++p) {
                if (frSheetAllowed(p, host.FormFormI) != 0) {
                    host.FormFormPart = p;
                    break;
                }
            }
            host.drawFormsSwitch(record);
        }
        // The order matters: the page's elements are shown, then filled, then locked or unlocked
        // by the access level.
        frShowSheetEls(host, record, host.FormFormPart, leftPage);
        frFillSheetValues(host, record, host.FormFormPart);
        frShowRecAccess(record, host);
    }
    frFillRecMenus(host, record);
    if (main) {
        formHooks().drawRecLinks(host, record);
        formHooks().updateRecordCount();
    }
}

void frFillSheetValues(HostForm& host, RecordRec& record, int16_t page) {
    if (host.isDesigner()) return;
    // Each page is filled once per showing; the mark is set at the end and lasts until
    // frShowRecordInHost clears it.
    if (ParGet(host.FormIsTabSetParSS, std::to_string(page)) == "1") return;
    const FormRec* form = frHostForm(host);
    if (form) {
        CalcSession session;
        RunNow.fillingPage = -1;
        const int32_t sheetId = showPageSheetId(*form, page);
        // Copied out because form may no longer be valid once the first value has been shown; the
        // loop over ids works from copies only.
        const int32_t formIndex = host.FormFormI;
        // Element ids first: showing a value may run scripts that change
        // the forms table.
        std::vector<int32_t> ids;
        for (const ElementRec& e : neFormElements(*form))
            if (showOnPage(e, sheetId)) ids.push_back(e.id);
        for (int32_t id : ids) frShowValues(host, record, formIndex, id);
        RunNow.fillingPage = 0;
    }
    ParSet(host.FormIsTabSetParSS, std::to_string(page), "1");
}

// Locks or frees the elements of one page, once until the marks are cleared. A level of -1 asks
// for the record's level and passes it back to the caller through the reference.
void frApplySheetEditState(HostForm& host, RecordRec& record, int16_t page, int16_t& level) {
    if (host.isDesigner()) return;
    if (ParGet(host.FormTabSetEditParSS, std::to_string(page)) == "1") return;
    if (level == -1) level = adRecordAccessLevel(record, 0, -1, -1);
    const FormRec* form = frHostForm(host);
    if (form) {
        const int32_t sheetId = showPageSheetId(*form, page);
        for (size_t i = 0; i < form->elements.size(); ++i) {
            const ElementRec& e = form->elements[i];
            if (!showOnPage(e, sheetId)) continue;
            const auto index = static_cast<int16_t>(i);
            // Below level 2 everything except buttons is locked (-1) without further questions.
            // Buttons at any level, and all elements from level 2 on, follow frCanEditEl: at level
            // 1 a button it permits gets 0, while a text field gets -1.
            const int16_t lock = level < 2 && e.kind != kElButton
                                     ? int16_t{-1}
                                     : static_cast<int16_t>(frCanEditEl(record, host.FormFormI, index, 0) == 0 ? -1 : 0);
            frLockEl(host, record, index, lock);
        }
    }
    // The level these locks were made for is kept under "al"; frShowRecAccess compares against it
    // to notice a change.
    ParSet(host.FormTabSetEditParSS, "al", std::to_string(level));
    ParSet(host.FormTabSetEditParSS, std::to_string(page), "1");
}

namespace {

// The login of the user holding the record's lock in a shared database, ""
// when it is not held by someone else.
std::string heldByOther(const RecordRec& record) {
    // Local databases, unsaved records and records being edited here have no other holder to name.
    if (neNetMode() == kNetLocal || record.id <= 0 || neIsRecordEditedHere(record.id)) return {};
    const int32_t user = neUserIndexById(neRecordLockUser(record.id));
    if (user < 0 || static_cast<size_t>(user) >= UserList.items.size()) return {};
    return UserList.items[static_cast<size_t>(user)].login;
}

}  // namespace

// True means a holder was found and announced. False can also mean that the lock's user is not in
// UserList or has an empty login, so it is no proof that the record is free.
bool frTellRecordHeld(const RecordRec& record) {
    const std::string holder = heldByOther(record);
    if (holder.empty()) return false;
    FormHooks& hooks = formHooks();
    if (hooks.beep) hooks.beep();
    if (hooks.showStatusText) hooks.showStatusText(glMsgArg(txtGet(kHeldRecordText, 0), holder));
    return true;
}

// Brings the access text and the locks in line with the user's present level. It needs a host with
// a form and a record id above 1; id -88 passes regardless.
void frShowRecAccess(RecordRec& record, HostForm& host) {
    if (!((host.FormFormI != -1 && record.id > 1) || record.id == -88)) return;
    host.drawFormsSwitch(record);
    int16_t level = adRecordAccessLevel(record, 0, -1, -1);
    const bool main = frIsMainHost(&host);
    std::string info;
    int32_t colour = 0;
    if (level == 0) {
        if (main) {
            // With no access left, the main window moves to a nearby row, and only if the grid
            // still stands on this record. Any other host is closed, and nothing may touch it
            // after that, hence the return.
            if (formHooks().gridCurrentRecordId() == record.id)
                adSelectNearestRow(formHooks().gridRowOfRecord(record.id));
        } else {
            host.CloseWindow();
        }
        return;
    }
    if (level == 1) {
        info = txtGet(92, 0);
        colour = kAccessRed;
        // A shared database names the lock's holder: on the server the
        // client's user, on a client the server's user (it holds every
        // lock the client hears of).
        if (neNetMode() != kNetLocal) {
            const int32_t user = neUserIndexById(neRecordLockUser(record.id));
            if (user >= 0 && static_cast<size_t>(user) < UserList.items.size())
                info = txtGet(92, 3) + " " + UserList.items[static_cast<size_t>(user)].login;
        }
    } else {
        info = txtGet(92, 1);
    }
    // Editing in progress or text still held in the host outranks the level, so the blue text
    // replaces even the red one and its holder's name. A positive "new" mark then changes the
    // wording but keeps the colour.
    if (neIsRecordEditedHere(record.id) || elHostHoldsRefusedText(host) || elHostHoldsUnfitText(host)) {
        info = txtGet(92, 2);
        colour = kAccessBlue;
        if (ccVal(adGetData(record, kShowNewRecordField)) > 0) info = txtGet(92, 5);
    }
    // The label belongs to the main window's current record; for other hosts only the locks below
    // have an effect.
    if (main && record.id == RecordNow.id) {
        if (Label* label = mainSurface().RecInfoLab) {
            label->SetCaption(info);
            label->SetForeColor(colour);
            label->SetVisible(!info.empty());
        }
    }
    // Locks are redone only when the level differs from the stored one. If it falls from 2 to 1,
    // all page marks are dropped and the visible page is locked at once; the other pages follow
    // when frApplySheetEditState is next called for them.
    if (ParGetNum(host.FormTabSetEditParSS, "al") != level) {
        host.FormTabSetEditParSS.clear();
        frApplySheetEditState(host, record, host.FormFormPart, level);
    }
}
