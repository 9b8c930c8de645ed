// What persistence needs of network sharing: the program's network mode,
// change notices to the server or to the clients, and the network window's
// refreshes. The network subsystem registers the real routines when it
// starts; the defaults describe a local session with no network window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int kNetLocal = 0;
inline constexpr int kNetServer = 1;
inline constexpr int kNetClient = 2;

// What netSaveChange answers for a save whose outcome is not known yet.
inline constexpr int kNetSaveNotKnown = -2;

struct NetHooks {
    // NetMode: kNetLocal, kNetServer or kNetClient. Default: kNetLocal.
    std::function<int()> netMode;
    // As a client: sends a change notice (a "DBCH" message) to the server;
    // with wait set, waits for the server's answer. Default: nothing.
    std::function<void(const std::string& text, bool wait)> netSendChange;
    // As a client: sends a changed record's "rec_changed" notice and waits
    // for the server to say whether it stored it: 0 stored; the server's
    // system error number (ENOSPC, ...) when its disk refused the record;
    // -1 when the server was not reached or refused it (the user was told
    // then); kNetSaveNotKnown when the server did not answer in time or the
    // user stopped waiting: the change may have reached it, the edit ends
    // here and the network layer tells the user later which it was (and
    // puts the stored record back when it was not saved). Default (empty):
    // sent without waiting, as netSendChange.
    std::function<int(const std::string& notice)> netSaveChange;
    // As a server: sends command followed by text to every connected client
    // except source (0: to all). Default: nothing (no clients).
    std::function<void(int32_t source, const std::string& command, const std::string& text)>
        netToOther;
    // As a client: asks the server to run a database action (fields joined
    // by Chr(8)) and waits for its answer; true when it ran. A client changes
    // nothing locally: the server's notices bring the change. Default: false.
    std::function<bool(const std::string& text)> requestDbAction;
    // The network window redraws its list of clients and busy records.
    std::function<void()> updateClientsList;
    // The network window shows the activity log again.
    std::function<void()> logTextRefresh;
    // Shares the open database on port (the program becomes the server when
    // it succeeds: netMode then answers kNetServer; a failure is reported by
    // the routine itself). Default: nothing, the session stays local.
    std::function<void(int32_t port)> share;
    // As a server: the head as clients may receive it (no passwords) goes
    // to the library, which serves element 1 only from it. Default: nothing.
    std::function<void(const std::string& image)> setPublicHead;
    // As a server: the forms element as clients may receive it (without the
    // database password's hash and check value) goes to the library, which
    // serves element 2 only from it. Default: nothing.
    std::function<void(const std::string& image)> setPublicForms;
};

NetHooks& netHooks();
// Puts the defaults back (tests).
void netHooksReset();

// The last successful client connection: a parameter string with the keys
// "port", "address", "login" and "pass", rewritten at every successful
// connect and read by the reconnect page. Kept in memory only: never
// written to the options file or logged.
extern std::string NetConnectionParSS;

// Shorthands over netHooks().
int neNetMode();
