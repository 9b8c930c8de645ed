// Registration of the input box and the clock, and the system clock.
#include "script/scriptui.h"

#include <QDateTime>

#include <chrono>

#include "script/vbdate.h"

namespace vbs {
namespace {

// Holds the input box and clock the interpreter uses, falling back to a system clock when none is
// registered.
class SystemClock final : public ScriptClock {
public:
    double now() override {
        const QDateTime t = QDateTime::currentDateTime();
        const QDate d = t.date();
        const QTime tm = t.time();
        // The time becomes a fraction of a day: noon is 43200000 ms, or 43200 s, which adds 0.5.
        return dateSerial(d.year(), d.month(), d.day()) +
               (tm.msecsSinceStartOfDay() / 1000.0) / 86400.0;
    }
    int64_t steadyMs() override {
        // Unlike the local time, this count does not jump when the system clock is changed.
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

ScriptUi* g_ui = nullptr;
ScriptClock* g_clock = nullptr;

}  // namespace

void setScriptUi(ScriptUi* ui) { g_ui = ui; }
ScriptUi* scriptUi() { return g_ui; }

void setScriptClock(ScriptClock* clock) { g_clock = clock; }

ScriptClock& scriptClock() {
    static SystemClock system;
    return g_clock ? *g_clock : system;
}

}  // namespace vbs
