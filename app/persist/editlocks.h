// Busy records and the activity log. EditLockTable keeps which user has
// which record open for changing, and through which connection (the server
// keeps it from its clients' change notices; the network window shows it)
// and the ids of the records
// this instance itself holds open. The activity log is the head option
// "alog": lines ended by CR LF, of which only the last
// kActivityLogMaxLines are kept.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BusyRecord {
    int32_t recordId = 0;
    int32_t userId = 0;
    // The connection holding the lock: on the server the client id of the
    // connection whose change notice took it, 0 for this instance itself.
    // Two connections may log in as one user; each keeps only its own.
    int32_t holder = 0;
    bool operator==(const BusyRecord&) const = default;
};

struct EditLockTableRec {
    // Ids of the records this instance holds open, blank-separated (an id
    // list, core/idlist.h).
    std::string ownList;
    // The busy pairs; a record occurs at most once. Their number is the count.
    std::vector<BusyRecord> busy;
};

extern EditLockTableRec EditLockTable;

// The activity log keeps at most this many lines; older lines are dropped
// when a new one is appended.
inline constexpr int kActivityLogMaxLines = 10000;

// Marks record recordId as held by userId through connection holder (0:
// this instance). False when the id is below 1 or the record is already
// busy (the table is then unchanged); otherwise the pair is appended, the
// network window's list refreshed, and true returned.
bool neLockRecord(int32_t userId, int32_t recordId, int32_t holder = 0);

// Frees record recordId: false when the id is below 1 or the record is not
// busy; otherwise the last pair takes its place, the network window's list
// is refreshed and true returned.
bool neUnlockRecord(int32_t recordId);

// The id of the user holding the record, -1 when it is free.
int32_t neRecordLockUser(int32_t recordId);

// The connection holding the record (0: this instance), -1 when it is free.
int32_t neRecordLockHolder(int32_t recordId);

// Adds every id of the blank-separated ids to the blank-separated list,
// skipping ids already present.
void neAddIdsToList(std::string& list, std::string_view ids);

// Whether this instance holds the record open (it is in the own list).
bool neIsRecordEditedHere(int32_t recordId);

// Asks the network window to redraw its list of clients and busy records.
void neRefreshClientList();

// Appends to the activity log ("alog" of the head's options) the line: date
// and time in the system's short formats separated by a blank, a blank, a
// tab, the login of user userIndex (empty when there is no such user), a
// blank, a tab, text, CR LF; keeps the last kActivityLogMaxLines lines; then
// asks the network window to show the log again.
void neLogActivity(int32_t userIndex, const std::string& text);
