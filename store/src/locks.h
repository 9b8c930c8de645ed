// The database lock and the network lock, and the queue of network events
// that the program fetches by sequence number.
//
// Both locks are binary events: free or taken, released by whichever thread
// finishes the work, never taken twice by one holder (a routine that already
// holds the database lock calls the unlocked inner routines). A take waits in
// steps of 30 seconds; after each step the message hook asks kLockWaitText
// (Yes waits another step, No gives up: the take fails and the caller does
// nothing). The messages a thread raises while it holds the database lock
// are kept and told when it releases the lock (message.h).
#pragma once

#include <cstdint>
#include <string>

#include "strovane.h"

namespace strovane {

// The question asked when the database lock was not free within one step.
inline constexpr const char* kLockWaitText =
    "The database is busy with another task and did not become free within 30 seconds. "
    "Yes: wait another 30 seconds. No: stop waiting; the step that was waiting is not done "
    "and nothing of it is saved.";
inline constexpr const char* kLockWaitTitle = "Database busy";

// Takes / releases the database lock. flLockDb returns false only when the
// user gave up waiting.
bool flLockDb();
void flUnlockDb();
// True when the calling thread holds the database lock.
bool flDbLockHeldHere();
// Takes / releases the network lock (socket writes and the event queue).
bool flnLockNet();
void flnUnlockNet();

// Holds taken by the network roles; the locks themselves are always active.
void ffSyncOn();
void ffSyncOff();
int flSyncHolds();

// Appends an event to the queue and announces it to the program's callback
// (outside the network lock).
void flnPostEvent(int32_t code, int32_t value, const void* data, int32_t length);
// The same for an event that came from server connection owner (ids from
// 1): the queue counts what each connection's unfetched events hold, so
// that the server can stop reading a connection the program lags behind.
void flnPostEventFrom(int32_t owner, int32_t code, int32_t value, const void* data,
                      int32_t length);
// True while owner's unfetched events are more than maxCount or hold more
// than maxBytes bytes of data.
bool flnOwnerOverLimit(int32_t owner, int64_t maxCount, int64_t maxBytes);
// Forgets every connection's counts (a new share numbers its clients from 1).
void flnForgetOwners();

// Fetches and removes the event with this sequence number: code, value, up to
// *length bytes of data (then *length = bytes written) and the count still
// queued as remaining; remaining -1 (and nothing else written) when no event
// has that number.
void flnGetEvent(int32_t seq, int32_t* code, int32_t* value, char* data, int32_t* length,
                 int32_t* remaining);

// Installs the program's event callback.
void flnSetCallBack(StrovaneEventCallback fn, void* ctx);

// Test hooks: the length of one wait step (30,000 ms unless set), and the
// queue's count and capacity.
void flSetLockWaitMs(int32_t ms);
int32_t flnQueueCount();
int32_t flnQueueCapacity();

}  // namespace strovane
