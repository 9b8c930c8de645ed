// The text expander's registration.
#include "records/textexpand.h"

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
