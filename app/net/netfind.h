// A client's Find run by the server. Searching a large folder from a client
// record by record costs one request per record; instead the client sends
// the search and the server walks its own database as the client's user
// and sends back the records with hits as it finds them, with its progress.
//
// Wire (Chr(8) between fields; texts in txtEncode form):
//   client -> server  DBAC  request, "find", flags (1 match case, 2 whole
//                           words, 4 subfolders), folder id, form id (-1
//                           all), field id (-1 all), most records with hits,
//                           code page, term count, then per term its text
//                           and "1" when joined to the next by AND
//   server -> client  ACTR  request, "1" when the search started, "0" with
//                           a reason (a server that does not know "find"
//                           answers "0" too: the client searches itself)
//   server -> client  FNDH  request, then per record its id, hit text and
//                           packed record (recordpack.h), so that the
//                           client lists it without reading it again
//   server -> client  FNDP  request, searched, total, hits, records with hits
//   server -> client  FNDE  request, end (kNetFindEnd...), searched, total,
//                           hits, records with hits
//   client -> server  FNDC  request: stop the search (FNDE follows)
// The server runs each search in slices of about kNetFindSliceMs on its
// event loop, so that it serves its other clients and its own user, and
// hears a cancel, while a search goes on. A search ends when its client's
// connection ends, when the client asks again, and when sharing stops.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What a search asks for.
struct NetFindAsk {
    std::vector<std::string> terms;
    std::vector<bool> andNext;  // per term: joined to the next by AND
    bool matchCase = false;
    bool wholeWord = false;
    bool subfolders = false;
    int32_t codePage = 1252;
    int32_t folderId = 3;
    int32_t formId = -1;   // -1: all forms
    int32_t fieldId = -1;  // -1: all fields
    int32_t maxHitRecords = 1000;
};

// The counts of a search so far.
struct NetFindTally {
    int64_t visited = 0;  // records searched
    int64_t total = 0;    // records the walk will search, as known at its start
    int32_t hits = 0;
    int32_t hitRecords = 0;
};

// How a search ended.
inline constexpr int32_t kNetFindEndDone = 0;     // every record searched
inline constexpr int32_t kNetFindEndStopped = 1;  // the client asked to stop
inline constexpr int32_t kNetFindEndLimit = 2;    // the most records with hits were found

// The most terms and the longest term a request may carry.
inline constexpr size_t kNetFindMaxTerms = 129;
inline constexpr size_t kNetFindMaxTermBytes = 4096;
// A slice of a search on the server's event loop (ms).
inline constexpr int kNetFindSliceMs = 50;
// The client's waits: for the server's answer to the request, and for the
// next message while the search runs (the server sends its progress at
// every slice). A minute each, as the store library waits for a silent
// server: a server stopped or busy for less keeps its client's search.
inline constexpr int32_t kNetFindAnswerWaitMs = 60000;
inline constexpr int32_t kNetFindSilenceMs = 60000;

// ---- wire ----
std::string netFindActionText(const NetFindAsk& ask);
// The request from the fields of a DBAC action text (fields[0] == "find");
// false when they are malformed or beyond the bounds.
bool netParseFindAction(const std::vector<std::string>& fields, NetFindAsk& ask);

// A record with hits: its id, its hit text and its packed form ("" when not
// sent: the client reads the record).
struct NetFindHit {
    int32_t id = 0;
    std::string text;
    std::string packed;
    bool operator==(const NetFindHit&) const = default;
};

// ---- server ----

// One search under way: each call works for about budgetMs, appends the
// records with hits it found and sets the counts; false when
// the search is over (every record searched, or maxHitRecords reached).
using NetFindStepper =
    std::function<bool(int budgetMs, std::vector<NetFindHit>& hits, NetFindTally& tally)>;

struct NetFindHooks {
    // Makes the search of ask over this database (the find window's walk,
    // registered by the program); without it a client's find is refused
    // and the client searches itself. Called as the client's user.
    std::function<NetFindStepper(const NetFindAsk& ask)> start;
    // Arranges that netFindTick runs soon on this thread (the default: a
    // zero-time timer). Tests run the ticks themselves.
    std::function<void()> schedule;
};
NetFindHooks& netFindHooks();
void netFindHooksReset();

// As the server: a client's "find" action (netDoDBAction hands it over):
// answers ACTR and starts the search as the client's user. One search per
// client: a new one ends the one before.
void netStartFind(int32_t clientId, int32_t request, const std::vector<std::string>& fields);
// A client's FNDC.
void netFindCancel(int32_t clientId, const std::string& data);
// Runs one slice of each search, sends what it found and ends those that
// are over (or whose client, share or database is gone).
void netFindTick();
// Ends every search (sharing stops); the searches of one client (its
// connection ended).
void netFindDropAll();
void netFindDropClient(int32_t clientId);
// Searches under way.
size_t netFindRunning();

// ---- client ----

struct NetFindClientHooks {
    // A record with hits, as the server sends them; false asks the server to
    // stop (the window's list is full).
    std::function<bool(const NetFindHit& hit)> hit;
    // The counts, at each progress message of the server.
    std::function<void(const NetFindTally& tally)> progress;
    // True once the user asked to stop.
    std::function<bool()> stopAsked;
};

// How a client's request ended.
enum class NetFindOutcome {
    NotServed,  // the server does not run finds (an older one) or refused: search here
    Ended,      // the server ended it (end holds how)
    Lost,       // the connection ended or the server fell silent
};

// As a client: asks the server to run the search and waits for its end,
// handing on hits and progress; on the user's stop asks the server to
// stop. end is the server's kNetFindEnd... when Ended.
NetFindOutcome netRequestFind(const NetFindAsk& ask, const NetFindClientHooks& hooks, NetFindTally& tally,
                              int32_t& end);
// A client's FNDH, FNDP or FNDE (the dispatcher hands them over).
void netFindOnReply(const std::string& command, const std::string& data);
