// The shared registry of element routines (see elroute.h).
#include "forms/elroute.h"

#include <exception>

#include "core/dblog.h"

std::map<std::string, ElementRoutine>& frElementRoutines() {
    static std::map<std::string, ElementRoutine> routines;
    return routines;
}

void frCallElementRoutine(const std::string& name, const ElementCall& call) {
    auto& routines = frElementRoutines();
    const auto it = routines.find(name);
    if (it == routines.end() || !it->second) return;
    const ElementRoutine& routine = it->second;
    frGuarded(name, [&] { routine(call); });
}

void frGuarded(const std::string& name, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& ex) {
        txtDbLog(name + " failed: " + ex.what(), "error");
    } catch (...) {
        txtDbLog(name + " failed", "error");
    }
}
