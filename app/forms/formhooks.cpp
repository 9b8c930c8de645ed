// The form runtime's upward hooks (see formhooks.h).
#include "forms/formhooks.h"

#include "ui/richtextbox.h"

namespace {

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
    return h;
}

FormHooks gHooks = defaults();

}  // namespace

FormHooks& formHooks() { return gHooks; }
void formHooksReset() { gHooks = defaults(); }
