// The pickers on the list dialog, the list-text editor and the sort keys.
#include "dialogs/pickers.h"

#include <algorithm>

#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/dlgutil.h"
#include "dialogs/editors.h"
#include "dialogs/launchers.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/services.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// Builds lists of choices from the loaded tables or from delimited texts, shows them in the list
// dialog and turns the chosen key back into an id, position or text. The pickers fill a Choices
// object, preselect the key made from the caller's current value and strip the four-character
// prefix from the answer. The list-text editor drives the list dialog's window directly, and the
// sort-key editor passes its request to dialogTargets(). Cancel state is shared, in the list
// dialog's CancelButt.Tag or in LastDialogCancel, so it has to be read before another dialog
// changes it.
const std::string kKey = "ffff";
const std::string kIcon = "dbnext";

// The three choice arrays, filled one item at a time.
struct Choices {
    // Parallel arrays: one index names the same entry in all three. They may be longer than the
    // entries added, so count, not their size, says how many are real.
    std::vector<std::string> keys, texts, icons;
    int32_t count = 0;
    // n is only a starting size; add() enlarges the arrays when the next entry would not fit, so a
    // low estimate does no harm.
    explicit Choices(int32_t n) { suPrepareChoiceArrays(keys, texts, icons, n, false); }
    void add(const std::string& key, const std::string& text, const std::string& icon = kIcon) {
        if (count >= static_cast<int32_t>(keys.size())) suPrepareChoiceArrays(keys, texts, icons, count + 5, true);
        keys[static_cast<size_t>(count)] = key;
        texts[static_cast<size_t>(count)] = text;
        icons[static_cast<size_t>(count)] = icon;
        ++count;
    }
    std::string select(bool multi, const std::string& current, const std::string& caption,
                       const std::string& label) {
        return suSelectFromList(texts, keys, icons, count, multi, current, caption, label);
    }
};

// Returns a reference to either caption or buffer, never to a temporary. The buffer must therefore
// outlive the use of the result, which is why callers declare it as a local before the select
// call.
const std::string& orDefault(const std::string& caption, int16_t id, int16_t line, std::string& buffer) {
    if (!caption.empty()) return caption;
    buffer = txtGet(id, line);
    return buffer;
}

std::string lower(const std::string& s) { return cp::toLower(codecCodePage(), s); }

// Only an index above 0 counts as a found form; otherwise the icon is empty.
std::string formIcon(int32_t formId) {
    const int32_t index = frFormIndex(formId);
    return index > 0 ? FormsTable[static_cast<size_t>(index)].icon : std::string();
}

// Repeat guard of suPickExportTemplate: one repeat per request.
bool exportTemplateRepeat = false;

}  // namespace

int32_t suPickQuery(int32_t currentId, const std::string& caption, const std::string& label,
                    int32_t formId, bool skipNoMenu) {
    DialogTargets& t = dialogTargets();
    // While ReportForm is shown the list is used even when the label is "edit".
    const bool useList = t.windowShown("ReportForm") ||
                         (label != "edit" && !t.windowShown("CodeForm") && !t.windowShown("SelectActForm") &&
                          !t.windowShown("OptionsForm"));
    if (!useList) return suOpenQueryEditor(currentId, true, caption, formId);
    Choices c(std::max<int32_t>(Head.queryCount, 0));
    // The stored count and the vector's real length may differ, so the loop stops at the smaller
    // one. The other table pickers do the same.
    const int32_t n = std::min<int32_t>(Head.queryCount, static_cast<int32_t>(Head.queries.size()));
    for (int32_t i = 0; i < n; ++i) {
        const QueryRec& q = Head.queries[static_cast<size_t>(i)];
        if (formId != -1 && q.formId != formId) continue;
        if (skipNoMenu && ParGetNum(q.props, "nomenu") != 0) continue;
        c.add(kKey + std::to_string(q.id), q.name);
    }
    // With nothing to offer, the list is not opened and the caller's id comes back unchanged. For
    // form -1, or a form not found, the message gets an empty name.
    if (c.count == 0) {
        const int32_t index = formId == -1 ? -1 : frFormIndex(formId);
        const std::string name = index > 0 ? FormsTable[static_cast<size_t>(index)].name : std::string();
        suMsgBox(glMsgArg(txtGet(1231, 0), name), vbExclamation);
        return currentId;
    }
    std::string buffer;
    // The id makes a round trip through the key: 12 is preselected as "ffff12", and an answer of
    // "ffff12" becomes 12 again.
    return suKeyNumber(c.select(false, kKey + std::to_string(currentId), orDefault(caption, 1230, 0, buffer), label));
}

std::string suPickStarListItem(const std::string& list, const std::string& current,
                               const std::string& caption, const std::string& label) {
    const std::vector<std::string> items = txtSplit(list, "*");
    Choices c(static_cast<int32_t>(items.size()) + 1);
    // From "abc: Name" the key is "ffffabc" and the text shown is "Name", taken from the sixth
    // character on. The size test keeps substr from throwing on a shorter item, which is listed
    // with an empty text.
    for (const std::string& item : items)
        c.add(kKey + item.substr(0, 3), item.size() > 5 ? item.substr(5) : std::string());
    std::string buffer;
    const std::string answer =
        c.select(false, kKey + current.substr(0, 3), orDefault(caption, 1355, 3, buffer), label);
    // Dropping the prefix turns "ffffabc" into "abc". The first item with that code is returned
    // whole, code and text together, so of two items sharing a code the later can never be the
    // result.
    const std::string code = answer.size() > 4 ? answer.substr(4) : std::string();
    for (const std::string& item : items)
        if (item.substr(0, 3) == code) return item;
    return current;
}

std::string suPickFromRecords(const std::vector<int32_t>& ids, const std::string& caption, bool single) {
    Choices c(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) {
        // Records the user may not read are dropped before loading, so their titles do not appear
        // and the list can be shorter than ids.
        if (!neIsRecordReadable(id)) continue;
        RecordRec record;
        neLoadAdRec(id, record, false, false);
        c.add(kKey + std::to_string(id), viewsRecordTitle(record));
    }
    std::string buffer;
    const std::string answer = c.select(!single, "", orDefault(caption, 1809, 0, buffer), "");
    if (single) return std::to_string(suKeyNumber(answer));
    std::string out;
    // A multiple choice arrives as one key a line: "ffff12\r\nffff15" becomes "12 15". The prefix
    // is compared in lower case, so "FFFF12" is cut as well, and a line without the prefix is kept
    // as it is.
    for (const std::string& line : txtSplit(answer, "\r\n")) {
        if (line.empty()) continue;
        if (!out.empty()) out += ' ';
        out += lower(line.substr(0, 4)) == kKey ? line.substr(4) : line;
    }
    return out;
}

std::string suPickExportTemplate(const std::string& currentKey, const std::string& caption,
                                 const std::string& label, bool noCreate) {
    Choices c(5);
    // Forms start at index 1 of FormsTable, so the highest usable index is its size less one.
    const int32_t forms = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t f = 1; f <= forms; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        const int32_t n = std::min<int32_t>(form.templateCount, static_cast<int32_t>(form.templates.size()));
        for (int32_t i = 0; i < n; ++i) {
            const TextOutTemplate& tpl = form.templates[static_cast<size_t>(i)];
            c.add(kKey + neTextOutKey(form.id, tpl.number), tpl.name, form.icon);
        }
    }
    if (c.count > 0) {
        // Every way out of this function leaves the repeat guard false, so the next request starts
        // afresh.
        exportTemplateRepeat = false;
        std::string buffer;
        const std::string answer = c.select(false, kKey + currentKey, orDefault(caption, 1758, 0, buffer), label);
        return answer.size() > 4 ? answer.substr(4) : std::string();
    }
    if (noCreate) {
        exportTemplateRepeat = false;
        suMsgBox(txtGet(1845, 0), vbExclamation);
        return {};
    }
    // Reached only in the repeated call, when the editor has closed and there is still no
    // template. Returning an empty text here ends the request; without the guard the editor would
    // open again and again.
    if (exportTemplateRepeat) {
        exportTemplateRepeat = false;
        return {};
    }
    // The editor is opened first, then the function calls itself to collect the templates anew, so
    // one just made is offered in the list.
    suOpenTextOutEditor(-1, 0, 0);
    exportTemplateRepeat = true;
    const std::string result = suPickExportTemplate(currentKey, caption, label, false);
    exportTemplateRepeat = false;
    return result;
}

std::string suPickTimer(const std::string& currentId, const std::string& caption) {
    Choices c(TimerList.count);
    const int32_t n = std::min<int32_t>(TimerList.count, static_cast<int32_t>(TimerList.items.size()));
    for (int32_t i = 0; i < n; ++i) {
        const TimerDef& timer = TimerList.items[static_cast<size_t>(i)];
        c.add(kKey + std::to_string(timer.id), timer.name, "timer");
    }
    std::string buffer;
    return std::to_string(suKeyNumber(c.select(false, kKey + currentId, orDefault(caption, 2171, 0, buffer), "")));
}

int16_t suPickExportStylePart(int16_t style, int16_t currentPart, const std::string& caption) {
    const std::vector<std::string> parts = dialogTargets().exportStyleParts(style);
    Choices c(static_cast<int32_t>(parts.size()));
    // The key is the part's position from 0, so the answer converts directly to the position
    // returned.
    for (size_t i = 0; i < parts.size(); ++i) c.add(kKey + std::to_string(i), parts[i]);
    std::string buffer;
    return static_cast<int16_t>(
        suKeyNumber(c.select(false, kKey + std::to_string(currentPart), orDefault(caption, 1772, 0, buffer), "")));
}

int32_t suPickReport(int32_t currentId, const std::string& caption, const std::string& label) {
    Choices c(ReportTemplateList.count);
    const int32_t n = std::min<int32_t>(ReportTemplateList.count, static_cast<int32_t>(ReportTemplateList.items.size()));
    for (int32_t i = 0; i < n; ++i) {
        const ReportTemplate& report = ReportTemplateList.items[static_cast<size_t>(i)];
        // The form id is read from the report's properties just for the icon; a report whose form
        // is not found is still listed, with an empty icon.
        c.add(kKey + std::to_string(report.id), report.name, formIcon(ParGetNum(report.props, "formid")));
    }
    std::string buffer;
    return suKeyNumber(c.select(false, kKey + std::to_string(currentId), orDefault(caption, 347, 2, buffer), label));
}

std::string suPickFromSemicolonList(const std::string& list, const std::string& current,
                                    const std::string& caption, const std::string& label,
                                    bool wantPosition) {
    // An empty list offers nothing (the list service's 513/0).
    const std::vector<std::string> items = list.empty() ? std::vector<std::string>{} : txtSplit(list, ";");
    Choices c(static_cast<int32_t>(items.size()) - 1);
    size_t currentPos = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        c.add(kKey + std::to_string(i), items[i]);
        // No break, so the last match wins: with "Red;Blue;red" and current "RED" position 2 is
        // preselected. Without a match it stays 0, so a cancel then yields the first item, and
        // callers must check the cancel tag.
        if (lower(items[i]) == lower(current)) currentPos = i;
    }
    std::string buffer;
    const int32_t pos = suKeyNumber(
        c.select(false, kKey + std::to_string(currentPos), orDefault(caption, 499, 0, buffer), label));
    if (wantPosition) return std::to_string(pos);
    // The range test covers the empty list, where no position is valid and the result is an empty
    // text.
    return pos >= 0 && static_cast<size_t>(pos) < items.size() ? items[static_cast<size_t>(pos)] : std::string();
}

int32_t suPickForm(int32_t currentId, const std::string& caption, const std::string& label) {
    Choices c(Head.formCount);
    const int32_t forms = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t f = 1; f <= forms; ++f) {
        const FormRec& form = FormsTable[static_cast<size_t>(f)];
        if (form.hidden == 0) c.add(kKey + std::to_string(form.id), form.name, form.icon);
    }
    // Counted after hidden forms are left out, so three forms with two hidden also answer at once.
    // No dialog runs in that case, so the tag is cleared here; a "1" left by an earlier cancel
    // would make this answer look cancelled.
    if (c.count == 1) {
        suSelectFieldForm().CancelButt.Tag.clear();
        return suKeyNumber(c.keys[0]);
    }
    std::string buffer;
    return suKeyNumber(c.select(false, kKey + std::to_string(currentId), orDefault(caption, 1090, 1, buffer), label));
}

int32_t suPickAreaItem(int32_t currentId, int32_t areaIndex, const std::string& caption, bool valuesOnly) {
    Choices c(0);
    // An area index out of range adds no items and so ends in the same message as an empty area.
    if (areaIndex >= 0 && areaIndex < static_cast<int32_t>(ReportAreaList.items.size())) {
        const ReportArea& area = ReportAreaList.items[static_cast<size_t>(areaIndex)];
        const int32_t n = std::min<int32_t>(area.itemCount, static_cast<int32_t>(area.items.size()));
        for (int32_t i = 0; i < n; ++i) {
            const ReportItem& item = area.items[static_cast<size_t>(i)];
            if (valuesOnly && (item.kind < 1 || item.kind > 3)) continue;
            c.add(kKey + std::to_string(item.id), dialogTargets().reportItemTip(item));
        }
    }
    if (c.count == 0) {
        suMsgBox(txtGet(1653, valuesOnly ? 3 : 2), vbExclamation);
        // No list was shown, so the cancel tag is set by hand; the caller could not otherwise tell
        // this from choosing the current item again.
        suSelectFieldForm().CancelButt.Tag = "1";
        return currentId;
    }
    std::string buffer;
    return suKeyNumber(c.select(false, kKey + std::to_string(currentId), orDefault(caption, 1625, 0, buffer), ""));
}

std::string suEditListText(const std::string& text, const std::string& label) {
    SelectFieldForm& form = suSelectFieldForm();
    std::string caption = txtGet(499, 5);
    if (!caption.empty()) caption.pop_back();
    form.setWindowTitle(uiToWidget(caption));
    form.Label1.SetCaption(label);
    suPlaceBesideCodeEditor(form);
    // The mode tag and the text are put in place before actText gets its fresh text, since that
    // change is what triggers the window's set-up.
    form.actText.Tag = "text";
    form.ListText.setPlainText(uiToWidget(text));
    form.actText.SetText(dlgFreshTriggerText(form.actText.Text()));
    uiShowModal(form);
    if (form.CancelButt.Tag == "1") return text;
    return uiFromWidget(form.ListText.toPlainText());
}

std::string suEditSortKeys(std::string sortText, int32_t formId, bool noSystemFields) {
    // The form is resolved before the empty sort text is filled; in the other order the text would
    // become "-1".
    if (formId == -1) formId = dialogTargets().mainFormId();
    if (sortText.empty()) sortText = std::to_string(formId);
    const EditorAnswer answer = dialogTargets().sortKeys(SortKeysRequest{sortText, formId, noSystemFields});
    // The dialog's value is returned even after a cancel, so only LastDialogCancel tells the two
    // apart.
    LastDialogCancel = answer.cancelled ? "1" : "";
    return answer.value;
}
