// Registration of the properties dialog.
#include "props/prinstall.h"

#include <QCoreApplication>

#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "props/optionsform.h"

namespace {

// Every instance goes while the application still exists: an instance left
// for the program's static clean-up would outlive the windowing system.
void unloadAllInstances() {
    for (auto& dialog : OptionsDialogs) dialog.reset();
}

}  // namespace

void prInstallOptionsDialog() {
    DialogTargets& t = dialogTargets();
    t.createOptionsDialog = []() -> std::unique_ptr<OptionsDialogApi> {
        static const bool registered = [] {
            qAddPostRoutine(unloadAllInstances);
            return true;
        }();
        (void)registered;
        return std::make_unique<OptionsForm>();
    };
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
