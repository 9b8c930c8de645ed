// Stand-in for the refusal routine until the shared one is merged: logs the
// refusal as a warning of the database log.
#include <cstdint>
#include <string>

#include "core/dblog.h"

void netRefuse(int32_t clientId, const std::string& what) {
    txtDbLog("Client " + std::to_string(clientId) + " refused: " + what, "warning", true);
}
