// The preset commands of the import/export window: Save, Load, Manage and
// applying a preset.
#include "import/imform.h"

#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "import/presets.h"
#include "persist/lookups.h"

// Turns the window's current choices into a stored preset and back. Saving gathers the controls
// and the field map into one ImportPreset and appends its text form; loading picks a stored text
// by id, finds its position in Head.presets and hands that to ApplyPreset. Applying refills the
// controls in dependency order: database, table, record type, target, fields, map, options. The
// map is indexed by field position, so it only makes sense once the table and record type are in
// place.
void ImForm::SavePreset() {
    if (Head.presetCount >= kPresetSlots) {
        suMsgBox(txtGet(353, 3), vbExclamation);
        return;
    }
    if (!ErrLab.isHidden()) {
        suMsgBox(txtGet(353, 1) + "\r\n" + ErrLab.Caption(), vbExclamation);
        return;
    }
    if (!CheckMap()) return;
    const std::string formName =
        MapFormIndex > 0 && MapFormIndex <= Head.formCount ? FormsTable[static_cast<size_t>(MapFormIndex)].name : "";
    const std::string name = suInputBox(txtGet(353, 0), glFileName(DBText.Tag) + ": " + formName);
    if (LastDialogCancel == "1") return;
    // Counted up only after the name dialog was not cancelled, so a cancelled save uses up no id.
    ++Head.presetCounter;
    ImportPreset p;
    p.isImport = IsImport;
    p.id = Head.presetCounter;
    p.name = name;
    p.file = DBText.Tag;
    p.table = TablesCombo.ListIndex() >= 0 ? TablesCombo.List(TablesCombo.ListIndex()) : "";
    p.root = WhereButt.Tag;
    p.formId = MapFormId();
    p.clear = ClearCheck.Value() == 1;
    p.noCompleteMsg = NoMsgCheck.Value() == 1;
    p.useScript = ScriptCheck.Value() == 1;
    p.script = ScriptButt.Tag;
    // Only the entries of the current table's fields are saved, not the whole Map.
    p.map.assign(Map.begin(), Map.begin() + FieldCount());
    iePresetAppend(iePresetText(p));
    suMsgBox(txtGet(353, 2), vbInformation);
}

void ImForm::LoadPreset() {
    const int32_t id = iePresetChoose(IsImport, 0);
    const int32_t position = iePresetById(id);
    if (id == 0 || position < 0) return;
    const std::string file = ParGet(Head.presets[static_cast<size_t>(position)], "file");
    const std::string& current = DBText.Tag;
    auto lastThree = [](const std::string& s) { return s.size() > 3 ? s.substr(s.size() - 3) : s; };
    // Asks only when the preset names another file whose last three characters match, as with
    // a.mdb and b.mdb. Yes keeps the open database, No opens the preset's, Cancel changes nothing.
    if (codecLower(file) != codecLower(current) && lastThree(file) == lastThree(current)) {
        const int answer = suMsgBox(glMsgArg(txtGet(356, 0), current), vbYesNoCancel + vbQuestion);
        if (answer == vbCancel) return;
        ApplyPreset(position, answer == vbYes);
        return;
    }
    ApplyPreset(position, false);
}

void ImForm::ManagePresets() { iePresetDelete(IsImport); }

void ImForm::ApplyPreset(int32_t position, bool keepDatabase) {
    const std::string p = Head.presets[static_cast<size_t>(position)];
    // 1. The preset's database.
    if (!keepDatabase) {
        DBText.Tag = ParGet(p, "file");
        OpenExtDB();
    }
    // 2. Nothing more without a database.
    if (DBText.Text().empty()) return;
    // 3. The table.
    const std::string table = ParGet(p, "table");
    int found = -1;
    for (int i = 0; i < TablesCombo.ListCount() && found < 0; ++i)
        if (TablesCombo.List(i) == table) found = i;
    // A missing table is reported but does not stop the rest: the combo keeps its selection and
    // the later steps work with that.
    if (found >= 0)
        TablesCombo.SetListIndex(found);
    else
        suMsgBox(glMsgArg(txtGet(355, 0), table), vbExclamation);
    // 4. The record type.
    const int32_t formId = vbCLng(ccVal(ParGet(p, "form")));
    int formItem = -1;
    for (int i = 0; i < FormsCombo.ListCount() && formItem < 0; ++i)
        if (FormsCombo.ItemData(i) == formId) formItem = i;
    if (formItem >= 0)
        FormsCombo.SetListIndex(formItem);
    else
        suMsgBox(glMsgArg(txtGet(355, 1), std::to_string(formId)), vbExclamation);
    // 5. The target: an existing folder, or a record set.
    const std::string root = ParGet(p, "root");
    // A record set target ("rg" prefix) is taken only for an export; any other text must be the id
    // of a folder. Otherwise the window's present target stays, so "rg5" in an import changes
    // nothing.
    if (root.rfind("rg", 0) == 0 ? !IsImport : neIsFolderId(vbCLng(ccVal(root)))) WhereButt.Tag = root;
    // 6. The fields, the record type kept.
    LoadTableFields(true);
    // 7. The map.
    const int32_t n = std::min<int32_t>(ParGetNum(p, "from_to_idn"), kImportMapEntries);
    for (int32_t i = 0; i < n; ++i)
        Map[static_cast<size_t>(i)] = vbCLng(ccVal(ParGet(p, "from_to_id" + std::to_string(i))));
    // 8. The options.
    ClearCheck.SetValue(vbCLng(ccVal(ParGet(p, "clear"))) == 1 ? 1 : 0);
    NoMsgCheck.SetValue(ParGetNum(p, "no_complete_msg") == 1 ? 1 : 0);
    ScriptCheck.SetValue(vbCLng(ccVal(ParGet(p, "use_script"))) == 1 ? 1 : 0);
    ScriptButt.SetEnabled(ScriptCheck.Value() == 1);
    ScriptButt.Tag = ParGet(p, "script");
    // 9. The rows again; elements the record type lacks show "none".
    UpdateMapList();
}
