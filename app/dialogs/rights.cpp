// Operation rights.
#include "dialogs/rights.h"

#include "persist/model.h"

// Grants an operation when its program-wide switch is on and, once somebody is logged in, their
// group has the ability too.
std::array<uint8_t, kRightsEnabledCount> RightsEnabled{};

void suInitRights() {
    for (int i = 0; i < 100; ++i) RightsEnabled[static_cast<size_t>(i)] = 1;
    RightsEnabled[100] = 0;
}

bool suHasRight(int32_t operation) {
    if (operation < 0 || operation >= kRightsEnabledCount) return false;
    if (RightsEnabled[static_cast<size_t>(operation)] == 0) return false;
    if (CurrentUserIndex < 0) return true;
    // OperationRights has its own length, checked before it is indexed.
    return operation < kOperationRightCount &&
           OperationRights[static_cast<size_t>(operation)] == 1;
}
