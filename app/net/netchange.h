// Change notices (DBCH) between the instances of a shared database: a
// client sends them with netSendChange (the lock request waiting for the
// server's DRES answer); the server checks each against the sending
// client's user, applies it and relays it to the other logged-in clients;
// a client applies what the server relays. Kinds: "stat" (a static
// variable), "new_pass", "msg" (an addressed message, block and unblock;
// the server adds the sending user's login when it relays one),
// "file_changed", "rec_change_begin" (record locks), "rec_changed",
// "rec_free" and "root_changed".
#pragma once

#include <cstdint>
#include <string>

// Limits of what a client may send.
inline constexpr size_t kNetMaxIdsPerRequest = 10000;
inline constexpr size_t kNetMaxStatName = 255;
inline constexpr size_t kNetMaxStatValue = 64 * 1024;
// Limits of the static variables a client's "stat" notices may reach: their
// count and the total size of their names and values.
inline constexpr size_t kNetMaxStaticVars = 1000;
inline constexpr size_t kNetMaxStaticBytes = 1u << 20;
// How long a client waits for the server's lock answer (ms).
inline constexpr int32_t kNetChangeWaitMs = 60000;
// "msg" notices: the most bytes of one message (its text, command word and
// recipients together), and the rate of one sender: kNetMessageBurst at
// once, then one every kNetMessageSeconds. What passes either is refused:
// not kept, not shown, not relayed.
inline constexpr size_t kNetMaxMessageBytes = 4096;
inline constexpr double kNetMessageBurst = 10;
inline constexpr double kNetMessageSeconds = 2;

// What became of a notice a client sent.
enum class NetChangeAnswer {
    Granted,     // handed to the server (without wait) or granted by it
    Refused,     // refused by the server, or kept here
    NotReached,  // the server is gone or did not answer (the user was told), or the user stopped waiting
};

// As a client: sends a DBCH notice. Without wait: handed to the server or
// not. With wait: the server's answer; a refusal is logged with text
// 577/0; a server that is gone (the connection lost while waiting, or the
// notice not sent) or silent for kNetChangeWaitMs says so in a message
// (text 7751) naming the server: the change was not made. Nothing while
// the main window prepares its working state.
NetChangeAnswer netAskChange(const std::string& data, bool wait, bool delayedPanel);
// netAskChange's answer as true for Granted.
bool netSendChange(const std::string& data, bool wait, bool delayedPanel);

// As a client: sends a changed record's "rec_changed" notice and waits for
// the server's answer (the netSaveChange hook of persistence): 0 stored; the
// server's system error number when its disk refused the record (the user
// is told as a local save would tell it, naming the server's database
// file); -1 when it was not reached, did not answer or refused the record
// (the user is told). The server keeps the record's lock after a refusal
// or a failed write, so that the client can save again.
// The panel meanwhile has a Cancel. An answer that does not come within
// NetSaveWaitMs, or a Cancel, is not taken for a failure: the user is told
// that the change may or may not have reached the server, the edit ends
// here (kNetSaveNotKnown) and netOnLateDres or, after a
// reconnect, netSettleSaveInFlight tells which it was. While one save is
// unsettled, another is refused (the user is told why).
int netSaveRecordChange(const std::string& notice);
// How long a save waits for the server's answer (ms); tests shorten it.
inline constexpr int32_t kNetSaveWaitMs = 20000;
extern int32_t NetSaveWaitMs;

// As a client: a DRES that came after its request stopped waiting. For a
// save it settles that save: the user hears whether the change was kept or
// not saved (then the record shows what the server holds and its lock is
// given back). For a lock request that was told as not answered, a grant is
// given back at once ("rec_free"): the edit it was for did not begin.
void netOnLateDres(const std::string& dres);

// As a client just connected: when a save of a record was in flight to
// this server (same address and port) when the connection was lost, reads
// the record and tells the user whether the change was kept or not saved
// (NetState.saveInFlight, emptied then).
void netSettleSaveInFlight();

// The open database file's name as a client's message names it (the folder
// stays on the server).
std::string netDatabaseFileName();

// As the server: a client's change (what: "A record User 1 saved", "A
// database action User 1 asked for (move_recs)") that the disk refused with
// the system's error. The log gets the line with the file and the reason,
// and the server's user reads on the status line that the clients' saves
// are being refused (a full disk, or a disk that cannot be written); the
// first refusal after a stored change also raises a notification, so that
// a run of refused saves does not raise one each.
void netTellClientChangeNotStored(const std::string& what, int error);
// As the server: a client's change reached the disk (the next refusal
// notifies again).
void netNoteClientChangeStored();

// As the server: a client's "root_changed" notice (a folder's name, colour,
// icon and properties), checked against its user's rights (full access to
// the folder) and its texts, applied and stored; relayed to the other
// clients once stored. False when refused (logged and counted as a
// violation) or when the disk refused it (the caches then forget the
// change). A notice sent without waiting and the "root_changed" action
// (netDoDBAction) both come here.
bool netStoreClientFolderChange(int32_t source, const std::string& data);

// Applies a DBCH notice: on the server from client source (its user's
// rights checked), on a client from the server.
void netOnChange(int32_t source, const std::string& data);

// A received network message as the notification shows it: "Message from
// " the sender's login ":" and the text; the text alone when the sender is
// not known.
std::string netMessageShown(const std::string& text, const std::string& sender);

// The record shown in the main window, when it is recordId, shows its
// access state again (its lock note, its fields editable or read-only).
void netShowAccessIfShown(int32_t recordId);

// The login of the user that sends as source: on the server the client's
// user, on a client the server's user ("" when unknown).
std::string netSenderLogin(int32_t source);
