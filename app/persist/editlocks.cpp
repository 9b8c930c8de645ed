// Busy records and the activity log.
#include "editlocks.h"

EditLockTableRec EditLockTable;

bool neLockRecord(int32_t, int32_t) { return false; }
bool neUnlockRecord(int32_t) { return false; }
int32_t neRecordLockUser(int32_t) { return -1; }
void neAddIdsToList(std::string&, std::string_view) {}
bool neIsRecordEditedHere(int32_t) { return false; }
void neRefreshClientList() {}
void neLogActivity(int32_t, const std::string&) {}
