// The table-sheet column chooser on the list dialog's check list.
#include "dialogs/sheetcols.h"

#include <algorithm>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "sheets/tablesheet.h"
#include "ui/picklists.h"

// Lists a sheet's candidate columns as check-list rows, shows them in the shared pick window and
// writes the ticked rows back into the sheet text. The rows travel as three parallel arrays filled
// up to a running count, and an element id makes the round trip as the number at the end of its
// row key. Whether an answer counts is read from the window's cancel tag, not from the answer
// itself. The flag defined here is also what the sheet editor's colour hook reads after its own
// picker, so a caller must read it before another picker runs.
bool PickerCancelFlag = false;

namespace {

constexpr int kSpecialColumns = 13;

std::string key(const char* name, int32_t n) { return name + std::to_string(n); }

// The lock is stored under the element id, not the column position, so it stays with a column that
// is moved.
bool locked(const std::string& sheet, int32_t id) { return ParGetNum(sheet, key("ts_col_lock", id)) != 0; }

const ElementRec* findElement(const FormRec* form, int32_t id) {
    if (!form) return nullptr;
    for (const ElementRec& el : neFormElements(*form))
        if (el.id == id) return &el;
    return nullptr;
}

}  // namespace

void suListSheetColumns(const std::string& sheet, std::vector<std::string>& keys,
                        std::vector<std::string>& texts, std::vector<std::string>& icons,
                        int32_t& count, bool includeLocked) {
    const int32_t formId = ParGetNum(sheet, "ts_form_id");
    const int32_t index = frFormIndex(formId);
    // Index 0 counts as no form. The list then holds just the sheet's own columns and the special
    // ones.
    const FormRec* form =
        index > 0 && index < static_cast<int32_t>(FormsTable.size()) ? &FormsTable[static_cast<size_t>(index)] : nullptr;
    const int32_t elements = form ? static_cast<int32_t>(form->elements.size()) : 0;
    suPrepareChoiceArrays(keys, texts, icons, elements + kSpecialColumns, false);
    count = 0;
    // Ids already listed, each between stars: 3 and 12 give "*3**12*", where a search for "*2*"
    // finds nothing.
    std::string listed;
    // Writes at count without a bounds check, so each loop below tests count against the array
    // size before calling it.
    auto add = [&](char state, const std::string& title, int32_t id) {
        texts[static_cast<size_t>(count)] = kCheckItemMark + state + title;
        keys[static_cast<size_t>(count)] = "ffff" + std::to_string(id);
        icons[static_cast<size_t>(count)] = "dbnext";
        ++count;
    };
    auto isListed = [&](int32_t id) { return listed.find("*" + std::to_string(id) + "*") != std::string::npos; };

    const int32_t columns = ParGetNum(sheet, "ts_col_n");
    for (int32_t i = 0; i < columns && count < static_cast<int32_t>(keys.size()); ++i) {
        const int32_t id = ParGetNum(sheet, key("ts_col_id", i));
        const ElementRec* el = findElement(form, id);
        if (el && el->systemFlag) continue;
        // A locked column of the sheet is listed whatever includeLocked says; that flag governs
        // just the candidates that are not columns yet.
        add(locked(sheet, id) ? '2' : '1', tsColTitle(sheet, formId, id, true), id);
        listed += "*" + std::to_string(id) + "*";
    }
    if (form) {
        for (const ElementRec& el : neFormElements(*form)) {
            if (count >= static_cast<int32_t>(keys.size())) break;
            if (!neElementHoldsData(el, false) || isListed(el.id) || el.systemFlag) continue;
            if (!includeLocked && locked(sheet, el.id)) continue;
            add('0', el.name, el.id);
        }
    }
    for (int16_t s = 0; s < kSpecialColumns && count < static_cast<int32_t>(keys.size()); ++s) {
        int32_t id = 0;
        std::string name;
        GetSpecialElByI(s, id, name);
        if (isListed(id)) continue;
        if (!includeLocked && locked(sheet, id)) continue;
        add('0', name, id);
    }
}

std::string suPickSheetColumns(const std::string& sheet) {
    std::string result = sheet;
    std::vector<std::string> keys, texts, icons;
    int32_t count = 0;
    suListSheetColumns(result, keys, texts, icons, count, false);
    const std::string answer =
        suSelectFromList(texts, keys, icons, count, false, "", txtGet(850, 1), txtGet(850, 2));
    if (suSelectFieldForm().CancelButt.Tag != "1") {
        const std::vector<std::string> lines =
            answer.empty() ? std::vector<std::string>{} : txtSplit(answer, "\r\n");
        // Row order becomes column order: keys "ffff12" and "ffff-2" give ts_col_id0 = 12,
        // ts_col_id1 = -2 and ts_col_n = 2. Higher ts_col_id entries of a formerly longer list are
        // not cleared here; readers stop at ts_col_n.
        for (size_t i = 0; i < lines.size(); ++i) {
            const int32_t id = suKeyNumber(lines[i]);
            ParSet(result, key("ts_col_id", static_cast<int32_t>(i)), std::to_string(id));
            tsEnsureColDefaults(result, id);
        }
        ParSet(result, "ts_col_n", std::to_string(lines.size()));
        PickerCancelFlag = false;
    } else {
        PickerCancelFlag = true;
    }
    tsCheckColumns(result);
    return result;
}
