// The shared dialogs in the actions that ask the user (see actdialogs.h).
#include "actdialogs.h"

#include "actions/dispatcher.h"
#include "actions/queryaction.h"
#include "actions/varactions.h"
#include "choosers.h"
#include "datepick.h"
#include "dlgutil.h"
#include "filedialogs.h"
#include "inputrecord.h"
#include "listdlg.h"
#include "pickers.h"
#include "selectfield.h"
#include "sheetcols.h"

namespace {

// Adapts the shared record choosers to the callbacks of the record variable actions. The lambdas
// fix the dialog's remaining arguments, start with no default record, offer a new record and
// capture nothing, so the struct can be built anew for each action call.
VarRecordChoosers recordChoosers() {
    VarRecordChoosers c;
    c.selectOne = [](const RecordRec& record, int32_t formFilter, int32_t folderId, const std::string& settings) {
        // Multi is false here, so the answer is a single decimal id, with "0" when there is no
        // record.
        return suSelectRecords(0, record, formFilter, std::string(), folderId, false, true, settings, std::string());
    };
    c.inputRecords = [](const RecordRec& record, int32_t formFilter, int32_t folderId, const std::string& settings,
                        const std::string& records) {
        // Here inputrec_one_only in settings decides whether several records may be chosen, and no
        // record comes back as empty text rather than "0".
        return suInputRecords(record, formFilter, std::string(), folderId, true, settings, records);
    };
    c.pickFromRecords = suPickFromRecords;
    return c;
}

}  // namespace

int32_t dlgChooseFromList(const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                          const std::vector<std::string>& icons, const std::string& currentKey,
                          const std::string& caption, const std::string& label) {
    std::vector<std::string> keyList = keys;
    // The size of texts sets the count, so keys and icons must run parallel to it. A chosen key
    // ffff12 comes back as 12.
    return suKeyNumber(suSelectFromList(texts, keyList, icons, static_cast<int32_t>(texts.size()), false, currentKey,
                                        caption, label));
}

bool dlgPickDate(int& year, int& month, int& day) {
    // suPickDate takes day, month, year, the reverse of this function's parameters; swapping them
    // would still compile.
    const PickedDate picked = suPickDate(day, month, year);
    if (PickerCancelFlag) return false;
    year = picked.year;
    month = picked.month;
    day = picked.day;
    return true;
}

bool dlgEditListText(std::string& text, const std::string& label) {
    // The cancel tag is set first: only the dialog's OK clears it.
    SelectFieldForm& form = suSelectFieldForm();
    form.CancelButt.Tag = "1";
    const std::string edited = suEditListText(text, label);
    // The tag alone decides, not the text: a list edited down to nothing still counts as confirmed
    // and empties text.
    if (form.CancelButt.Tag == "1") return false;
    text = edited;
    return true;
}

// Each handler passes its dialog to the action as a callback, so the action code decides if and
// when a window opens.
void dlgInstallActionDialogs() {
    // Every form's queries, those kept off the menus left out; a cancel
    // gives back the current id, -1.
    bbRegisterAction("report", [](ActionCall& call) {
        bbReportQueryAction(call, [] { return suPickQuery(-1, "", "", -1, true); });
    });
    bbRegisterAction("var_openfile", [](ActionCall& call) {
        bbVarOpenFileAction(call, [](const std::string& filter, const std::string& title) {
            return suOpenFileDialog(filter, title, false, std::string());
        });
    });
    bbRegisterAction("var_form", [](ActionCall& call) { bbVarFormAction(call, suInputRecordFromVariables); });
    bbRegisterAction("var_user", [](ActionCall& call) { bbVarUserAction(call, dlgEditListText); });
    bbRegisterAction("var_input_rset", [](ActionCall& call) { bbVarInputRsetAction(call, recordChoosers()); });
    bbRegisterAction("var_rset_input", [](ActionCall& call) { bbVarRsetInputAction(call, recordChoosers()); });
    bbRegisterAction("var_rset_inputx", [](ActionCall& call) { bbVarRsetInputXAction(call, recordChoosers()); });
}
