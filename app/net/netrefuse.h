// Refusals on the server: what a peer asked for and did not get. Each one is
// counted (per client and overall, for the tests and the network window) and
// logged as a warning with the peer's address and user, at most one line per
// peer address and minute, so that a flooding peer cannot flood the log. A
// refusal is never shown as a box: while the server handles a client's
// message, the message and input boxes the handling would show go to the log
// instead (NetBoxesToLog).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/boxgate.h"
#include "core/services.h"

// The log lines of one peer address are at least this far apart (seconds);
// the lines held back meanwhile are counted in the next one.
inline constexpr double kNetRefuseLogSeconds = 60;

// The separators of the program's parameter strings and lists: Chr(5)
// (script and rule fields), Chr(6) and Chr(7) (parameter strings) and
// Chr(8) (the fields of the network's messages). A name or value from the
// network that holds one is refused before use: stored, it would read back
// as other pairs or fields.
inline constexpr std::string_view kNetSeparators = "\x05\x06\x07\x08";
// True when text holds none of kNetSeparators.
inline bool netTextIsClean(std::string_view text) {
    return text.find_first_of(kNetSeparators) == std::string_view::npos;
}

// Refuses what client clientId asked for: counts it and logs "what" (the
// peer's address and user added) once per address and minute. A client id
// that is not in the client table (0: none yet) still counts overall.
void netRefuse(int32_t clientId, const std::string& what);

// Logs line as a warning for the peer address unless the address had a line
// in the last kNetRefuseLogSeconds; true when it was logged.
bool netLogPerPeer(const std::string& address, const std::string& line);

// The store library's refusal (event 107): value the client id (0 when the
// connection never got one), data "<address>\t<reason>". Logged once per
// address and minute like netRefuse; the store counts its own.
void netOnStoreRefusal(int32_t clientId, const std::string& data);

// Refusals counted for clientId since the counters were reset, and overall.
int64_t netRefusals(int32_t clientId);
int64_t netRefusalsTotal();
// Forgets the counters and the per-peer log times (sharing starts, tests).
void netRefuseReset();

// The peer address and the user of a client, as a refusal names them
// ("?" / "" when unknown).
std::string netClientAddress(int32_t clientId);

// While one lives, a client's request is being served (the gate of boxes,
// core/boxgate.h): the message boxes and input boxes the program would show
// go to the log (per client address and minute) with the answer of their
// default button, and a nested event loop is a fault.
class NetBoxesToLog final {
public:
    explicit NetBoxesToLog(int32_t clientId);
    NetBoxesToLog(const NetBoxesToLog&) = delete;
    NetBoxesToLog& operator=(const NetBoxesToLog&) = delete;

private:
    BoxGateServing serving_;
};

// Installs the gate's sink of boxes not shown while a client is served: the
// log line per peer address and minute (the first NetBoxesToLog does).
void netInstallServedBoxSink();
