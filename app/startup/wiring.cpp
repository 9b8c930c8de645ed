// The program's wiring check (see wiring.h).
#include "startup/wiring.h"

#include <QtGlobal>

#include <functional>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/specialactions.h"
#include "persist/dbopen.h"

namespace {

// Whether a slot holds a routine other than its default: filled, and not
// the default's own routine (each registration is a routine of its own
// type, so the types tell them apart).
template <class F>
bool filledOver(const std::function<F>& now, const std::function<F>& initial) {
    if (!now) return false;
    return !initial || now.target_type() != initial.target_type();
}

// The defaults of a hook struct, taken by resetting it; the hooks in use are
// put back.
template <class Hooks>
Hooks defaultsOf(Hooks& (*hooks)(), void (*reset)()) {
    const Hooks now = hooks();
    reset();
    Hooks initial = hooks();
    hooks() = now;
    return initial;
}

class SlotCheck {
public:
    explicit SlotCheck(std::vector<std::string>& faults) : faults_(faults) {}
    template <class F>
    void need(const char* name, const std::function<F>& now, const std::function<F>& initial) {
        if (!filledOver(now, initial)) faults_.push_back(std::string("hook ") + name + " is not filled");
    }

private:
    std::vector<std::string>& faults_;
};

#define WIRING_NEED(check, hooks, initial, accessor, slot) \
    check.need(accessor "()." #slot, hooks.slot, initial.slot)

void checkActionKeys(std::vector<std::string>& faults) {
    for (const ActionDef& def : ActionCatalog) {
        // The For-Each sources are no actions; "script" the dispatcher runs
        // itself.
        if (def.group == "for" || def.key == "script") continue;
        if (!bbActionHandler(def.key)) faults.push_back("action \"" + def.key + "\" has no handler");
    }
    for (const std::string& key : bbActionsRegisteredTwice())
        faults.push_back("action \"" + key + "\" is registered twice");
    // The operations of "special" that a library above the engine serves.
    for (const char* operation : {"change_field_list"})
        if (!bbSpecialOperationRegistered(operation))
            faults.push_back(std::string("special operation \"") + operation + "\" has no handler");
}

void checkEngineHooks(SlotCheck& check) {
    const ActionHooks& a = actionHooks();
    const ActionHooks a0 = defaultsOf(&actionHooks, &actionHooksReset);
    WIRING_NEED(check, a, a0, "actionHooks", debuggerAnswer);
    WIRING_NEED(check, a, a0, "actionHooks", currentScriptLine);
    WIRING_NEED(check, a, a0, "actionHooks", recordNow);
    WIRING_NEED(check, a, a0, "actionHooks", mainWindowHandle);
    WIRING_NEED(check, a, a0, "actionHooks", currentHostHandle);
    WIRING_NEED(check, a, a0, "actionHooks", mainHost);
    WIRING_NEED(check, a, a0, "actionHooks", hostOf);
    WIRING_NEED(check, a, a0, "actionHooks", commandLine);
    WIRING_NEED(check, a, a0, "actionHooks", beep);
    WIRING_NEED(check, a, a0, "actionHooks", askServer);
    WIRING_NEED(check, a, a0, "actionHooks", focusedGridSelection);
    WIRING_NEED(check, a, a0, "actionHooks", resultListIds);
    WIRING_NEED(check, a, a0, "actionHooks", relGridSelection);
    WIRING_NEED(check, a, a0, "actionHooks", askRecordChange);
    WIRING_NEED(check, a, a0, "actionHooks", flushFieldChanges);
    WIRING_NEED(check, a, a0, "actionHooks", openDocument);
    WIRING_NEED(check, a, a0, "actionHooks", saveFileDialog);
}

void checkStartHooks(SlotCheck& check) {
    const OpenHooks& h = openHooks();
    const OpenHooks h0 = defaultsOf(&openHooks, &openHooksReset);
    WIRING_NEED(check, h, h0, "openHooks", hideWelcome);
}

#undef WIRING_NEED

}  // namespace

std::vector<std::string> suWiringFaults() {
    std::vector<std::string> faults;
    checkActionKeys(faults);
    SlotCheck check(faults);
    checkEngineHooks(check);
    checkStartHooks(check);
    return faults;
}

void suReportWiring() {
    for (const std::string& fault : suWiringFaults()) qCritical("Wiring: %s", fault.c_str());
}
