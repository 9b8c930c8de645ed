// The field chooser.
#include "dialogs/fieldpick.h"

#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/fieldvalues.h"

namespace {


// A link element keeps what it does as the number "doing" in its props, so one element kind plays
// several roles. admitted() looks for 7 under "image", 3 under "onlyrel" and 6 under "root_field".
bool isLinkOf(const ElementRec& el, int32_t doing) {
    return el.kind == ekLink && ParGetNum(el.props, "doing") == doing;
}

// Whether the kind's own rule admits the element.
bool admitted(const std::string& kind, const FormRec& form, const ElementRec& el) {
    if (kind.empty() || kind == "table") return true;
    if (kind == "simple") {
        if (el.kind == ekMultiLine) return true;
        if (el.kind == ekRelGrid) return false;
        // Multi-line boxes and relation grids are settled above, so the value kind decides only
        // for the other element kinds.
        const int16_t v = adFieldValueKind(form, el.id, 0);
        return v == 1 || v == 109 || v == 8 || v == 6 || v == 3 || v == 7;
    }
    if (kind == "editable") return neElementHoldsData(el, true);
    if (kind == "editable+mr") return neElementHoldsData(el, true) || el.kind == ekRelGrid;
    if (kind == "mr") return el.kind == ekRelGrid;
    if (kind == "image") return el.kind == ekImage || isLinkOf(el, 7);
    if (kind == "onlyrel") return el.kind == ekRelGrid || isLinkOf(el, 3);
    if (kind == "spelltext")
        return (el.kind == ekText && adFieldValueKind(form, el.id, 0) == 1) || el.kind == ekMultiLine ||
               el.kind == ekRichText;
    if (kind == "root_field") return isLinkOf(el, 6);
    if (kind == "selctable_field")
        return el.kind != ekLabel && el.kind != ekShape && el.kind != ekStaticImage;
    if (kind == "combo") return el.kind == ekCombo;
    if (kind == "import") return el.option2 != 0;
    return true;  // an unknown kind text filters nothing
}

}  // namespace

// The texts must match those compared in admitted() and suPickField letter for letter,
// "selctable_field" included: one changed here alone would reach the last line of admitted() and
// filter nothing. "table", "combo" and "import" have no code and come in only as kindText with
// code -1.
std::string suFieldKindOfCode(const std::string& kindText, int32_t kindCode) {
    switch (kindCode) {
    case -1: return kindText;
    case 108: return "simple";
    case 112: return "editable";
    case 113: return "editable+mr";
    case 114: return "mr";
    case 133: return "image";
    case 121: return "onlyrel";
    case 132: return "spelltext";
    case 123: return "root_field";
    case 143: return "selctable_field";
    default: return {};
    }
}

int32_t suPickField(int32_t formId, int32_t currentId, const std::string& caption,
                    const std::string& label, const std::string& kindText, int32_t kindCode) {
    const std::string kind = suFieldKindOfCode(kindText, kindCode);
    const bool table = kind == "table";
    const int32_t index = frFormIndex(formId);
    // Without a form the pointer stays null and no element is offered; "import" still gets its
    // "None" row.
    FormRec* form = index > 0 ? &FormsTable[static_cast<size_t>(index)] : nullptr;

    std::vector<std::string> keys, texts, icons;
    // add() writes by index without a bounds check, so the arrays need room for the elements plus
    // two rows. The two extra "table" rows and the "None" of "import" belong to different kinds
    // and never meet.
    suPrepareChoiceArrays(keys, texts, icons, form ? static_cast<int32_t>(form->elements.size()) + 2 : 2, false);
    int32_t count = 0;
    auto add = [&](const std::string& key, const std::string& text) {
        keys[static_cast<size_t>(count)] = key;
        texts[static_cast<size_t>(count)] = text;
        icons[static_cast<size_t>(count)] = "dbnext";
        ++count;
    };
    if (form) {
        for (const ElementRec& el : neFormElements(*form)) {
            if (!admitted(kind, *form, el)) continue;
            // This test comes on top of admitted(): an "image" candidate, for example, must pass
            // both.
            if (kind != "selctable_field" && !neElementHoldsData(el, false)) continue;
            if (table && el.id == form->titleElementId) continue;
            // Element 12 gets the key "ffff12". In "table" mode the text starts with the check
            // mark and "1" or "0", the present state of its column flag.
            add("ffff" + std::to_string(el.id),
                table ? kCheckItemMark + (el.option1 ? "1" : "0") + el.name : el.name);
        }
        if (table) {
            add("ffff-1", kCheckItemMark + (form->chooserFlagA ? "1" : "0") + txtGet(1180, 1));
            add("ffff-2", kCheckItemMark + (form->chooserFlagB ? "1" : "0") + txtGet(1104, 0));
        }
    }
    if (kind == "import") add("ffff0", "None");

    SelectFieldForm& dialog = suSelectFieldForm();
    // This return also protects the "table" code below: without a form that kind adds no rows, so
    // *form is reached only with a real form.
    if (count == 0) {
        dialog.CancelButt.Tag = "2";
        suMsgBox(txtGet(508, kind == "mr" ? 1 : kind == "onlyrel" ? 2 : 0), vbExclamation);
        return currentId;
    }
    const std::string answer = suSelectFromList(texts, keys, icons, count, false, "ffff" + std::to_string(currentId),
                                                caption.empty() ? txtGet(1090, 0) : caption, label);
    if (!table) return suKeyNumber(answer);
    // Leaving before the writes below keeps the column flags as they were after a cancel.
    if (dialog.CancelButt.Tag == "1") return 0;
    // The answer holds the checked keys one per line. Framing both it and the searched key with
    // line ends makes "ffff1" miss in "ffff12", where a plain search would find it.
    const std::string chosen = "\r\n" + answer + "\r\n";
    auto has = [&](const std::string& key) { return chosen.find("\r\n" + key + "\r\n") != std::string::npos; };
    for (ElementRec& el : neFormElements(*form))
        if (neElementHoldsData(el, false)) el.option1 = has("ffff" + std::to_string(el.id)) ? -1 : 0;
    // The title element was not on the list. The loop above passes over it when it holds no data,
    // so its flag is cleared here in either case.
    for (ElementRec& el : neFormElements(*form))
        if (el.id == form->titleElementId) el.option1 = 0;
    form->chooserFlagA = has("ffff-1") ? -1 : 0;
    form->chooserFlagB = has("ffff-2") ? -1 : 0;
    // Comes after all flag writes, so the folder is reopened with the new columns in place.
    dialogTargets().reopenCurrentFolder();
    return 0;
}
