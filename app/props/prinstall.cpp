// Registration of the properties dialog.
#include "props/prinstall.h"

#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "props/optionsform.h"

void prInstallOptionsDialog() {
    DialogTargets& t = dialogTargets();
    t.createOptionsDialog = []() -> std::unique_ptr<OptionsDialogApi> { return std::make_unique<OptionsForm>(); };
    auto previous = t.windowShown;
    t.windowShown = [previous](const std::string& window) {
        if (window == "OptionsForm") {
            for (const auto& dialog : OptionsDialogs)
                if (dialog && dialog->Visible()) return true;
            return false;
        }
        return previous ? previous(window) : false;
    };
}
