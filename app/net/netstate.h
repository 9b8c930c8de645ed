// The state of the network layer: the instance's mode, the server's client
// table, the client's connection values, and the hooks through which it
// reaches the store library's transport and the windows above it. The
// defaults of the transport call the library; the defaults of the window
// hooks do nothing (a windowless host runs on them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One connected client, on the server (in connection order).
struct NetClientEntry {
    int32_t clientId = 0;
    std::string connectTime;   // time of day of event 101
    int32_t messageCount = 0;
    std::string lastMessage;   // time of day of the last event ("" until one)
    int32_t userIndex = -1;    // -1 until logged in
    std::string peer;          // the peer's address
    double connectedAt = 0;    // clock seconds of event 101
    int32_t violations = 0;    // messages refused before or against the login
    int32_t failedLogins = 0;
    uint64_t checkTicket = 0;  // the password check under way (0 none)
    std::string checkLogin;    // the login that check is for
    double waitSentAt = 0;     // clock seconds of its last "wait" answer
    // "msg" notices: what the sender may still send at once, refilled over
    // time (see kNetMessageBurst), and the clock seconds of the last refill.
    double messageTokens = -1;
    double messageAt = 0;
};

// A failed database login: the peer address, the login named (lower case)
// and when.
struct NetLoginFailure {
    std::string address;
    std::string login;
    double at = 0;
};

// A login that proved the password of a user another connection holds: that
// connection was asked whether it is still there (PING) and is dropped when
// it does not answer by the deadline.
struct NetStaleProbe {
    int32_t newClient = 0;
    int32_t oldClient = 0;
    int32_t userIndex = -1;
    std::string stored;  // the user's password when it was proved
    double deadline = 0;
};

// A client's save of a record sent to the server whose answer never came
// because the connection ended: the server may or may not have stored it.
// Kept until the client connects to that server again, which reads the
// record and tells the user which.
struct NetSaveInFlight {
    std::string address;  // the server as connected to, and its port
    int32_t port = 0;
    int32_t recordId = 0;  // 0: none
    std::string packed;    // the record as sent (netRecordToText)
    int32_t request = 0;   // its DRES request number
    bool unanswered = false;  // its answer did not come in time: the user was told it is not known
};

struct NetStateRec {
    int16_t mode = 0;                      // kNetLocal, kNetServer, kNetClient
    std::vector<NetClientEntry> clients;   // server: the client table
    std::string serverReadyText;           // server: event 100's text
    std::string hostText;                  // client: the host asked for
    int32_t sharePort = 0;                 // server: the port value shared on
    int32_t serverUserIndex = -1;          // client: the server's own user
    std::string ccreText;                  // client: the last CCRE's data
    bool closFlag = false;                 // client: a "CLOS" arrived
    // The store's client side has ended (event 202 came) or was never
    // started: until then its element calls go to the server, not the file.
    bool transportEnded = true;
    bool lostChangeTold = false;           // client: the lost connection said a change was not saved
    // client: the connection was lost and the server's database it showed
    // has not been closed yet: it is still the server's, and nothing of it
    // is written here (not into any file of this computer).
    bool lostDatabaseShown = false;
    NetSaveInFlight saveInFlight;          // client: a save whose answer the lost connection took
    // client: the last attempt was refused for a changed server certificate
    // and the user did not trust the new one; nothing retries on its own.
    bool certificateRefused = false;
    std::string userName;                  // client: the login in use
    // client: the folder and record shown when the connection was lost; the
    // automatic reconnection shows them again (0: none kept).
    int32_t lostFolderId = 0, lostRecordId = 0;
    std::string folderViewChoices;         // client: per-folder view choices
    // The failed logins of the last minute, oldest first.
    std::vector<NetLoginFailure> loginFailures;
    std::vector<NetStaleProbe> staleProbes;
};
extern NetStateRec NetState;
// Empties the state (tests; sharing stopped).
void netStateReset();

// The store library's transport. Each answers the library's result (0 ok).
struct NetTransport {
    std::function<int32_t(const std::string& password, int32_t port)> share;
    // Where the next share listens: true this computer only (127.0.0.1),
    // false every address of the computer.
    std::function<int32_t(bool loopbackOnly)> setShareScope;
    std::function<int32_t()> disShare;
    std::function<int32_t(const std::string& host, const std::string& password, int32_t port)>
        connect;
    std::function<int32_t()> disConnect;
    // The last connect refused because the server's certificate is not the
    // one pinned at the first connection: "host:port pinned presented" (the
    // fingerprints as hex); "" when it was not refused for that.
    std::function<std::string()> pinRefusal;
    // Pins that server to the certificate it presented (0 done).
    std::function<int32_t()> trustRefusedServer;
    std::function<int32_t(int32_t clientId, const std::string& data)> toClient;
    std::function<int32_t(const std::string& data)> toServer;
    std::function<int32_t(int32_t clientId, int32_t level)> setAccessLevel;
    // Sets the user a logged-in connection reads for (rights of records).
    std::function<int32_t(int32_t clientId, int32_t userId, int32_t groupId, int32_t flags)>
        setClientUser;
    // Closes a client's connection (event 102 follows).
    std::function<int32_t(int32_t clientId)> closeClient;
    // The messages clients may send: those beginning with command hold at
    // most maxLength bytes; others close their connection at their start.
    std::function<int32_t(const std::string& command, int32_t maxLength)> setMessageLimit;
    // Fetches event seq: false when the library has no such event.
    std::function<bool(int32_t seq, int32_t length, int32_t& code, int32_t& value,
                       std::string& data)>
        fetch;
    // Hands the head as clients may see it (no passwords) to the library.
    std::function<void(const std::string& image)> setPublicHead;
    // Hands element 1 or 2 as clients may see it to the library (the forms
    // element without the database password's hash and check value).
    std::function<void(int32_t id, const std::string& image)> setPublicElement;
};
NetTransport& netTransport();
void netTransportReset();

// What the network needs of the main window and the other windows.
struct NetWindowHooks {
    // The main window's ShowAutoReconnectForm (0, 1, 2).
    std::function<int32_t()> showAutoReconnect = [] { return 0; };
    std::function<void(int32_t)> setShowAutoReconnect = [](int32_t) {};
    // True while the main window prepares its working state.
    std::function<bool()> preparingWorkMode = [] { return false; };
    // The main window's ServerBlocked flag (set by "msg" notices).
    std::function<void(bool)> setServerBlocked = [](bool) {};
    // Unloads every secondary window.
    std::function<void()> unloadAllForms = [] {};
    // The caption of the File menu's share item (item 4).
    std::function<void(const std::string&)> setShareItemCaption = [](const std::string&) {};
    // Hides the network window.
    std::function<void()> hideNetWindow = [] {};
    // mwApplyFileMenuRights and mwEnableMenus with -1.
    std::function<void()> applyMenus = [] {};
    // Prepares the main window's working state (mwPrepareWorkMode 0).
    std::function<void()> prepareWorkMode = [] {};
    // The main window without a database (mwSetNoDatabaseState).
    std::function<void()> setNoDatabaseState = [] {};
    // Closes the open database from the windows (cmdCloseDatabase); false
    // when refused. Default: neCloseDB.
    std::function<bool()> closeDatabase;
    // Makes sure the menu image list holds the icon.
    std::function<void(const std::string& code)> ensureMenuIcon = [](const std::string&) {};
    // Shows a client's last-message time and count in its row ("clie" + id).
    std::function<void(int32_t clientId, const std::string& time, int32_t count)> clientRow =
        [](int32_t, const std::string&, int32_t) {};
    // The build label of this program (the splash window's).
    std::function<std::string()> buildLabel;
    // The id of the record shown in the main window (0 none).
    std::function<int32_t()> shownRecordId = [] { return 0; };
    // The current time of day as text (the table's times).
    std::function<std::string()> timeOfDay;
    // Seconds since midnight (the "welcome" timer field).
    std::function<double()> secondsSinceMidnight;
    // Shows a sentence (stored bytes) on the main window's status line.
    std::function<void(const std::string& text)> showStatus = [](const std::string&) {};
    // The folder and record the main window shows (0 none), and showing a
    // folder at a record again (nothing when the folder is not there).
    std::function<std::pair<int32_t, int32_t>()> shownPlace = [] { return std::pair<int32_t, int32_t>{0, 0}; };
    std::function<void(int32_t folderId, int32_t recordId)> showPlace = [](int32_t, int32_t) {};
};
NetWindowHooks& netWindowHooks();
void netWindowHooksReset();

// The options key and default of the password the library's own login
// packet carries.
inline constexpr const char* kNetPasswordKey = "net_password";
inline constexpr const char* kNetPasswordDefault = "qmp_r4";
std::string netConnectionPassword();
