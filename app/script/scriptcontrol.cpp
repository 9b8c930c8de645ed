// The script control over the interpreter.
#include "script/scriptcontrol.h"

#include "script/interp.h"
#include "script/scriptobject.h"

namespace vbs {

// Runs script text on an engine owned by the control and turns a thrown ScriptError into the error
// record and a false return.
ScriptControl::ScriptControl() : engine_(std::make_unique<Engine>()) {}
// Defaulted here because unique_ptr needs the complete Engine type to delete it.
ScriptControl::~ScriptControl() = default;

bool ScriptControl::AddObject(const std::string& name, std::shared_ptr<ScriptObject> object) {
    return engine_->addObject(name, std::move(object));
}

bool ScriptControl::ExecuteStatement(std::string_view text) {
    error_.Clear();
    // Copied at each run, so a setting the host changes takes effect from the next call.
    engine_->allowUI = AllowUI;
    engine_->useSafeSubset = UseSafeSubset;
    engine_->timeoutMs = Timeout;
    std::string lineText;
    try {
        engine_->run(text, &lineText);
        return true;
    } catch (const ScriptError& e) {
        error_.Number = e.number;
        error_.Description = e.description.empty() ? errorDescription(e.number) : e.description;
        // Syntax errors use the 1000 range: 1002 gets this source, while 13 keeps its own.
        error_.Source = e.number >= 1000 && e.number < 1100 ? "Script compilation error" : e.source;
        error_.Line = e.line;
        error_.Column = e.column;
        error_.Text = lineText;
        return false;
    }
}

void ScriptControl::Reset() {
    engine_->reset();
    error_.Clear();
}

bool ScriptControl::GlobalValue(std::string_view name, Variant& out) const {
    return engine_->globalValue(name, out);
}

}  // namespace vbs
