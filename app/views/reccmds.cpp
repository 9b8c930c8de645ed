// The record commands of the record-operation menu (see reccmds.h).
#include "views/reccmds.h"

#include <algorithm>

#include "actions/changegate.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/fieldpick.h"
#include "dialogs/formmapping.h"
#include "dialogs/launchers.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "forms/colmenu.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/linkfield.h"
#include "forms/placeform.h"
#include "forms/showrecord.h"
#include "persist/editedrecs.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/recvalues.h"
#include "persist/records.h"
#include "persist/sortkeys.h"
#include "records/bulkwrite.h"
#include "records/accessfields.h"
#include "records/fieldvalues.h"
#include "records/folderops.h"
#include "records/onechange.h"
#include "records/formlookups.h"
#include "records/gridops.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/recevents.h"
#include "records/services.h"
#include "sheets/gridlists.h"
#include "grids/gridview.h"
#include "sheets/mainsurface.h"
#include "ui/controls.h"
#include "views/captions.h"
#include "views/delcmds.h"
#include "views/rootopen.h"

LastSortSpecRec LastSortSpec;

namespace {

constexpr int16_t kTextFormulaType = 2;  // "ttype" of a text element holding a formula
// A value Change the form did not carry: 0 the sentence (field, record,
// why), 1 the message's first line, 2 how many more; 3 not a number, 4 no
// record of this database, 5 not a stored file.
constexpr int16_t kRefusedTexts = 8116;

// Why value cannot go into element e of form (the check the field makes of
// a value typed into it), "" when it can: a mail or web address in its
// form, a number with a digit, a link naming a readable record, a file
// field only a stored file.
std::string cmdFieldRefusal(const FormRec& form, const ElementRec& e, const std::string& value) {
    if (value.empty()) return {};
    if (e.kind == kElLink) {
        const auto doing = static_cast<int16_t>(ParGetNum(e.props, "doing"));
        if (doing == 0) return elMailAddressFault(txtTrimWhite(value));
        if (doing == 1 || doing == 2) return elWebAddressFault(txtTrimWhite(value));
    }
    switch (adFieldValueKind(form, e.id, 0)) {
        case kValueNumber:
            if (std::none_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return glMsgArg(txtGet(kRefusedTexts, 3), value);
            break;
        case kValueLink:
            if (!neIsRecordReadable(vbCLng(ccVal(value, 0)))) return glMsgArg(txtGet(kRefusedTexts, 4), value);
            break;
        case kValueFile:
            if (!neIsFileValue(value)) return glMsgArg(txtGet(kRefusedTexts, 5), value);
            break;
        default:
            break;
    }
    return {};
}

// The form shown in the main window, nullptr when none.
const FormRec* shownForm() {
    if (ShownFormI < 1 || static_cast<size_t>(ShownFormI) >= FormsTable.size()) return nullptr;
    return &FormsTable[static_cast<size_t>(ShownFormI)];
}

int32_t shownFormId() {
    const FormRec* form = shownForm();
    return form ? form->id : 0;
}

RecordRec loadRecord(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return r;
}

std::vector<int32_t> mainGridSelection() {
    const Grid* grid = mainSurface().MainGrid;
    return grid ? grSelectedRecordIds(*grid, false) : std::vector<int32_t>{};
}

std::vector<int32_t> lastGridSelection() {
    const Grid* grid = cmdLastRecordGrid();
    return grid ? grSelectedRecordIds(*grid, false) : std::vector<int32_t>{};
}

}  // namespace

std::vector<int32_t> cmdRecordOpTargets() {
    if (cmdOnlyOneMode()) return {RecordNow.id};
    std::vector<int32_t> ids = lastGridSelection();
    int32_t formId = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (adRecordAccessById(ids[i], 0, -1) < kAccessChange) return {};
        const int32_t form = adResolve(loadRecord(ids[i])).formId;
        if (i == 0) {
            formId = form;
        } else if (form != formId) {
            suMsgBox(txtGet(1801, 0), vbOKOnly + vbExclamation);
            return {};
        }
    }
    return ids;
}

void cmdSortRecords(std::string text) {
    if (RootNow.viewFlag != 0) return;
    const int32_t formId = shownFormId();
    if (text.empty()) {
        // The dialog opens on the order the list has now (a heading click's
        // sort or the dialog's last one, kept with the folder); a list in
        // no column's order opens on the last sort made for the form.
        const std::string current = ParGet(RootNow.props, kFolderSortedBy);
        const bool currentFits = !current.empty() && neSortSpecFromText(current).formId == formId;
        const std::string start = currentFits                     ? current
                                  : LastSortSpec.formId == formId ? LastSortSpec.text
                                                                  : std::string();
        text = suEditSortKeys(start, formId, false);
        if (LastDialogCancel == "1") return;
    }
    LastSortSpec = {text, formId};
    // The mark on the column of the dialog's first key, which orders the
    // list. A sort not made leaves the list and its mark as they were.
    if (!adSortCurrentFolder(text, 0)) return;
    elShowFolderSortMark();
}

void cmdEqualizeField() {
    const FormRec* form = shownForm();
    if (form == nullptr || RecordNow.id <= 0 || RootNow.viewFlag != 0) return;
    const std::vector<int32_t> targets = cmdRecordOpTargets();
    if (targets.empty()) return;

    const int32_t recordFormId = adResolve(RecordNow).formId;
    const int32_t formIndex = frFormIndex(recordFormId);
    if (formIndex < 1) return;
    const FormRec& recordForm = FormsTable[static_cast<size_t>(formIndex)];
    const int32_t fieldId = suPickField(recordFormId, 0, std::string(), txtGet(1805, 0), "editable", -1);
    const int16_t at = frElIndex(fieldId, recordForm);
    if (fieldId == 0 || at < 0) return;
    const ElementRec element = recordForm.elements[static_cast<size_t>(at)];
    if (element.kind == kElImage || element.kind == kElGrid || !neElementHoldsData(element, true)) {
        suMsgBox(txtGet(1805, 2), vbOKOnly + vbExclamation);
        return;
    }

    std::string shown = adGetFieldValue(RecordNow, fieldId, 0, 0, std::string());
    if (element.kind == kElText && ParGetNum(element.props, "ttype") == kTextFormulaType)
        shown = neMathValueText(adGetData(RecordNow, fieldId));
    const std::string question =
        glReplaceAll(glReplaceAll(txtGet(1805, 1), "[*1]", element.name), "[*2]", shown);

    bool runChange = false;
    if (ParGetNum(element.props, "onchange_use") == 1) {
        const int answer = suMsgBox(txtGet(1807, 0), vbYesNoCancel + vbQuestion);
        if (answer == vbCancel) return;
        runChange = answer == vbYes;
    }
    if (suMsgBox(question, vbYesNo + vbQuestion) != vbYes) return;

    const std::string stored = adGetData(RecordNow, fieldId);
    const int32_t count = static_cast<int32_t>(targets.size());
    mwProgress(0, std::string());
    // The changed records go to the store in batches.
    BulkWrite bulk;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = targets[static_cast<size_t>(i)];
        if (id == RecordNow.id) continue;
        RecordRec record = loadRecord(id);
        if (adSetData(record, fieldId, stored, -1) != 0 && runChange) {
            // The record's change handling keeps off this run's panel.
            const ProgressSuppression quiet;
            adOnFieldChanged(frMainHost(), record, fieldId, 0);
        }
        neSaveRecord(record, false, false);
        bulk.recordWritten();
        mwProgress(static_cast<double>(i) * 100.0 / count, std::string());
    }
    bulk.commit();
    mwProgress(200, std::string());
}

void cmdChangeRecordsForm() {
    if (!netLocalOnly(false)) return;
    RecordViewsService* views = recordViewsService();
    if (views != nullptr && views->busy()) return;
    const FormRec* shown = shownForm();
    if (shown == nullptr || RecordNow.id <= 0 || RootNow.viewFlag != 0) return;
    const std::vector<int32_t> targets = cmdRecordOpTargets();
    if (targets.empty()) return;
    const FormRec source = *shown;

    int32_t targetId = source.id;
    if (Head.formCount >= 2) {
        // The question names the record, or the selected records, it is about.
        const std::string about = targets.size() == 1 ? frRecordTitle(loadRecord(targets.front())) : txtGet(65, 0);
        targetId = suPickForm(source.id, std::string(), glMsgArg(txtGet(64, 0), " " + about));
        if (suSelectFieldForm().CancelButt.Tag == "1") return;
    }
    const int32_t targetIndex = frFormIndex(targetId);
    if (targetIndex < 1) return;
    const FormRec target = FormsTable[static_cast<size_t>(targetIndex)];
    if (!suPickFormMapping(source, target, source.id == target.id)) return;
    const std::vector<int32_t> mapping = MapFieldIds;

    const size_t positions = std::min(source.elements.size(), mapping.size());
    std::vector<std::string> refusals;
    bool shownConverted = false;
    for (int32_t id : targets) {
        RecordRec record = loadRecord(id);
        if (adCanEditRecord(record, 0) == 0) continue;
        if (cmdOnlyOneMode() && id != RecordNow.id) continue;
        if (adResolve(record).formId != source.id) continue;
        RecordRec copy = adRecordCopy(record);
        // Only the mapped fields carry over: every value of a field of the
        // old form goes (a field id of the old form may name another field
        // of the new one); the record's own values (negative ids) stay.
        for (int16_t k = copy.fieldCount; k-- > 0;)
            if (copy.fieldIds[static_cast<size_t>(k)] > 0) adRemoveData(copy, copy.fieldIds[static_cast<size_t>(k)]);
        for (size_t j = 0; j < positions; ++j) {
            const int32_t targetField = mapping[j];
            if (targetField == 0) continue;
            const ElementRec& from = source.elements[j];
            const int16_t to = frElIndex(targetField, target);
            if (to < 0) continue;
            std::string value = from.kind == kElRichText && target.elements[static_cast<size_t>(to)].kind != kElRichText
                                    ? adGetFieldValue(record, from.id, 0, 0, std::string())
                                    : adGetData(record, from.id);
            // A value the new field would not take is refused in a
            // sentence and the field left empty.
            if (const std::string why = cmdFieldRefusal(target, target.elements[static_cast<size_t>(to)], value);
                !why.empty()) {
                refusals.push_back(glMsgArgs(txtGet(kRefusedTexts, 0),
                                             {glCaptionText(target.elements[static_cast<size_t>(to)].name),
                                              frRecordTitle(record), why}));
                continue;
            }
            adNormalizeFieldValue(target, targetField, value);
            adSetData(copy, targetField, value, -1);
        }
        copy.formId = target.id;
        copy.changed = -1;
        if (!recValueHooks().beginRecordChange(std::to_string(id))) continue;
        neSaveRecord(copy, false, false);
        copy.changed = 0;
        // A window editing the record goes on with the converted record, so
        // that its own save does not bring the old form back.
        if (record.editSlot >= 0)
            if (RecordRec* live = suEditedCopy(record.editSlot)) {
                const int32_t own = live->ownSlot;
                *live = copy;
                live->editSlot = -1;
                live->ownSlot = own;
            }
        if (id == RecordNow.id) {
            RecordNow.formId = target.id;
            RecordNow.changed = 0;
            shownConverted = true;
        }
    }
    // The main window shows the record in its new form at once.
    if (shownConverted)
        if (HostForm* main = frMainHost(); main && MainListOnly == 0) {
            frSet(*main, frFormIndex(target.id), 0);
            int32_t id = RecordNow.id;
            frSetRecord(id, 0, 0, 0);
        }
    if (!refusals.empty()) {
        std::string text = txtGet(kRefusedTexts, 1);
        constexpr size_t kRefusalsShown = 10;
        for (size_t k = 0; k < std::min(refusals.size(), kRefusalsShown); ++k) text += "\r\n" + refusals[k];
        if (refusals.size() > kRefusalsShown)
            text += "\r\n" + glMsgArg(txtGet(kRefusedTexts, 2), refusals.size() - kRefusalsShown);
        suMsgBox(text, vbExclamation);
    }
}

int16_t cmdCloneSelectedRecords() {
    std::vector<int32_t> ids = mainGridSelection();
    if (!ids.empty() && cmdOnlyOneMode()) ids = {RecordNow.id};
    if (ids.empty()) return 0;
    return adCloneRecords(ids, RootNow.id, -1, 0);
}

bool cmdRestoreRecords() {
    const std::vector<int32_t> ids = mainGridSelection();
    // Every run of records back to its folder: one change. One the disk
    // refused is told once as a restore, and the bin is shown again as the
    // store holds it.
    OneStoreChange change(StoreChangeKind::RestoreRecords);
    std::vector<int32_t> run;
    int32_t runFolder = 0;
    auto endRun = [&] {
        if (run.empty()) return;
        if (neIsFolderId(runFolder)) {
            int32_t source = RootNow.id;
            adMoveRecords(run, runFolder, -1, source);
        } else {
            formHooks().beep();
        }
        run.clear();
    };
    for (int32_t id : ids) {
        const int32_t previous = vbCLng(ccVal(adGetData(loadRecord(id), kFieldPreviousFolder)));
        if (!run.empty() && previous != runFolder) endRun();
        runFolder = previous;
        run.push_back(id);
    }
    endRun();
    if (!change.stored()) frSetRoot(RootNow.id, 0, 0);
    return false;
}

int16_t cmdEditRecordAccess() {
    const std::vector<int32_t> ids = lastGridSelection();
    if (ids.empty()) return 0;
    std::string joined;
    for (int32_t id : ids) {
        if (adRecordAccessById(id, 0, -1) < kAccessFull) {
            suMsgBox(txtGet(2535, 0), vbOKOnly + vbInformation);
            return 0;
        }
        joined += (joined.empty() ? "" : " ") + std::to_string(id);
    }
    if (bbBeginRecordChange(joined) == 0) return 0;
    std::string access = ieAccessRecordToPar(loadRecord(ids.front()));
    std::string extra;
    if (!suEditAccessRights(access, RootNow.props, txtGet(2535, 1), extra)) return 0;
    BulkWrite bulk;
    for (int32_t id : ids) {
        RecordRec record = loadRecord(id);
        ieAccessParToRecord(access, record, -1);
        neSaveRecord(record, false, false);
        bulk.recordWritten();
    }
    return 0;
}

namespace {

// The most bytes of a record's title a menu item shows.
constexpr size_t kMenuTitleMost = 200;

// title cut for a menu item: a title of megabytes (a huge value in the
// title field) made each caption change take seconds. The cut does not
// split a UTF-8 sequence and ends in "...".
std::string menuTitle(std::string title) {
    if (title.size() <= kMenuTitleMost) return title;
    size_t end = kMenuTitleMost;
    while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
    title.resize(end);
    return title + "...";
}

}  // namespace

bool OnlyOneRecSelected(bool forCurrent) {
    const Grid* grid = cmdLastRecordGrid();
    const int32_t selected = grid ? grSelectedCount(*grid) : 0;
    const std::string titlePart = " " + glCaptionText(menuTitle(frRecordTitle(RecordNow)));
    MenuArray* menu = mainSurface().mnuRecOp;
    if (menu != nullptr) {
        const std::string part = forCurrent || selected < 2 ? titlePart : " " + txtGet(65, 0);
        menu->SetCaption(0, txtGet(62, 0) + part);
        menu->SetCaption(1, txtGet(63, 0) + part);
        menu->SetCaption(2, txtGet(63, 3) + part);
        menu->Item(5).setVisible(selected >= 2 && !forCurrent);
        menu->SetCaption(7, txtGet(63, 6));
        // The values become the defaults of the record's form: the item names it.
        const int32_t formIndex = frFormIndex(RecordNow.formId);
        const std::string formName = formIndex > 0 && static_cast<size_t>(formIndex) < FormsTable.size()
                                         ? FormsTable[static_cast<size_t>(formIndex)].name
                                         : std::string();
        menu->SetCaption(4, glMsgArg(txtGet(63, 2), formName.empty() ? std::string() : " " + glCaptionText(formName)));
    }
    return selected < 2;
}
