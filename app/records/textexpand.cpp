// The text expander's registration.
#include "records/textexpand.h"

#include "core/partext.h"

namespace {

TextExpandHooks& expandHooks() {
    static TextExpandHooks h;
    return h;
}

}  // namespace

TextExpandHooks& textExpandHooks() { return expandHooks(); }
void textExpandHooksReset() { expandHooks() = TextExpandHooks{}; }

std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars) {
    const auto& expand = expandHooks().expand;
    return expand ? expand(text, record, vars) : text;
}

std::string ParGetExpanded(const std::string& params, const std::string& key, const RecordRec& record,
                           const VarFrame& vars) {
    return toExpandText(ParGet(params, key), record, vars);
}
