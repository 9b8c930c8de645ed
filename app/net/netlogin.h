// The server half of the handshake: the client table, admission of a
// client's CINF (build, protocol, edition), the login as one of the
// database's users, and what a departed client leaves behind. The server
// also gates every other message of a client that has not logged in, and
// bounds failed logins, password checks per address and the time a client
// may take to log in.
#pragma once

#include <cstdint>
#include <string>

// Limits of the server's gate.
inline constexpr int32_t kNetMaxViolations = 3;       // the third closes
inline constexpr int32_t kNetMaxFailedLogins = 5;     // per connection
inline constexpr int32_t kNetMaxChecksPerMinute = 10; // per peer address
// The password checks one address may have per minute (tests that log in
// many clients from one machine raise it).
extern int32_t NetMaxChecksPerMinute;
// The address part of a peer text ("1.2.3.4:5678" gives "1.2.3.4"): the
// checks are counted per address, whatever port a connection comes from.
std::string netPeerAddress(const std::string& peer);
inline constexpr double kNetLoginGraceSeconds = 15;  // after event 101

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
// Logs entry index in, or answers "login_info".
void netLogin(int32_t index, std::string login, const std::string& password);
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
