// The headless defaults of the windows the actions open.
#include "dialoghooks.h"

#include <QImageReader>

#include "core/codec.h"
#include "core/partext.h"
#include "core/paths.h"
#include "persist/filevalue.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "variables.h"

VarFrame ChooserVarFrame;

namespace {

ActionDialogHooks makeDefaults() {
    ActionDialogHooks h;
    h.editListText = [](std::string&, const std::string&) { return false; };
    h.selectFromList = [](const std::vector<std::string>&, const std::vector<std::string>&,
                          const std::vector<std::string>&, const std::string&, const std::string&,
                          const std::string&) { return int32_t{0}; };
    h.popupChoice = [](const std::vector<std::string>&) { return int32_t{-1}; };
    h.setInputTitle = [](const std::string&) {};
    h.pickDate = [](int&, int&, int&) { return false; };
    h.openFile = [](const std::string&, const std::string&) { return std::string("cancel"); };
    h.inputRecordFromVariables = [](int32_t, const std::string&, VarFrame&, const std::string&) {};
    h.selectOneRecord = [](const RecordRec&, int32_t, int32_t, const std::string&) { return std::string("0"); };
    h.inputRecords = [](const RecordRec&, int32_t, int32_t, const std::string&, const std::string&) {
        return std::string();
    };
    h.pickFromRecords = [](const std::vector<int32_t>&, const std::string&, bool single) {
        return single ? std::string("0") : std::string();
    };
    h.rebuildElement = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    h.showValues = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    h.focusElement = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    h.changeElement = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    h.refreshElementState = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    h.loadImage = [](ActionHost*, RecordRec& record, int32_t formIndex, int32_t elementIndex,
                     const std::string& path) {
        const auto& form = FormsTable[static_cast<size_t>(formIndex)];
        bbHeadlessLoadImage(record, form.elements[static_cast<size_t>(elementIndex)].id, path);
    };
    h.clearImage = [](ActionHost*, RecordRec& record, int32_t formIndex, int32_t elementIndex) {
        const auto& form = FormsTable[static_cast<size_t>(formIndex)];
        bbHeadlessClearImage(record, form.elements[static_cast<size_t>(elementIndex)].id);
    };
    h.spellCheckElement = [](RecordRec&, int32_t, int32_t) {};
    h.refreshRecLinks = [](ActionHost*, RecordRec&) {};
    h.fillRecMenus = [](ActionHost*, RecordRec&) {};
    h.drawRecLinks = [] {};
    // The pickers of "report" and "exportto": cancelled.
    h.pickQuery = [] { return int32_t{-1}; };
    h.pickExportTemplateGroup = [] { return int16_t{-1}; };
    h.showWizard = [](int16_t, const std::string&, const std::string&) { return false; };
    return h;
}

}  // namespace

ActionDialogHooks& actionDialogHooks() {
    static ActionDialogHooks hooks = makeDefaults();
    return hooks;
}

void actionDialogHooksReset() {
    actionDialogHooks() = makeDefaults();
}

void bbHeadlessLoadImage(RecordRec& record, int32_t elementId, const std::string& path) {
    const QString file = codecToQString(path);
    QImageReader reader(file);
    if (!reader.canRead()) {
        bbLogScriptError("Can't change image field - file '" + glFileName(path) + "' does not contain image.");
        return;
    }
    int32_t id = 0;
    if (!neStoreFile(1, file, id, false) || id <= 0) return;
    adSetData(record, elementId, neMakeFileValue(path, id));
}

void bbHeadlessClearImage(RecordRec& record, int32_t elementId) {
    int32_t id = ParGetNum(adGetData(record, elementId), "file_id");
    if (id > 0) neStoreFile(3, QString(), id, false);
    adSetData(record, elementId, std::string());
}
