// Opening, unloading and registration of the database properties window.
#include "dbadmin/dbinstall.h"
#include "dbadmin/dbstruct.h"

#include <memory>

#include "dbadmin/dbprops.h"
#include "ui/modal.h"
#include "views/cmdhooks.h"

namespace {

// Holds the one properties window in a static owner that showing, unloading and the visibility
// query share. Showing builds a new window, hands it the page and tool bar before Setup, then runs
// it modally; dpInstallProperties puts these routines into commandHooks().
std::unique_ptr<DBProps>& windowOwner() {
    static std::unique_ptr<DBProps> window;
    return window;
}

}  // namespace

void dpShowProperties(int16_t page, const std::string& trigger, int16_t toolbar, int16_t button) {
    (void)trigger;  // a fresh window is built for every showing
    auto& owner = windowOwner();
    // The new window is built before the assignment destroys the previous one, so both exist for a
    // moment.
    owner = std::make_unique<DBProps>();
    DBProps& window = *owner;
    window.Tag = std::to_string(page);
    window.tbarINow = toolbar;
    window.InputToolbarDefButtonI = button;
    window.Setup();
    uiShowModal(window);
}

void dpUnloadProperties() { windowOwner().reset(); }

bool dpPropertiesShown() {
    const auto& owner = windowOwner();
    return owner && owner->isVisible();
}

void dpInstallProperties() {
    CommandHooks& h = commandHooks();
    h.showProperties = dpShowProperties;
    h.unloadProperties = dpUnloadProperties;
    h.propertiesShown = dpPropertiesShown;
    dpInstallStructReport();
}
