// The action engine's dialog hooks served by the shared dialogs.
#include "actdialogs.h"

#include "actions/dialoghooks.h"
#include "datepick.h"
#include "choosers.h"
#include "dlgutil.h"
#include "filedialogs.h"
#include "listdlg.h"
#include "pickers.h"
#include "selectfield.h"
#include "sheetcols.h"

void dlgInstallActionDialogs() {
    ActionDialogHooks& h = actionDialogHooks();
    h.editListText = [](std::string& text, const std::string& label) {
        // The cancel tag is set first: only the dialog's OK clears it.
        SelectFieldForm& form = suSelectFieldForm();
        form.CancelButt.Tag = "1";
        const std::string edited = suEditListText(text, label);
        if (form.CancelButt.Tag == "1") return false;
        text = edited;
        return true;
    };
    h.selectFromList = [](const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                          const std::vector<std::string>& icons, const std::string& currentKey,
                          const std::string& caption, const std::string& label) {
        std::vector<std::string> keyList = keys;
        return suKeyNumber(suSelectFromList(texts, keyList, icons, static_cast<int32_t>(texts.size()), false,
                                            currentKey, caption, label));
    };
    h.pickDate = [](int& year, int& month, int& day) {
        const PickedDate picked = suPickDate(day, month, year);
        if (PickerCancelFlag) return false;
        year = picked.year;
        month = picked.month;
        day = picked.day;
        return true;
    };
    h.openFile = [](const std::string& filter, const std::string& title) {
        return suOpenFileDialog(filter, title, false, std::string());
    };
    h.selectOneRecord = [](const RecordRec& record, int32_t formFilter, int32_t folderId,
                           const std::string& settings) {
        return suSelectRecords(0, record, formFilter, std::string(), folderId, false, true, settings, std::string());
    };
    h.inputRecords = [](const RecordRec& record, int32_t formFilter, int32_t folderId, const std::string& settings,
                        const std::string& records) {
        return suInputRecords(record, formFilter, std::string(), folderId, true, settings, records);
    };
    h.pickFromRecords = [](const std::vector<int32_t>& ids, const std::string& caption, bool single) {
        return suPickFromRecords(ids, caption, single);
    };
}
