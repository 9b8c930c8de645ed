// The parameter value picker (tfpick.h): one chooser per parameter kind.
#include "designer/tfpick.h"

#include <algorithm>
#include <vector>

#include "actions/currentaction.h"
#include "actions/parserservice.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/storedtext.h"
#include "core/textable.h"
#include "core/textcodes.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "designer/tfhooks.h"
#include "dialogs/choosers.h"
#include "dialogs/codeedit.h"
#include "dialogs/dlgutil.h"
#include "dialogs/fieldpick.h"
#include "dialogs/filedialogs.h"
#include "dialogs/inputdlg.h"
#include "dialogs/listdlg.h"
#include "dialogs/optpages.h"
#include "dialogs/pickers.h"
#include "dialogs/product.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/selectfield.h"
#include "dialogs/sheeteditor.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/sortkeys.h"
#include "records/rulesets.h"
#include "sheets/tablesheet.h"

namespace {

constexpr const char* kKey = "ffff";
constexpr const char* kPlainIcon = "dbnext";
constexpr const char* kAllFiles = "*.*";
// The record-set kinds in the order the list offers them.
constexpr int kRecordSetOrder[] = {0, 1, 2, 3, 4, 6, 7, 5, 8, 9, 10};
// Record-set kinds that ask a further question ("..." behind the caption).
bool asksMore(int t) { return t == 5 || t == 8 || t == 9 || t == 10; }
// Width of the form-id head of a kind-116 value.
constexpr size_t kHeadWidth = 5;
// The input-record page's modes.
constexpr int16_t kInputPageFolder = 1;
constexpr int16_t kInputPageForm = 0;
// The main folder (kind 124 input records start there).
constexpr const char* kMainFolderText = "3";
// Own text: a form id too wide for the head of a kind-116 value.
constexpr int16_t kWideFormIdText = 6501;

// Whether the last list dialog was cancelled or had nothing to offer.
bool listCancelled() {
    if (!suSelectFieldFormLoaded()) return false;
    const std::string& tag = suSelectFieldForm().CancelButt.Tag;
    return tag == "1" || tag == "2";
}

bool isWholeNumber(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool formExists(int32_t formId) { return formId > 0 && frFormIndex(formId) >= 1; }

// The form a field-reference context names, 0 when none.
int32_t fieldRefForm(const std::string& context) {
    if (context.find(' ') == std::string::npos) return 0;
    const int32_t form = bbFieldRefFormId(context);
    return formExists(form) ? form : 0;
}

// The form a whole-number context names, 0 when none.
int32_t wholeNumberForm(const std::string& context) {
    if (!isWholeNumber(context)) return 0;
    const int32_t form = ccValLng(context);
    return formExists(form) ? form : 0;
}

std::string fieldReference(int16_t kind, const std::string& value, std::string& label) {
    const int32_t formId = suPickForm(bbFieldRefFormId(value), {}, label);
    if (listCancelled() || formId <= 0) return value;
    const int32_t fieldId = suPickField(formId, bbFieldRefFieldId(value), {}, label, {}, kind);
    if (listCancelled()) return value;
    return std::to_string(fieldId) + " " + std::to_string(formId);
}

// Kind 95: a part of the export style of the template the context names.
std::string exportStylePart(const std::string& value, const std::string& context) {
    int16_t style = 0;
    const int32_t formIndex = neTextOutFormIndex(context);
    const int32_t index = neTextOutIndex(context);
    if (formIndex >= 1 && static_cast<size_t>(formIndex) < FormsTable.size() && index >= 0) {
        const std::vector<TextOutTemplate>& templates = FormsTable[static_cast<size_t>(formIndex)].templates;
        if (static_cast<size_t>(index) < templates.size()) style = templates[static_cast<size_t>(index)].kind;
    }
    const size_t colon = value.find(':');
    const auto current = static_cast<int16_t>(ccValLng(value.substr(0, colon)));
    const int16_t part = suPickExportStylePart(style, current, {});
    const std::vector<std::string> names = dialogTargets().exportStyleParts(style);
    const std::string name =
        part >= 0 && static_cast<size_t>(part) < names.size() ? names[static_cast<size_t>(part)] : std::string();
    return std::to_string(part) + ":" + name;
}

// Kinds 109 and 119: the math formula in the code editor, as character
// codes.
std::string mathFormula(const std::string& value, int32_t formId) {
    const int32_t formIndex = formId > 0 ? frFormIndex(formId) : -1;
    const std::string edited = suEditCalcCode(suCodesToText(value), 3, formIndex, 0);
    return suTextToCodes(edited);
}

// Kind 116: a form, then the text formula for it; the form id left-aligned
// in the five-character head.
std::string formAndFormula(const std::string& value, std::string& label) {
    const int32_t current = ccValLng(value.substr(0, std::min(kHeadWidth, value.size())));
    const int32_t formId = suPickForm(current, {}, label);
    if (listCancelled() || formId <= 0) return value;
    if (formId > kTfMaxHeadFormId) {
        // Its digits would run into the formula and spoil both.
        suMsgBox(txtGet(kWideFormIdText, 0), vbExclamation);
        return value;
    }
    const std::string formula = value.size() > kHeadWidth ? value.substr(kHeadWidth) : std::string();
    const std::string edited = suEditTextFormula(formula, formId, {});
    if (LastDialogCancel == "1") return value;
    std::string head = std::to_string(formId);
    head.resize(kHeadWidth, ' ');
    return head + edited;
}

// The number after marker in value (" F 17" gives 17), 0 when absent.
int32_t numberAfter(const std::string& value, const std::string& marker) {
    const size_t at = value.find(marker);
    return at == std::string::npos ? 0 : ccValLng(value.substr(at + marker.size()));
}

// Kinds 120, 125 and 126: a record-set text.
std::string recordSet(int16_t kind, const std::string& value, std::string& label) {
    std::vector<std::string> texts, keys;
    const int16_t captionText = kind == 120 ? 3990 : 3992;
    for (int t : kRecordSetOrder) {
        if (kind == 125 && !(t == 5 || t == 9 || t == 10)) continue;
        if (kind == 126 && !(t == 9 || t == 10)) continue;
        texts.push_back(txtGet(captionText, static_cast<int16_t>(t)) + (asksMore(t) ? "..." : ""));
        keys.push_back(kKey + std::to_string(t));
    }
    const int current = ccValLng(value.substr(0, std::min<size_t>(2, value.size())));
    // The kinds in their own order, without a Sort tick; the window is
    // titled by what it chooses ("Records of the calendar") where the
    // caller names it, not by a bare "Choose".
    const std::string key = suSelectFromPlainList(texts, keys, kKey + std::to_string(current), label, {});
    if (listCancelled()) return value;
    const int t = suKeyNumber(key);
    const std::string head = std::to_string(t);
    switch (t) {
    case 9: {
        const int32_t folder = suSelectFolder(numberAfter(value, " F "), {}, true, false, {});
        if (SelectRootCancelTag == "1" || folder <= 0) return {};
        return head + " F " + std::to_string(folder);
    }
    case 10: {
        const int32_t query = suPickQuery(numberAfter(value, " Q "), {}, label, -1, false);
        if (listCancelled() || query <= 0) return {};
        return head + " Q " + std::to_string(query);
    }
    case 5: {
        const std::string name = suInputTextFormula({});
        if (LastDialogCancel == "1" || name.empty()) return {};
        return head + " - " + name;
    }
    case 8: {
        const int32_t formId = suPickForm(numberAfter(value, "REL_FORM"), {}, label);
        if (listCancelled() || formId <= 0) return {};
        const int32_t fieldId = suPickField(formId, numberAfter(value, "REL_FIELD"), {}, label, "onlyrel", -1);
        if (listCancelled()) return {};
        std::string text = head + " - REL_FORM" + std::to_string(formId) + " REL_FIELD" + std::to_string(fieldId);
        const int32_t formIndex = frFormIndex(formId);
        bool grid = false;
        if (formIndex >= 1)
            for (const ElementRec& el : neFormElements(FormsTable[static_cast<size_t>(formIndex)]))
                if (el.id == fieldId) grid = el.kind == ekRelGrid;
        if (!grid) return text + " REL_RECSall";
        const int answer = suAskTwoOptions(txtGet(3035, 0), txtGet(3035, 1), txtGet(3035, 2));
        if (answer < 0) return {};
        return text + (answer == 1 ? " REL_RECSsel" : " REL_RECSall");
    }
    default:
        return head;
    }
}

// Kinds 122 and 124: the input-record settings on the properties dialog's
// input-record page.
std::string inputRecord(int16_t kind, const std::string& value, std::string& context) {
    std::string settings = txtDecode(value);
    if (kind == 122) {
        ParSet(settings, "inputrec_rootid", context);
        const std::string edited = suEditInputRecordSettings(settings, kInputPageFolder);
        context = ParGet(edited, "inputrec_rootid");
        return txtEncode(edited);
    }
    if (ParGet(settings, "inputrec_formid") != context) {
        ParSet(settings, "inputrec_formid", context);
        std::string sheet;
        std::string name = "N-N-M";
        tsSetDefaults(sheet, ccValLng(context), 0, 1, name);
        ParSet(settings, "inputrec_ts", txtEncode(sheet));
    }
    ParSet(settings, "inputrec_rootid", kMainFolderText);
    for (const char* key : {"inputrec_ts_use", "inputrec_no_root", "inputrec_blockfolder", "inputrec_blocknew"})
        ParSet(settings, key, "1");
    return txtEncode(suEditInputRecordSettings(settings, kInputPageForm));
}

// Kind 130: a form, then the sort keys.
std::string sortText(const std::string& value, std::string& label) {
    const SortSpec spec = neSortSpecFromText(value);
    const int32_t formId = suPickForm(spec.formId, txtGet(1315, 0), label);
    if (listCancelled() || formId <= 0) return {};
    // Keys of another form do not carry over: the dialog starts on the
    // chosen form.
    const std::string start = spec.formId == formId ? value : std::string();
    return suEditSortKeys(start, formId, false);
}

// Kind 131: a table-sheet definition, encoded.
std::string tableSheet(const std::string& value) {
    std::string sheet;
    if (!value.empty()) {
        sheet = txtDecode(value);
    } else {
        const int32_t formId = suPickForm(0, {}, {});
        if (listCancelled() || formId <= 0) return {};
        const int n = std::min<int>(TableSheetList.count, static_cast<int>(TableSheetList.texts.size()));
        for (int i = 0; i < n && sheet.empty(); ++i) {
            const std::string& s = TableSheetList.texts[static_cast<size_t>(i)];
            if (ParGetNum(s, "ts_form_id") == formId) sheet = s;
        }
        if (sheet.empty()) {
            std::string name = "N-N-M";
            tsSetDefaults(sheet, formId, 0, 1, name);
        }
    }
    const std::string edited = suEditTableSheet(sheet, true, false, false, false, 0);
    if (SheetEditCancelFlag) return {};
    return txtEncode(edited);
}

// Kind 141: a table sheet from the third entry of the sheet table on.
std::string sheetId(const std::string& value, std::string& label) {
    std::vector<std::string> texts, keys, icons;
    const int n = std::min<int>(TableSheetList.count, static_cast<int>(TableSheetList.texts.size()));
    for (int i = 2; i < n; ++i) {
        const std::string& s = TableSheetList.texts[static_cast<size_t>(i)];
        texts.push_back(ParGet(s, "ts_name"));
        keys.push_back(kKey + ParGet(s, "ts_id"));
        icons.emplace_back(kPlainIcon);
    }
    const std::string key = suSelectFromList(texts, keys, icons, static_cast<int32_t>(texts.size()), false,
                                             kKey + std::to_string(ccValLng(value)), txtGet(853, 0), label);
    return std::to_string(suKeyNumber(key));
}

// Kind 161: a rule set on the properties dialog's rule-set page.
std::string ruleSet(const std::string& value) {
    RuleSet set;
    set.formId = -1;
    if (!value.empty()) {
        if (std::optional<RuleSet> read = frRuleSetFromText(value)) set = std::move(*read);
    }
    suEditRuleSet(set);
    return frRuleSetToText(set);
}

}  // namespace

std::string tfPickParamValue(int16_t kind, const std::string& value, const std::string& choices,
                             std::string& context, std::string& label) {
    const int32_t id = ccValLng(value);
    switch (kind) {
    case 1: return suInputBox(txtGet(499, 0), value);
    case 110: return suInputBox(txtGet(499, 0), value, false, kAllFiles);
    case 111: return suInputBox(txtGet(499, 0), value, false, suDbFileFilter());
    case 112: {
        // The dialog speaks the system's names; the value is the database's
        // text, which refuses letters its code page lacks.
        const std::string path = suSaveFileDialog(kAllFiles, {}, codecToQString(value).toStdString(), true);
        if (path == "cancel") return value;
        const QString chosen = QString::fromStdString(path);
        if (const QString unfit = codecUnfit(chosen); !unfit.isEmpty()) {
            stTellUnfit(unfit);
            return value;
        }
        return codecFromQString(chosen);
    }
    case 95: return exportStylePart(value, context);
    case 101: return suSelectFolderOrVariable(value);
    case 102: return suSelectRecords(id, RecordNow, -1, {}, 0, false, false, {}, {});
    case 103: {
        const int32_t formId = suPickForm(id, {}, label);
        return listCancelled() ? value : std::to_string(formId);
    }
    case 104: return std::to_string(suPickQuery(id, {}, label, -1, false));
    case 105: return suPickExportTemplate(value, {}, label, false);
    case 106:
    case 107: return tfHooks().pickPreset(kind, value);
    case 108:
    case 113:
    case 114:
    case 121:
    case 123:
    case 132:
    case 133:
    case 143: return fieldReference(kind, value, label);
    case 109: {
        int32_t form = wholeNumberForm(context);
        if (form == 0) form = fieldRefForm(context);
        return mathFormula(value, form);
    }
    case 119: return mathFormula(value, 0);
    case 115:
    case 135: {
        int32_t form = fieldRefForm(context);
        if (form == 0) form = wholeNumberForm(context);
        return suEditTextFormula(value, form, {});
    }
    case 117:
    case 118: return suEditTextFormula(value, -1, {});
    case 116: return formAndFormula(value, label);
    case 120:
    case 125:
    case 126: return recordSet(kind, value, label);
    case 122:
    case 124: return inputRecord(kind, value, context);
    case 130: return sortText(value, label);
    case 131: return tableSheet(value);
    case 140: return std::to_string(suPickReport(id, {}, label));
    case 141: return sheetId(value, label);
    case 150: return suInputTextFormula(value);
    case 152: {
        const int32_t chosen = suPickUserFunction(id, {});
        return chosen > 0 ? std::to_string(chosen) : value;
    }
    case 160: return suEditFileSet(value);
    case 161: return ruleSet(value);
    case 165: {
        ParserService* parsers = parserService();
        const int32_t chosen = parsers ? parsers->psChoose(-1, id, {}) : 0;
        return chosen > 0 ? std::to_string(chosen) : value;
    }
    case 170: return tfHooks().pickMailFolder(value);
    case 200: return suPickStarListItem(choices, value, {}, label);
    default: return {};
    }
}
