// A client's Find run by the server (see netfind.h).
#include "net/netfind.h"

#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

#include "core/dblog.h"
#include "core/memtrim.h"
#include "core/txtutil.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/nethooks.h"
#include "persist/model.h"
#include "net/netlogin.h"
#include "net/netqueue.h"
#include "net/netrefuse.h"
#include "net/netsend.h"
#include "net/netstate.h"
#include "net/netwire.h"

namespace {

// An index past the end gives the same empty result as a number netNumberIn does not accept, so
// callers test the optional alone and need not check the field count first.
std::optional<int32_t> findField(const std::vector<std::string>& f, size_t i, int32_t lo, int32_t hi) {
    return i < f.size() ? netNumberIn(f[i], lo, hi) : std::nullopt;
}

// The order of the four counts is the one readFindTally reads back, so the two change together. In
// FNDP they begin at field 1, in FNDE at field 2, because the end code comes before them.
std::string findTallyFields(const NetFindTally& t) {
    return netJoinFields({std::to_string(t.visited), std::to_string(t.total), std::to_string(t.hits),
                          std::to_string(t.hitRecords)});
}

// The counts from fields[first..first+3]; false when one is missing.
bool readFindTally(const std::vector<std::string>& f, size_t first, NetFindTally& t) {
    const auto visited = findField(f, first, 0, INT32_MAX), total = findField(f, first + 1, 0, INT32_MAX),
               hits = findField(f, first + 2, 0, INT32_MAX), records = findField(f, first + 3, 0, INT32_MAX);
    // All four are read before t is touched: a short or malformed message leaves the earlier
    // counts standing.
    if (!visited || !total || !hits || !records) return false;
    t = NetFindTally{*visited, *total, *hits, *records};
    return true;
}

// ---- server ----

struct FindJob {
    int32_t clientId = 0;
    int32_t request = 0;
    // The user at the time the search was accepted. netFindTick compares it with the connection's
    // present user before every slice.
    int32_t userIndex = -1;
    NetFindAsk ask;
    NetFindStepper step;  // made at the first slice
    NetFindTally tally;
    // Set by netFindCancel only as a mark; the next tick sends the end and removes the job.
    bool cancelled = false;
    IdMap readable;  // which records the client's user may read, as found
};

// A vector, so adding or erasing a job invalidates references to the others; hold none across such
// a change.
std::vector<FindJob>& findJobs() {
    static std::vector<FindJob> list;
    return list;
}

// True from the moment a tick is asked for until it starts.
bool gFindTickAsked = false;

// Joins any number of requests into one scheduled tick. Without a schedule hook the mark stays
// set, and searches advance only when netFindTick is called directly.
void findTickSoon() {
    if (gFindTickAsked) return;
    gFindTickAsked = true;
    if (const auto& schedule = netFindHooks().schedule) schedule();
}

// While one lives, the program works as the client's user: the current
// user and group are the client's, and the cache of which records the
// current user may read is the search's own (kept from slice to slice), so
// that neither the search sees the server user's answers nor the server
// user keeps the client's.
class FindAsClient {
public:
    // userIndex must be a valid index into UserList, as it is used unchecked here; netFindTick has
    // just compared it with findUserOf's answer.
    FindAsClient(int32_t userIndex, IdMap& readable)
        : user_(CurrentUserIndex), group_(CurrentGroupIndex), readable_(readable) {
        CurrentUserIndex = userIndex;
        CurrentGroupIndex = UserList.items[static_cast<size_t>(userIndex)].groupIndex;
        // Swapped, not copied: until the destructor runs, the server user's cache is parked in the
        // job's own map, so the job must outlive this object.
        std::swap(RecordReadableCache, readable_);
    }
    ~FindAsClient() {
        std::swap(RecordReadableCache, readable_);
        CurrentUserIndex = user_;
        CurrentGroupIndex = group_;
    }
    // A copy would swap the caches and restore the user a second time.
    FindAsClient(const FindAsClient&) = delete;
    FindAsClient& operator=(const FindAsClient&) = delete;

private:
    int32_t user_, group_;
    IdMap& readable_;
};

// The client's user, while its connection is there and logged in.
int32_t findUserOf(int32_t clientId) {
    const int32_t index = netClientIndex(clientId);
    if (index < 0) return -1;
    const int32_t u = NetState.clients[static_cast<size_t>(index)].userIndex;
    // No connection, no login yet and an index outside the table all give -1, so a caller needs
    // one comparison.
    return u >= 0 && u < UserList.count && static_cast<size_t>(u) < UserList.items.size() ? u : -1;
}

// Example: request 7 stopped by the limit after 500 of 900 records, with 40 hits in 30 records,
// sends 7, 2, 500, 900, 40, 30.
void sendFindEnd(const FindJob& j, int32_t end) {
    NetToClient(j.clientId, "FNDE", netJoinFields({std::to_string(j.request), std::to_string(end)}) +
                                         std::string(1, kNetSep) + findTallyFields(j.tally));
}

// ---- client ----

struct FindClientRun {
    // While false, netFindOnReply drops whatever arrives.
    bool active = false;
    int32_t request = 0;
    bool ended = false;
    int32_t end = 0;
    // When the last accepted message came, in netNow seconds; the silence limit is measured from
    // it.
    double heardAt = 0;
    NetFindTally tally;
    // Several messages between two looks of the waiting loop give one progress call, with the
    // latest counts.
    bool tallyNew = false;
    std::vector<NetFindHit> hits;  // not yet handed on
};

// There is one run for the whole program, hence one client search at a time.
FindClientRun& findClientRun() {
    static FindClientRun run;
    return run;
}

}  // namespace

std::string netFindActionText(const NetFindAsk& ask) {
    // Match case with subfolders, for example, gives 1 + 4 = 5.
    const int32_t flags = (ask.matchCase ? 1 : 0) | (ask.wholeWord ? 2 : 0) | (ask.subfolders ? 4 : 0);
    std::vector<std::string> f = {"find",
                                  std::to_string(flags),
                                  std::to_string(ask.folderId),
                                  std::to_string(ask.formId),
                                  std::to_string(ask.fieldId),
                                  std::to_string(ask.maxHitRecords),
                                  std::to_string(ask.codePage),
                                  std::to_string(ask.terms.size())};
    for (size_t i = 0; i < ask.terms.size(); ++i) {
        f.push_back(txtEncode(ask.terms[i]));
        // An andNext shorter than terms counts as not joined for the rest.
        f.push_back(i < ask.andNext.size() && ask.andNext[i] ? "1" : "0");
    }
    return netJoinFields(f);
}

// ask is reset and filled before the terms are checked, so after false it may be partly filled and
// must not be used.
bool netParseFindAction(const std::vector<std::string>& f, NetFindAsk& ask) {
    const auto flags = findField(f, 1, 0, 7), folder = findField(f, 2, 1, INT32_MAX), form = findField(f, 3, -1, INT32_MAX),
               fieldId = findField(f, 4, -1, INT32_MAX), most = findField(f, 5, 1, INT32_MAX),
               page = findField(f, 6, 0, 65535), count = findField(f, 7, 1, static_cast<int32_t>(kNetFindMaxTerms));
    if (f.empty() || f[0] != "find" || !flags || !folder || !form || !fieldId || !most || !page || !count)
        return false;
    const auto n = static_cast<size_t>(*count);
    // Eight fixed fields and two per term: a request with two terms has exactly 12, its second
    // term at f[10] and its joining mark at f[11].
    if (f.size() != 8 + 2 * n) return false;
    ask = NetFindAsk{};
    ask.matchCase = (*flags & 1) != 0;
    ask.wholeWord = (*flags & 2) != 0;
    ask.subfolders = (*flags & 4) != 0;
    ask.folderId = *folder;
    ask.formId = *form;
    ask.fieldId = *fieldId;
    ask.maxHitRecords = *most;
    ask.codePage = *page;
    for (size_t i = 0; i < n; ++i) {
        const std::string& encoded = f[8 + 2 * i];
        const std::string& joined = f[9 + 2 * i];
        std::string term = txtDecode(encoded);
        // An empty term is never found: a term that does not decode is refused.
        if (term.empty() || term.size() > kNetFindMaxTermBytes || (joined != "0" && joined != "1")) return false;
        ask.terms.push_back(std::move(term));
        ask.andNext.push_back(joined == "1");
    }
    return true;
}

NetFindHooks& netFindHooks() {
    static NetFindHooks h = [] {
        NetFindHooks d;
        // Even at zero time the tick runs from the event loop, not inside the caller, so other
        // events get their turn between slices.
        d.schedule = [] { QTimer::singleShot(0, [] { netFindTick(); }); };
        return d;
    }();
    return h;
}

// This clears start as well: new finds are refused until it is registered again.
void netFindHooksReset() {
    netFindHooks() = NetFindHooks{};
    netFindHooks().schedule = [] { QTimer::singleShot(0, [] { netFindTick(); }); };
}

void netStartFind(int32_t clientId, int32_t request, const std::vector<std::string>& fields) {
    const int32_t u = findUserOf(clientId);
    if (u < 0) return;
    NetFindAsk ask;
    if (!netParseFindAction(fields, ask)) {
        netRefuse(clientId, "a find with malformed fields");
        // Passed false because netRefuse above has already reported it; with true the same refusal
        // would be reported twice.
        netCountViolation(netClientIndex(clientId), "a find with malformed fields", false);
        NetToClient(clientId, "ACTR", netActrData(request, false, "malformed"));
        return;
    }
    // Refused before a job exists, so that the client searches by itself instead of waiting for
    // results.
    if (!netFindHooks().start || NoDatabaseOpen) {
        NetToClient(clientId, "ACTR", netActrData(request, false, "no search here"));
        return;
    }
    // One search per client: the one before ends unanswered (its client
    // asked anew and waits for this one only).
    netFindDropClient(clientId);
    FindJob j;
    j.clientId = clientId;
    j.request = request;
    j.userIndex = u;
    j.ask = std::move(ask);
    findJobs().push_back(std::move(j));
    // Sent before the first slice is arranged, so that the acceptance goes out ahead of hits and
    // counts.
    NetToClient(clientId, "ACTR", netActrData(request, true, ""));
    findTickSoon();
}

void netFindCancel(int32_t clientId, const std::string& data) {
    const auto request = netNumberIn(data, INT32_MIN + 1, INT32_MAX);
    if (!request) return;
    // The request number must match too: a late cancel of an earlier search must not stop the
    // client's newer one.
    for (FindJob& j : findJobs())
        if (j.clientId == clientId && j.request == *request) j.cancelled = true;
    if (!findJobs().empty()) findTickSoon();
}

void netFindTick() {
    // Cleared first, so that a request made during this tick schedules another one.
    gFindTickAsked = false;
    auto& list = findJobs();
    bool ended = false;
    // The index moves on only past a job that continues; erasing brings the next job to the same
    // place. After an erase j is no longer valid.
    for (size_t i = 0; i < list.size();) {
        FindJob& j = list[i];
        // The client, the share or the database gone, or the client now
        // another user: the search ends unanswered.
        if (NetState.mode != kNetServer || NoDatabaseOpen || findUserOf(j.clientId) != j.userIndex) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Looked at before the slice, so a cancelled search does no more work and reports the
        // counts of its last slice.
        if (j.cancelled) {
            sendFindEnd(j, kNetFindEndStopped);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            ended = true;
            continue;
        }
        std::vector<NetFindHit> hits;
        bool more = false;
        {
            NetBoxesToLog boxes(j.clientId);
            // The block closes before anything is sent or erased: the sends run as the server's
            // user again, and the guard still refers to j.readable when it swaps back.
            FindAsClient as(j.userIndex, j.readable);
            if (!j.step) j.step = netFindHooks().start ? netFindHooks().start(j.ask) : NetFindStepper{};
            more = j.step && j.step(kNetFindSliceMs, hits, j.tally);
        }
        // Hits go out before the counts or the end, because the client ignores everything after
        // FNDE.
        if (!hits.empty()) {
            std::vector<std::string> f = {std::to_string(j.request)};
            for (const NetFindHit& h : hits) {
                f.push_back(std::to_string(h.id));
                f.push_back(txtEncode(h.text));
                f.push_back(txtEncode(h.packed));
            }
            NetToClient(j.clientId, "FNDH", netJoinFields(f));
        }
        if (more) {
            // Sent even when the slice found nothing: it restarts the client's silence clock.
            NetToClient(j.clientId, "FNDP", std::to_string(j.request) + kNetSep + findTallyFields(j.tally));
            ++i;
            continue;
        }
        // Judged by the counts alone: with a limit of 1000, a search that finds its 1000th record
        // at the very end still reports the limit.
        sendFindEnd(j, j.tally.hitRecords >= j.ask.maxHitRecords ? kNetFindEndLimit : kNetFindEndDone);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        ended = true;
    }
    if (!list.empty()) findTickSoon();
    // A search over a large folder filled the caches as a local one does:
    // its end lets them go, as the end of a local one does.
    if (ended) coReleaseJobMemory();
}

// The clients get no FNDE. A tick already scheduled finds an empty list and does nothing.
void netFindDropAll() { findJobs().clear(); }

void netFindDropClient(int32_t clientId) {
    auto& list = findJobs();
    list.erase(std::remove_if(list.begin(), list.end(), [clientId](const FindJob& j) { return j.clientId == clientId; }),
               list.end());
}

size_t netFindRunning() { return findJobs().size(); }

// ---- client ----

void netFindOnReply(const std::string& command, const std::string& data) {
    FindClientRun& run = findClientRun();
    const auto f = netSplitFields(data);
    const auto request = findField(f, 0, INT32_MIN + 1, INT32_MAX);
    // Drops late messages of an earlier request and anything after the end.
    if (!run.active || !request || *request != run.request || run.ended) return;
    run.heardAt = netNow();
    if (command == "FNDH") {
        // An incomplete group of three at the end is left out, and a bad id loses only its own
        // record. Seven fields give records at 1 and 4.
        for (size_t i = 1; i + 2 < f.size(); i += 3)
            if (const auto id = netNumberIn(f[i], 1, INT32_MAX))
                run.hits.push_back(NetFindHit{*id, txtDecode(f[i + 1]), txtDecode(f[i + 2])});
    } else if (command == "FNDP") {
        if (readFindTally(f, 1, run.tally)) run.tallyNew = true;
    } else if (command == "FNDE") {
        const auto end = findField(f, 1, 0, 2);
        // A missing or unknown end code counts as done, so the waiting loop still finishes.
        run.end = end.value_or(kNetFindEndDone);
        readFindTally(f, 2, run.tally);
        run.tallyNew = true;
        run.ended = true;
    }
}

NetFindOutcome netRequestFind(const NetFindAsk& ask, const NetFindClientHooks& hooks, NetFindTally& tally,
                              int32_t& end) {
    FindClientRun& run = findClientRun();
    // A second call made while one is waiting, for instance from an event run by yield, is turned
    // away here and leaves the first run untouched.
    if (NetState.mode != kNetClient || run.active) return NetFindOutcome::NotServed;
    const int32_t n = netNextActionRequest();
    run = FindClientRun{};
    // Set before the request is sent, so that messages arriving during the wait for ACTR are
    // accepted.
    run.active = true;
    run.request = n;
    // Clears the run on every return, so the counts must be copied out before returning.
    struct Done {
        ~Done() { findClientRun() = FindClientRun{}; }
    } done;
    // Registered before sending, so a quick answer is not missed. The closing separator keeps
    // request 1 from matching the answer to request 12.
    const int32_t w = netWaitAdd(300, "ACTR" + std::to_string(n) + kNetSep, -1, kNetFindAnswerWaitMs);
    if (netToServer("DBAC", netDbacData(n, netFindActionText(ask))) != 0) {
        netWaitDrop(w);
        return NetFindOutcome::Lost;
    }
    const int32_t answer = netWaitFor(w);
    if (answer != kNetWaitAnswered) {
        txtDbLog("The server did not answer a find (" + std::string(answer == kNetWaitLost ? "connection lost" : "no answer") + ")",
                 "error");
        return NetFindOutcome::Lost;
    }
    const auto r = netSplitFieldsMax(netQueueState().lastReply.substr(4), 3);
    // An older server does not know the request; this one may refuse it.
    if (r.size() < 2 || r[1] != "1") return NetFindOutcome::NotServed;
    // The silence clock starts at the acceptance, not at zero.
    run.heardAt = netNow();
    bool stopSent = false;
    // Asks once and does not leave the loop: the search is over only when FNDE comes or the server
    // is lost.
    auto stop = [&] {
        if (stopSent) return;
        stopSent = true;
        netToServer("FNDC", std::to_string(n));
    };
    // Hands on what came: the hits first, then the counts.
    auto handOn = [&] {
        std::vector<NetFindHit> hits;
        // Taken out first, so that a hook which lets messages in cannot change the list being
        // walked.
        hits.swap(run.hits);
        for (const NetFindHit& h : hits) {
            // Once a stop is sent, the hits still at hand are dropped.
            if (stopSent) break;
            if (hooks.hit && !hooks.hit(h)) stop();
        }
        if (run.tallyNew) {
            run.tallyNew = false;
            tally = run.tally;
            if (hooks.progress) hooks.progress(tally);
        }
    };
    for (;;) {
        // Runs before the test for the end, so that hits and counts that came together with FNDE
        // are still handed on.
        handOn();
        if (run.ended) break;
        if (!stopSent && hooks.stopAsked && hooks.stopAsked()) stop();
        if (NetState.mode != kNetClient || NetState.transportEnded ||
            netNow() - run.heardAt > kNetFindSilenceMs / 1000.0) {
            txtDbLog("A find on the server ended without its answer (connection lost or server silent)", "error");
            tally = run.tally;
            return NetFindOutcome::Lost;
        }
        // Lets incoming messages reach netFindOnReply; without it the run would not change.
        netQueueHooks().yield(20);
    }
    tally = run.tally;
    // The server may have finished before the cancel reached it. Hits may have been dropped here
    // by then, so done is reported as stopped; the limit stays as it is.
    end = stopSent && run.end == kNetFindEndDone ? kNetFindEndStopped : run.end;
    return NetFindOutcome::Ended;
}
