// Importing a form from a source database (see formimport.h).
#include "import/formimport.h"

#include <QString>

#include <algorithm>
#include <utility>
#include <vector>

#include "actions/actionhooks.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "designer/formcmds.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/placeform.h"
#include "import/carried.h"
#include "import/source.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/fieldvalues.h"
#include "records/formlookups.h"
#include "sheets/gridlists.h"
#include "sheets/tablesheet.h"
#include "views/foldermenu.h"
#include "views/rootopen.h"
#include "core/storedtext.h"
#include "import/storemove.h"
#include "persist/textstore.h"

namespace {

// Brings one form from a source database into the open one, either over an existing form with the
// same id or as a new form. ieImportForm copies the form, its table sheets and its images while
// the source is open, closes it, converts the texts, and then picks the replacement or the adding
// road. Opening a source swaps the global tables (Head, FormsTable, TableSheetList), so whatever
// is needed from one database is copied out before switching to the other. At the end it rebuilds
// the form id map by comparing form signatures.
constexpr int32_t kStaticPictureKind = 12;
constexpr int16_t kKindConflict = 2;
constexpr char kCrLf[] = "\r\n";
// The table sheet's placeholder name (tsNewSheet gives it the default).
constexpr char kNewSheetName[] = "N-N-M";

const std::string& sheetText(size_t i) { return TableSheetList.texts[i]; }

// The source's table sheets of form id, in table order.
std::vector<std::string> carriedSheets(int32_t formId) {
    std::vector<std::string> out;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t n = std::min(static_cast<size_t>(std::max<int16_t>(TableSheetList.count, 0)),
                              TableSheetList.texts.size());
    for (size_t i = 0; i < n; ++i)
        if (vbCLng(ccVal(ParGet(sheetText(i), "ts_form_id"))) == formId) out.push_back(sheetText(i));
    return out;
}

// What the form needs of the source's icons and pictures.
void carryFormImages(const FormRec& form) {
    // Has to run while the source is open. Codes come from the form itself and from the "stim_pic"
    // property of its static pictures; an empty code is harmless because the carry calls ignore
    // it.
    ieCarryIcon(form.icon);
    ieCarryPicture(form.backPicture);
    for (const ElementRec& e : neFormElements(form))
        if (e.kind == kStaticPictureKind) ieCarryPicture(ParGet(e.props, "stim_pic"));
}

// The comparison of an existing form with the imported one: the lines
// shown before a replacement and the last kind conflict ("" when none).
struct Comparison {
    std::string text;
    std::string conflict;
};

// Pairs elements by id, not by name, so a renamed element still counts as the same one. Existing
// elements without a partner are listed as they are met, and imported ones left unmatched follow
// at the end.
Comparison compareForms(const FormRec& existing, const FormRec& imported) {
    Comparison out;
    const size_t importedCount = std::min(static_cast<size_t>(std::max<int16_t>(imported.elementCount, 0)),
                                          imported.elements.size());
    const size_t existingCount = std::min(static_cast<size_t>(std::max<int16_t>(existing.elementCount, 0)),
                                          existing.elements.size());
    std::vector<bool> matched(importedCount, false);
    for (size_t i = 0; i < existingCount; ++i) {
        const ElementRec& old = existing.elements[i];
        // importedCount is one past the last valid index and stands for "not found".
        size_t found = importedCount;
        for (size_t j = 0; j < importedCount; ++j)
            if (imported.elements[j].id == old.id) {
                found = j;
                break;
            }
        if (found == importedCount) {
            out.text += kCrLf + old.name + txtGet(1811, 2);
            continue;
        }
        matched[found] = true;
        const ElementRec& now = imported.elements[found];
        const int16_t a = adFieldValueKind(existing, old.id, 0);
        const int16_t b = adFieldValueKind(imported, now.id, 0);
        // Each conflict overwrites the one before; ieImportForm only needs to know whether there
        // is one and a pair of names to show.
        if (adCompareValueKinds(a, b) == kKindConflict) out.conflict = old.name + " -> " + now.name;
        out.text += kCrLf + old.name + " >> " + now.name + txtGet(1811, 0);
    }
    for (size_t j = 0; j < importedCount; ++j)
        if (!matched[j]) out.text += kCrLf + imported.elements[j].name + txtGet(1811, 1);
    return out;
}

// The main window's form host, nullptr without one.
HostForm* mainHostForm() {
    // The dynamic_cast also gives nullptr when the main window's record host is not a HostForm, so
    // callers need a single null test.
    ActionHost* main = actionHooks().mainHost();
    return main ? dynamic_cast<HostForm*>(main->recordHost()) : nullptr;
}

// Overwrites the existing form's slot with the imported form; the existing
// one is kept for its templates.
void replaceForm(int32_t index, const FormRec& imported, bool noViewRefresh, bool noTemplateQuestion) {
    FormRec& slot = FormsTable[static_cast<size_t>(index)];
    // A full copy, since the next assignment overwrites the templates that a No below has to bring
    // back.
    const FormRec saved = slot;
    slot = imported;
    if (!noViewRefresh) {
        HostForm* host = mainHostForm();
        // The view is rebuilt only when it is showing the replaced form; other forms on screen are
        // unaffected.
        if (host && host->FormFormI == index) {
            frSet(*host, index, 0);
            frSetRoot(RootNow.id, RecordNow.id, 0);
        }
    }
    if (!noTemplateQuestion && imported.templateCount > 0 &&
        suMsgBox(txtGet(1813, 0), vbYesNo | vbQuestion) == vbNo) {
        // List, count and next number are restored together so that they still describe the same
        // set of templates.
        slot.templates = saved.templates;
        slot.templateCount = saved.templateCount;
        slot.nextTemplateNumber = saved.nextTemplateNumber;
    }
    // Needed here because ieImportForm returns right after a replacement and does not reach its
    // own call at the tail.
    ieAddCarriedPictures();
}

// Appends the imported form with its sheets; false when the forms table
// is full (edNewForm said so).
bool addForm(const FormRec& imported, const std::vector<std::string>& sheets) {
    if (!edNewForm(true, {})) return false;
    // Read after edNewForm, so it is the row just made. Forms are counted from 1, which is why the
    // loop below starts there.
    const auto last = static_cast<size_t>(Head.formCount);
    // Saved before the imported record overwrites the row, in case the imported id is already in
    // use.
    const int32_t freshId = FormsTable[last].id;
    FormsTable[last] = imported;
    FormRec& made = FormsTable[last];
    bool idTaken = false;
    int32_t largest = 0;
    for (size_t i = 1; i <= last; ++i) {
        // The new row already holds the imported id and is left out of the test, or the id would
        // always seem taken.
        if (i != last && FormsTable[i].id == imported.id) idTaken = true;
        largest = std::max(largest, FormsTable[i].id);
    }
    if (idTaken)
        made.id = freshId;
    else
        Head.nextFormId = largest + 2;

    size_t refused = 0;
    for (const std::string& sheet : sheets) {
        if (!tsNewSheet(made.id, kNewSheetName)) {
            // A refused sheet does not stop the import; refusals are counted and logged in one
            // line after the loop.
            ++refused;
            continue;
        }
        // The sheet just made is the last in the list, at count - 1. Its placeholder is filled
        // from the imported sheet, while made.id ties it to the form's final id, which may differ
        // from the source's.
        grCopySheet(TableSheetList.texts[static_cast<size_t>(TableSheetList.count) - 1], sheet, true);
    }
    if (refused > 0)
        txtDbLog("Import: " + std::to_string(refused) + " table sheets of form " + made.name +
                     " left out at the table-sheet limit",
                 "warning", true);
    if (made.templateCount > 0 && suMsgBox(txtGet(1813, 0), vbYesNo | vbQuestion) == vbNo) made.templateCount = 0;
    ++ImportIdMaps.ImportedFormCount;
    return true;
}

}  // namespace

bool ieMapFormsBySignature(const std::string& sourcePath) {
    // The open database's signatures and ids are collected first, because after the switch
    // FormsTable holds the source's forms.
    std::vector<std::pair<std::string, int32_t>> targets;
    const auto forms = std::min(static_cast<size_t>(std::max(Head.formCount, 0)), FormsTable.size() - 1);
    for (size_t i = 1; i <= forms; ++i) targets.emplace_back(frFormSignature(FormsTable[i]), FormsTable[i].id);
    // Cleared before the open, so a source that fails to open leaves an empty map and no entries
    // from an earlier import.
    txtIdMapClear(ImportIdMaps.FormIdMap);
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return false;
    const auto sources = std::min(static_cast<size_t>(std::max(Head.formCount, 0)), FormsTable.size() - 1);
    for (size_t i = 1; i <= sources; ++i) {
        const std::string signature = frFormSignature(FormsTable[i]);
        // The search does not stop at a match: if two target forms share the signature, the map is
        // set for both in table order.
        for (const auto& [text, id] : targets)
            if (text == signature) txtIdMapSet(ImportIdMaps.FormIdMap, FormsTable[i].id, id);
    }
    ieCloseSource();
    return true;
}

// Returns true only when a new form was added. A replacement also returns false and is told apart
// by outcome->replaced.
bool ieImportForm(const std::string& sourcePath, int32_t formId, bool matchSameId, bool silent,
                  bool noViewRefresh, bool noTemplateQuestion, FormImportOutcome* outcome) {
    FormImportOutcome none;
    // A local record stands in for a null outcome, so the code below can write to it without
    // testing.
    if (!outcome) outcome = &none;
    *outcome = {};
    // 1-5: the form, its images and sheets, read from the source.
    FormRec imported;
    // An id of -1 means no form was read. It stays so after a cancelled pick or an unknown id, and
    // both import roads are then skipped while the tail still runs.
    imported.id = -1;
    if (!ieOpenSource(QString::fromStdString(sourcePath))) return false;
    int32_t chosen = formId;
    if (formId == -1) {
        const int32_t first = Head.formCount >= 1 ? FormsTable[1].id : 0;
        chosen = suPickForm(first, {}, {});
        // As with the folder chooser, the cancel shows only in the dialog's tag, so the picked id
        // is discarded when it is set.
        if (suSelectFieldForm().CancelButt.Tag == "1") chosen = -1;
    }
    const int32_t index = chosen == -1 ? -1 : frFormIndex(chosen);
    std::vector<std::string> sheets;
    if (index >= 1) {
        // Form, images and sheets are all taken now, by copy, since closing the source puts the
        // working database's tables back.
        imported = FormsTable[static_cast<size_t>(index)];
        carryFormImages(imported);
        sheets = carriedSheets(imported.id);
    }
    const int sourcePage = neTextStorePage();
    ieCloseSource();
    // The form's names and texts, and its sheets, in this database's
    // letters; a form with letters this database lacks is refused whole.
    if (imported.id != -1 && !ieIntoThisStore(sourcePage, neTextStorePage(), imported, sheets)) return false;

    bool added = false;
    if (imported.id != -1) {
        // 6: the replacement road.
        const int32_t existing = matchSameId ? frFormIndex(imported.id) : -1;
        if (existing >= 1) {
            const FormRec& old = FormsTable[static_cast<size_t>(existing)];
            const Comparison cmp = compareForms(old, imported);
            // A silent import takes option 1, the replacement, without asking; a kind conflict
            // still blocks it.
            int option = 1;
            if (!silent)
                option = suAskTwoOptions(glMsgArg(txtGet(1810, 0), old.name), glMsgArg(txtGet(1810, 1), imported.name),
                                         glMsgArg(txtGet(1810, 2), imported.name));
            // Leaves before the tail, so a cancelled import adds no pictures and does not rebuild
            // the id map.
            if (option == -1) return false;
            if (option == 1) {
                // Neither a conflict nor a No ends the import: control falls through to addForm,
                // where the existing form still holds the id and the imported one therefore gets a
                // fresh one.
                if (!cmp.conflict.empty()) {
                    suMsgBox(glMsgArg(txtGet(545, 0), cmp.conflict), vbExclamation);
                } else if (silent ||
                           suMsgBox(cmp.text + kCrLf + txtGet(1812, 0), vbYesNo | vbQuestion) == vbYes) {
                    replaceForm(existing, imported, noViewRefresh, noTemplateQuestion);
                    outcome->name = imported.name;
                    outcome->replaced = true;
                    return false;
                }
            }
        }
        // 7: a new form.
        added = addForm(imported, sheets);
        if (added) {
            outcome->name = imported.name;
            outcome->added = true;
        }
    }

    // 8: the tail.
    ieAddCarriedPictures();
    frSetAddMenus();
    neSaveAll();
    // Run after the form is in place, so that its signature is among the targets and the source
    // form can map to it.
    ieMapFormsBySignature(sourcePath);
    return added;
}
