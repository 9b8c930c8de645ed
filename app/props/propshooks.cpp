// The properties dialog's upward hooks and their do-nothing defaults.
#include "props/propshooks.h"

namespace {

PropsHooks defaults() {
    PropsHooks h;
    h.applyWindowSettings = [](bool) {};
    h.saveOptions = [] {};
    h.redrawDesignerForm = [] {};
    h.drawUserToolbar = [](int16_t) {};
    return h;
}

}  // namespace

PropsHooks& propsHooks() {
    static PropsHooks hooks = defaults();
    return hooks;
}

void propsHooksReset() { propsHooks() = defaults(); }
