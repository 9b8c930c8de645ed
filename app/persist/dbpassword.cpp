// The registered database-password service and its forwarding routines.
#include "dbpassword.h"

namespace {
// Null until a service is registered. The pointer is held without ownership, so register nullptr
// before destroying the service, or the forwarding routines below would call a dead object.
DbPasswordService* gService = nullptr;
}

void setDbPasswordService(DbPasswordService* service) { gService = service; }
DbPasswordService* dbPasswordService() { return gService; }

std::optional<std::string> neAskDbPassword(const std::string& prompt) {
    if (!gService) return std::nullopt;
    return gService->askPassword(prompt);
}

void neShowNoDatabase() {
    if (gService) gService->showNoDatabase();
}

void neRebuildDependencies() {
    if (gService) gService->rebuildDependencies();
}
