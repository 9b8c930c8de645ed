// The operation rights every menu and command tests: which operations this
// program switches on (RightsEnabled), and suHasRight over them and the
// logged-in user's group abilities (OperationRights, filled at login).
#pragma once

#include <array>
#include <cstdint>

// Operations 0..100; entries 0..99 are switched on by suInitRights, 100
// never is.
inline constexpr int kRightsEnabledCount = 101;
extern std::array<uint8_t, kRightsEnabledCount> RightsEnabled;

// Switches operations 0..99 on (start-up).
void suInitRights();

// False outside 0..100 and for an operation not switched on; true while no
// user is logged in; else whether the user's group has the ability.
bool suHasRight(int32_t operation);
