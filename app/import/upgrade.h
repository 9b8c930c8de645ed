// The two conversions that run while an old database opens: the conversion
// of a file from before the version-6 layout (old record elements, folder
// access keys, old value texts, element rule keys, the database-wide
// password) and the upgrade of record access and relation lists of heads
// before the current record layout. Persistence calls them through its
// open hooks; ieInstallUpgrades registers them there.
//
// Both walk every folder element of the file by element id (not the folder
// tree), write back every record of every folder the current user may see
// and show their progress with ieUpgradeProgress. They run once: afterwards
// persistence writes the current version numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What the conversions need of higher libraries.
struct OldUpgradeHooks {
    // Compacts the database without its completion message. Default:
    // nothing (registered by the start-up library).
    std::function<void()> optimize;
};
OldUpgradeHooks& oldUpgradeHooks();

// The folder elements of the file in id order: every id from 1 up to the
// next free id whose layout slot exists, is not a continuation part and
// carries one of the two folder type words.
std::vector<int32_t> ieOldFolderElements();

// The progress text of record index i (from 0) of count records of a
// folder named name; "" when none is due (only when i mod 50 is 1).
std::string ieConvertProgressText(const std::string& name, int32_t i, int32_t count);

// Converts a database from before the version-6 layout (see above).
void ieConvertTo6();

// Moves the old record access text (field -25) into the record access
// fields and the old relation lists (fields -30 .. -39) into link lists,
// then compacts the database.
void ieUpgradeRecordAccess();

// Registers both as persistence's open hooks.
void ieInstallUpgrades();
