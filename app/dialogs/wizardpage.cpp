// The registry of wizard pages by type (see wizardpage.h).
#include "dialogs/wizardpage.h"

#include <map>

namespace {

// Built on first use, so pages can be registered during static initialization.
std::map<int16_t, WizardPageFactory>& registry() {
    static std::map<int16_t, WizardPageFactory> pages;
    return pages;
}

}  // namespace

void registerWizardPage(int16_t type, WizardPageFactory factory) {
    if (factory)
        registry()[type] = std::move(factory);
    else
        registry().erase(type);
}

// The pointer refers into the map: registering other types leaves it valid, removing this type
// does not.
const WizardPageFactory* wizardPageFactory(int16_t type) {
    auto it = registry().find(type);
    return it == registry().end() ? nullptr : &it->second;
}
