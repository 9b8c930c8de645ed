// The wire text of the network's text messages: one module of builders and
// parsers for every command and kind, so that no other code concatenates a
// message by hand. A message is a four-character command followed at once
// by its data; the data's fields are separated by Chr(8). A packed record is
// always the last field and is taken by length, never by splitting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kNetSep = '\x08';
inline constexpr const char* kNetCrLf = "\r\n";
// The protocol number a client announces and a server requires.
inline constexpr int32_t kNetProtocol = 300;

// A message split into its command and the data after it.
struct NetMessage {
    std::string command;  // the first four characters ("" for a shorter text)
    std::string data;     // the rest
};
NetMessage netParseMessage(std::string_view text);
// command followed by data.
std::string netMessageText(std::string_view command, std::string_view data);

// Splits data at Chr(8) (an empty text gives one empty field).
std::vector<std::string> netSplitFields(std::string_view data);
// Joins fields with Chr(8).
std::string netJoinFields(const std::vector<std::string>& fields);
// Splits data at Chr(8) into at most maxFields fields: the last one keeps the
// rest whole (a packed record that may hold Chr(8) bytes).
std::vector<std::string> netSplitFieldsMax(std::string_view data, size_t maxFields);

// ---- CINF (client to server) ----
struct NetClientInfo {
    std::string kind;          // "basic" or "login"
    std::string buildLabel;    // basic only
    int32_t protocol = 0;      // basic only
    std::string edition;       // basic only
    std::string login;
    std::string password;
    bool complete = false;     // basic: 7 fields, login: 3 fields
};
std::string netCinfBasic(std::string_view buildLabel, std::string_view edition,
                         std::string_view login, std::string_view password);
std::string netCinfLogin(std::string_view login, std::string_view password);
NetClientInfo netParseClientInfo(std::string_view data);

// ---- the store library's level events (204) on a client ----
// Besides the levels "lev0" and "lev1": the server refused the share
// password and closes the connection.
inline constexpr char kNetLevelShareRefused[] = "lpwd";

// ---- CCRE (server to one client) ----
std::string netCcreError(std::string_view reason);
// The login's password is being checked: its answer follows when done.
std::string netCcreWait();
// names: the free logins; each is followed by CR LF.
std::string netCcreLoginInfo(std::string_view greeting, const std::vector<std::string>& names);
// The welcome: the user's index, the client's id, the server's user's
// index, the busy record ids, the server's time of day and, last, the text
// store of the server's database (its code page; 65001 for UTF-8). The text
// store came last and later: a client that does not read it ignores it, and
// a server's welcome without it names none (netParseCcre gives 0).
std::string netCcreWelcome(int32_t userIndex, int32_t clientId, int32_t serverUserIndex,
                           std::string_view busyIds, double timerSeconds, int32_t textStorePage);
struct NetCcre {
    std::string kind;  // "error", "login_info", "welcome", "wait" or another word
    std::string reason;               // error
    std::string greeting;             // login_info
    std::vector<std::string> names;   // login_info (non-empty names only)
    int32_t userIndex = -1;           // welcome
    int32_t clientId = 0;             // welcome
    int32_t serverUserIndex = -1;     // welcome
    std::string busyIds;              // welcome
    int32_t textStorePage = 0;        // welcome: 0 when not named (or not a number)
};
NetCcre netParseCcre(std::string_view data);

// ---- DBAC / ACTR (remote database actions) ----
// The DBAC data: request number, Chr(8), the action fields.
std::string netDbacData(int32_t request, std::string_view actionText);
// Splits a DBAC's data at its first Chr(8): the request number (0 when the
// data holds none or it is not a number) and the action text.
void netParseDbac(std::string_view data, int32_t& request, std::string& actionText);
// ACTR data: request number, "1" or "0", then the new id or the failure text.
std::string netActrData(int32_t request, bool ok, std::string_view detail);
// The failure of an action the server's disk refused: "0", and as its text
// the disk failure's fields (netDiskFailureFields). A client that does not
// read them logs them as the failure text.
std::string netActrDiskData(int32_t request, int error, std::string_view fileName);

// ---- a disk that refused a change ----
// "disk", Chr(8), the system's error number, Chr(8) and the database file's
// name: how the server says that its disk refused a client's change.
// netReadDiskFailure reads them (false for any other text).
std::string netDiskFailureFields(int error, std::string_view fileName);
bool netReadDiskFailure(std::string_view fields, int& error, std::string& fileName);

// ---- DONE and DBCH kinds ----
// kind Chr(8) fields (the fields joined by Chr(8)).
std::string netKindText(std::string_view kind, const std::vector<std::string>& fields);
// DBCH "rec_changed": record id, "False", the packed record as the last field.
std::string netDbchRecChanged(int32_t recordId, std::string_view packed);
// DBCH "rec_free": record id, "False".
std::string netDbchRecFree(int32_t recordId);
// DBCH "rec_change_begin": the id list, with " -request" when waited for.
std::string netDbchRecChangeBegin(std::string_view ids, int32_t request);
// The packed record of a "rec_changed" data (taken by length).
std::string netRecChangedPacked(std::string_view data);
// A client's "rec_changed" that waits for the server's answer: the third
// field "False" followed by " -request". netRecChangedRequest gives that
// number (0 for a notice that does not wait).
std::string netDbchRecSaved(int32_t recordId, std::string_view packed, int32_t request);
int32_t netRecChangedRequest(std::string_view data);
// The server's answer to a waited "rec_changed": the 12 characters of a
// grant when the record was stored; when its disk refused it, "disk",
// Chr(8), the system's error number, Chr(8) and the database file's name
// follow (netDiskFailureFields). netDresDiskError reads them (false for any
// other answer).
std::string netDresDiskText(int32_t request, int error, std::string_view fileName);
bool netDresDiskError(std::string_view text, int& error, std::string& fileName);
// The server's answer to a waited "rec_changed" it did not store for a
// reason the client shows as it is: the 12 characters of a grant, then
// "text", Chr(8) and the message (UTF-8). netDresMessage reads it (false for
// any other answer).
std::string netDresMessageText(int32_t request, std::string_view message);
bool netDresMessage(std::string_view text, std::string& message);

// ---- DRES ----
// "DRES", the request number and blanks to 12 characters; when refused the
// refused record's id, ", " and its title follow.
std::string netDresText(int32_t request, bool granted, int32_t recordId, std::string_view title);
// Exactly 12 characters: granted; 13 or more: refused, unless it is the
// "already held" answer.
bool netDresGranted(std::string_view text);
// The answer to a lock request whose records the asking connection already
// holds, every one: the 12 characters of a grant followed by "held". Nothing
// new is granted; the connection keeps the locks it had, and its next save
// of a record still ends that record's lock.
inline constexpr std::string_view kNetDresHeld = "held";
std::string netDresHeldText(int32_t request);
bool netDresHeld(std::string_view text);

// ---- TIME and DATE ----
std::string netTimeReply(int hour, int minute, int second);
// After the command "DATE": "-" year "-" month "-" day "-" the short date,
// without leading zeros.
std::string netDateReplyData(int year, int month, int day, std::string_view shortDate);
struct NetDateReply {
    int32_t year = 0, month = 0, day = 0;
    std::string dateText;
    bool ok = false;
};
// Parses a whole reply "DATE-y-m-d-text" (at most 5 parts at "-").
NetDateReply netParseDateReply(std::string_view text);

// The FAIL text answered to CNAM.
inline constexpr const char* kNetFailText =
    "You cannot connect, because you're using previous version of the software. Update it and "
    "try again.";

// A decimal number read strictly: nullopt unless the whole (trimmed) text is
// an integer within [lo, hi].
std::optional<int32_t> netNumberIn(std::string_view text, int32_t lo, int32_t hi);

// The request counters of this run (DBAC and waited DBCH), each from 1.
int32_t netNextActionRequest();
int32_t netNextChangeRequest();
void netRequestCountersReset();  // tests
