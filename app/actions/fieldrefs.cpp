// Field references, combo value lists and the list chooser.
#include "fieldrefs.h"

#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dispatcher.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"

// Edits the value list kept in a combo element's properties and lets the user pick one value from
// a list text. Both jobs leave their windows to callbacks of the caller, so the code here only
// prepares texts and interprets answers. An edit finds the element, picks the property key by the
// combo type, stores the confirmed text and then refreshes the control. A choice splits the list
// into parallel values and shown texts, so the position the user picks leads back to the value.
void bbEditComboList(int32_t formIndex, int32_t elementId, RecordRec& record, ActionHost* host,
                     const ComboListSteps& steps) {
    if (formIndex < 0 || formIndex >= static_cast<int32_t>(FormsTable.size())) return;
    FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    const int16_t index = frElIndex(elementId, form);
    if (index < 0) return;
    bool cancelled = true;
    {
        std::string& props = form.elements[static_cast<size_t>(index)].props;
        const int32_t type = ParGetNum(props, "combo_type");
        if (type == 0 || type == 1) {
            std::string key = "liststr";
            std::string label = txtGet(2650, 1);
            if (type == 1) {
                const std::string value = adGetData(record, ParGetNum(props, "base_on"));
                // With the value "DE" in the base field the key becomes "liststr_DE", so each base
                // value has its own list.
                key += "_" + value;
                label = txtGet(5490, 0) + " " + value;
            }
            // The dialog works on a copy, so a cancelled edit leaves the stored list untouched.
            std::string text = ParGet(props, key);
            if (steps.editListText(text, label)) {
                // The dialog may have changed the forms table: look the element up again.
                FormRec& again = FormsTable[static_cast<size_t>(formIndex)];
                const int16_t at = frElIndex(elementId, again);
                if (at >= 0) ParSet(again.elements[static_cast<size_t>(at)].props, key, text);
                cancelled = false;
            }
        } else if (type == 2) {
            // There is no text to edit here, but the control is still rebuilt.
            cancelled = false;
        }
    }
    if (!cancelled) steps.rebuild(host, record, formIndex, index);
    steps.show(host, record, formIndex, index);
}

void bbEditNamedComboList(ActionCall& call, const ComboListSteps& steps) {
    if (call.formIndex < 0) return;
    bbEditComboList(call.formIndex, suFieldIdByName(call.formIndex, call.p[1]), call.record, call.host, steps);
}

std::string bbChooseFromList(const std::string& prompt, const std::string& list, std::string_view mode,
                             const ListPopup& popup, const ListChooser& choose) {
    if (list.empty()) return {};
    std::vector<std::string> items = txtSplit(list, "\r\n");
    // Cut before the split into values and texts, so both keep the same length; at most 1025 items
    // remain.
    if (items.size() > static_cast<size_t>(kMaxChoiceIndex) + 1) items.resize(static_cast<size_t>(kMaxChoiceIndex) + 1);
    std::vector<std::string> values, texts;
    for (const std::string& item : items) {
        const size_t arrow = item.find("->");
        if (arrow == std::string::npos) {
            values.push_back(item);
            texts.push_back(item);
            continue;
        }
        values.push_back(item.substr(0, arrow));
        const std::string rest = item.substr(arrow + 2);
        // "3->Red->x" gives the value "3" and the text "Red"; without a second arrow the whole
        // rest is the text.
        texts.push_back(rest.substr(0, rest.find("->")));
    }
    if (mode.substr(0, 3) == "pop") {
        const int32_t chosen = popup(texts);
        if (chosen >= 0 && chosen < static_cast<int32_t>(values.size())) return values[static_cast<size_t>(chosen)];
        return {};
    }
    std::vector<std::string> keys, icons;
    for (size_t i = 0; i < texts.size(); ++i) {
        // Keys count from 1, so the chooser's 0 stays free to mean cancelled; number 1 is
        // values[0].
        keys.push_back("ffff" + std::to_string(i + 1));
        icons.push_back("dbnext");
    }
    std::string caption = prompt, label;
    const size_t crlf = prompt.find("\r\n");
    if (crlf != std::string::npos) {
        caption = prompt.substr(0, crlf);
        const std::string rest = prompt.substr(crlf + 2);
        // A third line of the prompt is dropped.
        label = rest.substr(0, rest.find("\r\n"));
    }
    const int32_t number = choose(texts, keys, icons, "-1", caption, label);
    if (number > 0 && number <= static_cast<int32_t>(values.size())) return values[static_cast<size_t>(number - 1)];
    return {};
}
