// The text expander's registration.
#include "records/textexpand.h"

namespace {

TextExpandHooks& hooks() {
    static TextExpandHooks h;
    return h;
}

}  // namespace

TextExpandHooks& textExpandHooks() { return hooks(); }
void textExpandHooksReset() { hooks() = TextExpandHooks{}; }

std::string toExpandText(const std::string& text, const RecordRec& record, const VarFrame& vars) {
    const auto& expand = hooks().expand;
    return expand ? expand(text, record, vars) : text;
}
