// The element menus' hooks and their defaults (see elmenuhooks.h).
#include "forms/elmenuhooks.h"

#include "dialogs/choosers.h"
#include "dialogs/filedialogs.h"
#include "dialogs/pickers.h"
#include "dialogs/recwindows.h"
#include "forms/elmenus.h"
#include "forms/imageels.h"

namespace {

// Builds the set of routines that element commands call for dialogs and grid work, and keeps it in
// one shared object. Chooser, record window, file and image entries pass on to the program's own
// functions with fixed arguments, while the rest do nothing or report that nothing was done.
// Callers fetch the object through elementMenuHooks(), and installers such as the column menu's
// replace single entries in it, so a reset also drops what they registered.
ElementMenuHooks elMenuHookDefaults() {
    ElementMenuHooks h;
    h.chooseRecord = [](int32_t selected, const RecordRec& record, int32_t formId, int32_t folderId,
                        const std::string& settings, bool& cancelled) {
        std::string answer = suSelectRecords(selected, record, formId, "", folderId, false, true, settings, "");
        // The answer alone does not show a cancel, so the shared tag is read right after the
        // dialog, before another chooser can change it.
        cancelled = SelectRootCancelTag == "1";
        return answer;
    };
    h.inputRecords = [](const RecordRec& record, int32_t formId, int32_t folderId, const std::string& settings) {
        return suInputRecords(record, formId, "", folderId, true, settings, "");
    };
    h.selectFolder = [](int32_t currentId, const std::string& settings, bool& cancelled) {
        int32_t id = suSelectFolder(currentId, "", true, false, settings);
        cancelled = SelectRootCancelTag == "1";
        return id;
    };
    h.editRecords = [](HostForm* host, const std::vector<int32_t>& ids, int32_t startId) {
        std::string size;
        suEditRecords(host, ids, static_cast<int32_t>(ids.size()), startId, size);
    };
    h.pickRecords = [](const std::vector<int32_t>& ids, const std::string& caption) {
        return suPickFromRecords(ids, caption, false);
    };
    h.openFile = [](const std::string& filter) { return suOpenFileDialog(filter, "", false, ""); };
    h.saveFile = [](const std::string& filter, const std::string& title, const std::string& name) {
        return suSaveFileDialog(filter, title, name, false);
    };
    h.columnMenuStates = [](ElementMenus& menus, int32_t) {
        menus.mnuCombo.Item(8).setVisible(false);
        menus.mnuCombo.Item(9).setVisible(false);
    };
    h.columnCommand = [](int, int32_t) {};
    h.imageCommand = [](int controlIndex, HostForm& host, RecordRec& record, const std::string& position) {
        elImageCommand(controlIndex, host, record, position);
    };
    h.deleteRecords = [](FolderRec&, const std::vector<int32_t>&) { return false; };
    // Reporting a cancel along with the unchanged value lets the caller keep its text.
    h.editRichText = [](const std::string& value, const std::string&, bool& cancelled) {
        cancelled = true;
        return value;
    };
    h.showTotals = [](const std::string&) {};
    return h;
}

}  // namespace

ElementMenuHooks& elementMenuHooks() {
    // Built on first use, so registration at start-up does not depend on the order in which
    // globals are initialised.
    static ElementMenuHooks hooks = elMenuHookDefaults();
    return hooks;
}

// Assigns into the same object, so references obtained earlier stay valid and see the defaults.
void elementMenuHooksReset() { elementMenuHooks() = elMenuHookDefaults(); }
