// The form runtime's upward hooks (see formhooks.h).
#include "forms/formhooks.h"

#include <QApplication>

#include "ui/picbox.h"
#include "ui/richtextbox.h"

namespace {

// Supplies the table of replaceable routines through which the form runtime calls the layers above
// it. defaults() fills each member, because calling an empty std::function throws
// std::bad_function_call; a new member of FormHooks therefore needs a default here too. Layers
// overwrite single members through formHooks().
FormHooks defaults() {
    FormHooks h;
    h.drawFormsSwitch = [](HostForm&, const RecordRec&, bool) {};
    h.pageTabVisible = [](HostForm&, int16_t) { return true; };
    h.statusTick = [] {};
    h.arrangeMain = [](int16_t) {};
    h.rtfPlaceBar = [](HostForm&) {};
    h.rtfResetBox = [](RichTextBox& box) { box.SetText(""); };
    h.edDrawGrid = [](HostForm&) {};
    h.edPlaceHandles = [](HostForm&) {};
    h.edSelectedElement = [](HostForm&) -> int16_t { return -1; };
    h.edDropSelection = [](HostForm&) {};
    h.edSelectFormNode = [](HostForm&, const std::string&) {};
    h.edTabOrderClear = [](HostForm&) {};
    h.edTabOrderAdd = [](HostForm&, const std::string&, int32_t) {};
    h.edSelectPageEntry = [](HostForm&, int32_t) {};
    h.runActionLine = [](const std::string&, RecordRec&, HostForm&) {};
    h.elCheckMask = [](HostForm&, int32_t, int16_t, int) {};
    h.elFillMRGrid = [](HostForm&, const RecordRec&, int16_t, int) {};
    h.elTextCommit = [](HostForm&, RecordRec&, int32_t, int) {};
    h.elMultiTextLostFocus = [](HostForm&, RecordRec&, int32_t, int) {};
    h.elComboCommit = [](HostForm&, RecordRec&, int32_t, int) {};
    h.rtfBarBox = []() -> RichTextBox* { return nullptr; };
    h.rtfEnableBar = [](bool) {};
    h.elOnSel = [](HostForm&, RecordRec&) {};
    h.setRoot = [](int32_t, int32_t, int16_t) {};
    h.refreshRoot = [] {};
    h.gridShowRecordRow = [](int32_t) {};
    h.gridRefreshRows = [] {};
    h.gridCurrentRecordId = []() -> int32_t { return 0; };
    h.gridRowOfRecord = [](int32_t) -> int32_t { return -1; };
    h.onlyOneRecSelected = [](int16_t) {};
    h.updateRecordCount = [] {};
    h.drawRecLinks = [](HostForm&, const RecordRec&) {};
    h.recordTitleById = [](int32_t) { return std::string(); };
    h.linksStripMouse = [](double, double, int16_t) {};
    // Stands in for the real painter without drawing the title; the Tag keeps it readable from the
    // box. The back colour is set before Cls so that the clearing uses it.
    h.paintStrip = [](PicBox& box, int32_t, int32_t, int32_t back, const std::string& title, const std::string&,
                      int16_t, const std::string&, int32_t, int32_t) {
        box.SetBackColor(back);
        box.Cls();
        box.Tag = title;
    };
    h.comboEditItems = [](int32_t, int32_t, RecordRec&, HostForm&) {};
    // Handing the formula back makes the call look like an edit that changed nothing.
    h.editCalcCode = [](const std::string& formula, int32_t, int32_t) { return formula; };
    h.resetCalcErrors = [] {};
    h.setStatusIcon = [](int) {};
    h.beep = [] { QApplication::beep(); };
    h.showStatusText = [](const std::string&) {};
    h.attachFormsSwitch = [](HostForm&) {};
    h.formsSwitchMouse = [](HostForm&, RecordRec&, int, int, bool) {};
    return h;
}

// Built during static initialisation, whose order between source files is not fixed, so hooks must
// not be registered from another file's global initialiser.
FormHooks gHooks = defaults();

}  // namespace

FormHooks& formHooks() { return gHooks; }
// Replaces the whole table, so earlier registrations are lost and have to be made again. Do not
// call it from inside a hook, as it destroys the function that is running.
void formHooksReset() { gHooks = defaults(); }
