// The text expander's registration and the routines built on it.
#include "records/textexpand.h"

#include "core/partext.h"
#include "records/services.h"

namespace {

// The static is built on the first call, so a registration made while other files' statics are
// still being built finds it ready.
TextExpandHooks& expandHooks() {
    static TextExpandHooks h;
    return h;
}

}  // namespace

TextExpandHooks& textExpandHooks() { return expandHooks(); }
void textExpandHooksReset() { expandHooks() = TextExpandHooks{}; }

std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars,
                         bool fileValues) {
    const auto& expand = expandHooks().expand;
    return expand ? expand(text, record, vars, fileValues) : text;
}

std::string toExpandTextMarked(const std::string& text, const RecordRec& record, const VarFrame& vars,
                               const std::string& mark, std::vector<std::string>& unresolved) {
    const auto& marked = expandHooks().expandMarked;
    // The fallback leaves unresolved untouched, so an empty list there does not prove that every
    // name was found.
    return marked ? marked(text, record, vars, mark, unresolved) : toExpandText(text, record, vars, true);
}

std::string toExpandWithDefaults(const std::string& text) {
    RecordViewsService* views = recordViewsService();
    const RecordRec* now = views ? views->recordNow() : nullptr;
    // The conditional makes a temporary copy of the current record, or an empty one, that lives
    // until toExpandText returns; a registered function must not keep a reference to it.
    return toExpandText(text, now ? *now : RecordRec{}, VarFrame{}, true);
}

std::string ParGetExpanded(std::string_view parSS, std::string_view name, const RecordRec& record,
                           const VarFrame& vars) {
    return toExpandText(ParGet(parSS, name), record, vars, true);
}
