// The record grids' event hooks and their defaults.
#include "sheets/gridhooks.h"

#include <QApplication>

#include "records/recaccess.h"
#include "records/recevents.h"
#include "records/services.h"

namespace {

// Gives each hook a callable, so callers can invoke one without testing it first. A hook left
// unset here would be an empty std::function, and calling that throws std::bad_function_call.
GridEventHooks defaultGridEventHooks() {
    GridEventHooks h;
    h.setRecord = [](int32_t&, int16_t, int16_t, int16_t) -> int16_t { return -1; };
    h.onAdd = [](int16_t formIndex, const std::string& addType) { return frOnAdd(formIndex, addType); };
    h.elementCommand = [](HostForm*, Grid&, int16_t, int32_t, int32_t, int32_t) {};
    h.hasRight = [](int32_t) { return false; };
    h.deleteSelectedRecords = [] {};
    h.onlyOneRecSelected = [] {};
    h.busy = [] {
        RecordViewsService* views = recordViewsService();
        // The service is looked up on each call, not when the hook is made, so one registered
        // later is still found.
        return views != nullptr && views->busy();
    };
    h.listOnly = [] {
        RecordViewsService* views = recordViewsService();
        return views != nullptr && views->mainListOnly();
    };
    h.beep = [] { QApplication::beep(); };
    h.canEditElement = [](const RecordRec& record, int32_t, int16_t) { return adCanEditRecord(record, -1); };
    return h;
}

GridEventHooks gGridEventHooks = defaultGridEventHooks();

}  // namespace

GridEventHooks& gridEventHooks() { return gGridEventHooks; }
// Assigns over the same object, so references obtained earlier from gridEventHooks() stay valid
// and see the defaults again.
void gridEventHooksReset() { gGridEventHooks = defaultGridEventHooks(); }
