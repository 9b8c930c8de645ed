// Remote database actions: a client asks the server to add a record, clone
// or move records, delete records, make or move a folder (DBAC) and waits
// for the answer (ACTR); the server runs the action as the requesting
// client's user, with that user's checks, and answers. Messages the action
// would show go to the log while it runs for a client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How long a client waits for ACTR (ms).
inline constexpr int32_t kNetActionWaitMs = 60000;

// As a client: sends the action text (fields joined by Chr(8)) and waits;
// true when the server reports success. One request at a time.
bool netRequestDBAction(const std::string& actionText);

// As the server: runs a client's action and answers ACTR.
void netDoDBAction(int32_t clientId, const std::string& actionText, int32_t request);

// Deleting records runs in the views layer: (folder id, record ids, user
// index, a new record its maker drops) -> true when deleted. Registered by
// the program; without it a deletion fails.
struct NetActionHooks {
    bool (*deleteRecords)(int32_t folderId, const std::vector<int32_t>& ids,
                          int32_t userIndex, bool ownNew) = nullptr;
};
NetActionHooks& netActionHooks();
