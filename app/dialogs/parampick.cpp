// The parameter pick hooks and their "nothing to pick" defaults
// (parampick.h).
#include "parampick.h"

namespace {

ParamPickHooks makeDefaults() {
    ParamPickHooks h;
    h.pickParamValue = [](int16_t, const std::string& value, const std::string&, std::string&,
                          std::string&) { return value; };
    h.pickVariable = [](QLineEdit&, bool) {};
    return h;
}

}  // namespace

ParamPickHooks& paramPickHooks() {
    static ParamPickHooks hooks = makeDefaults();
    return hooks;
}

void paramPickHooksReset() { paramPickHooks() = makeDefaults(); }
