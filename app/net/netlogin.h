// The server half of the handshake: the client table, admission of a
// client's CINF (build, protocol, edition), the login as one of the
// database's users, and what a departed client leaves behind. The server
// also gates every other message of a client that has not logged in, and
// bounds failed logins and the time a client may take to log in.
//
// A login's password is checked on a worker (netcheck.h): the client is told
// "wait" at once and gets its answer when the check is done. Until the login
// succeeds every refusal reads the same (the login list again, "login_info")
// whatever its reason, which goes to the server's log. Failed logins are
// counted per login name and peer address, so that guesses at one name do
// not lock out the others behind the same address.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/netcheck.h"

// Limits of the server's gate.
inline constexpr int32_t kNetMaxViolations = 3;       // the third closes
inline constexpr int32_t kNetMaxFailedLogins = 5;     // per connection
// Failed logins per login name and peer address and minute; more are
// refused unchecked.
inline constexpr int32_t kNetMaxFailuresPerMinute = 10;
// The failed logins one name may have from one address per minute (tests
// that log in many clients from one machine raise it).
extern int32_t NetMaxFailuresPerMinute;
// The address part of a peer text ("1.2.3.4:5678" gives "1.2.3.4"): the
// failures are counted per address, whatever port a connection comes from.
std::string netPeerAddress(const std::string& peer);
inline constexpr double kNetLoginGraceSeconds = 15;  // after event 101
// How long a connection holding the user a new login proved has to answer
// the server's PING before it is taken for stale and dropped.
inline constexpr double kNetStaleProbeSeconds = 3;

// A login whose password check is still under way is told "wait" again
// this often: the store library closes a connection that has not logged in
// some time after the last answer it was given (within a bound), and a
// check may wait long in the queue of a busy server. Tests shorten it.
inline constexpr double kNetWaitAgainSeconds = 5;
extern double NetWaitAgainSeconds;

// Flags of the library's per-connection user.
inline constexpr int32_t kNetUserFullRead = 1;
inline constexpr int32_t kNetUserMayWrite = 2;

// Event 101: appends an entry (peer: the client's address).
void netClientConnected(int32_t clientId, const std::string& peer = {});
// Event 102: releases the client's records, logs its user out, removes it.
void netClientDisconnected(int32_t clientId);
// Releases every record the client's connection holds and tells the others.
void netFreeClientRecords(int32_t clientId);
// The entry's index, -1 when absent.
int32_t netClientIndex(int32_t clientId);
// CINF from entry index.
void netOnClientInfo(int32_t index, const std::string& data);
// Queues the password check of a login of entry index and answers CCRE
// "wait"; a login that cannot be checked (no name, too many failures of that
// name from that address, a full queue) is answered at once.
void netLogin(int32_t index, std::string login, const std::string& password);
// The ends of password checks (main thread), in the order they came: each
// logs its client in, answers the generic refusal, or, when another
// connection holds the user, answers that the user is still connected from
// another place or drops that connection when it proves stale
// (netLoginTick). The head is saved once for all the logins let in, before
// their welcomes.
void netLoginChecked(const std::vector<NetCheckResult>& results);
// A PING answer of client clientId: it is not stale.
void netOnPingAnswer(int32_t clientId);
// Ends the stale probes whose time is up: the connection that did not answer
// is dropped and the new login gets in.
void netLoginTick();
// The server's gate for a message of command from entry index: true when it
// may be handled. Before the login only CINF passes; a CINF after it is
// refused. A refused message is refused through netRefuse and counted; the
// kNetMaxViolations-th closes the connection.
bool netServerGate(int32_t index, const std::string& command);
// Counts a refused message of entry index against its connection, and as a
// refusal (netRefuse, with what) unless log is false because the caller
// refused it already; the kNetMaxViolations-th closes the connection.
void netCountViolation(int32_t index, const std::string& what, bool log = true);
// Closes the connections that did not log in within kNetLoginGraceSeconds.
void netCheckLoginTimeouts();
