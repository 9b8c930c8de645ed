// Benchmark of Find and of a stored query from a network client: a folder
// of 1,000,000 records of the demo's Clients form (every 2,000th holding
// the searched word in its name; every 100th in the small run; every fifth
// in Austria) searched through the find window's search as the sharing copy
// runs it (the walk over its own database, every record with hits read for
// its row), then the same Find from a client on the same machine (the
// search run by the server, the hits sent back and each record with hits
// read over the network for its row unless it came along). Then the stored
// query "Clients in Austria" (sorted by name) run as the Reports menu runs
// it, on the sharing copy and from the client. Printed: the least of the
// rounds of each, the ratios (goal: at most 2 each) and the machine's load.
//
//   --small       the test suite's run: 2,000 records, one round; checks
//                 that the client lists the records the server's walk lists,
//                 with the same hit texts, and that the client's query finds
//                 what the sharing copy's finds; times nothing.
//   --records N   another count.
//   --make PATH   makes the database (records and query) at PATH and ends:
//                 a copy to share for a look at a client of it.
//   --serve PATH PORT   (the bench's own second process) shares PATH on PORT
//                 and runs until killed; writes SHARED or SHARE_FAILED.
#include <QApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "benchapp.h"
#include "benchdb.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "freeport.h"
#include "mainwin/mainform.h"
#include "net/netqueue.h"
#include "net/netshare.h"
#include "net/netstate.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/recwrite.h"
#include "persist/userpass.h"
#include "persist_fixture.h"
#include "queries/findsearch.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/queries.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "persist/defaults.h"
#include "startup/install.h"

namespace {

using Hits = std::vector<std::pair<int32_t, std::string>>;

constexpr const char* kWord = "needle";
constexpr const char* kClientLogin = "User 1";
constexpr const char* kClientPassword = "pw-one";
constexpr int32_t kMostHitRecords = 1000;  // the find window's list

double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

FindSettings settingsFor(int32_t folderId) {
    FindSettings s;
    s.terms = fdSplitTerms(kWord, 1252);
    s.folderId = folderId;
    return s;
}

// The Find as the sharing copy runs it: the walk to its end (or the list's
// limit), each record with hits read for its row.
Hits findHere(int32_t folderId) {
    Hits hits;
    const FindSettings settings = settingsFor(folderId);
    FindWalk walk(settings);
    RecordRec record, row;
    std::string text;
    while (walk.hitRecords < kMostHitRecords && walk.next(record, text))
        if (!text.empty()) {
            neLoadRecordOnce(record.id, row, false);
            hits.emplace_back(record.id, text);
        }
    return hits;
}

// The same Find from the client: the server searches, each record with hits
// is read over the network for its row.
Hits findFromClient(int32_t folderId, bool& served) {
    Hits hits;
    FindElsewhere there;
    there.hit = [&hits](int32_t id, const std::string& text, const RecordRec* sent) {
        RecordRec row;
        if (!sent) neLoadRecordOnce(id, row, false);
        hits.emplace_back(id, text);
        return true;
    };
    there.stopAsked = [] { return false; };
    FindCounts counts;
    served = fdElsewhere() && fdElsewhere()(settingsFor(folderId), kMostHitRecords, there, counts);
    return hits;
}

// The stored query of the clients in Austria, sorted by name: its id.
int32_t makeQuery(int32_t folderId, int32_t form, int32_t nameField, int32_t countryField) {
    int16_t at = Head.queryCount;
    neInitNewQuery(Head, at, form);
    QueryRec& query = Head.queries[static_cast<size_t>(at)];
    query.name = "Clients in Austria";
    query.includeSubfolders = 0;
    ParSet(query.props, "folder", std::to_string(folderId));
    ParSet(query.props, "sort", std::to_string(form) + ";" + std::to_string(nameField));
    ++Head.queryCount;
    const int32_t id = query.id;
    const int16_t set = frRuleSetIndex(query.ruleSetId);
    if (set >= 0) {
        RuleSet& rules = RuleSetList.items[static_cast<size_t>(set)];
        rules.rules.resize(static_cast<size_t>(std::max<int16_t>(rules.ruleCount, 1)));
        Rule rule;
        rule.op = 3;  // equal
        rule.leftId = countryField;
        rule.value = "1Austria";  // a value typed in the rule
        rules.rules.push_back(rule);
        rules.ruleCount = static_cast<int16_t>(rules.rules.size());
    }
    neSaveHead(Head);
    return id;
}

// The stored query run as the Reports menu runs it (selection, sort of the
// results, the results shown): the records it found.
int32_t runQuery(int32_t queryId) {
    VarFrame vars;
    return adRunQueryEx(queryId, RecordRec{}, vars, true);
}

int serve(const QString& path, int32_t port) {
    benchapp::QuietBoxes boxes("NETFIND_BENCH_SAY");
    benchapp::startProgram();
    // The library's notices reach this thread.
    netInit();
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::printf("SHARE_FAILED open\n");
        return 1;
    }
    for (size_t i = 0; i < UserList.items.size(); ++i)
        if (UserList.items[i].login == kClientLogin) neSetUserPassword(static_cast<int32_t>(i), kClientPassword);
    neSaveHead(Head);
    const bool shared = netShare(port);
    std::printf(shared ? "SHARED\n" : "SHARE_FAILED\n");
    std::fflush(stdout);
    if (!shared) return 1;
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    for (int i = 1; i + 2 < argc; ++i)
        if (std::string(argv[i]) == "--serve") return serve(QString::fromLocal8Bit(argv[i + 1]), std::atoi(argv[i + 2]));
    // --make PATH: only makes the database (n records, the query) at PATH.
    QString keepAs;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--make") keepAs = QString::fromLocal8Bit(argv[i + 1]);
    const bool small = benchdb::smallRun(argc, argv);
    const int n = benchdb::recordsArgument(argc, argv, small ? 2000 : 1000000);
    const int rounds = small ? 1 : 3;
    const int every = small ? 100 : 2000;

    kzmtest::TempHome home;
    const QString path = home.copyDemo("served.zqd");
    if (path.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes("NETFIND_BENCH_SAY");
    benchapp::startProgram();
    // The library's notices reach this thread.
    netInit();

    // The folder "Bulk" of n Clients records.
    if (!neOpenDB(path, 0, "Admin", "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open\n");
        return 1;
    }
    const int32_t form = FormsTable[1].id;
    const int32_t nameField = suFieldIdByName(1, "Name");
    const int32_t countryField = suFieldIdByName(1, "Country");
    std::string folderName = "Bulk";
    const int32_t folder = adNewFolder(kMainFolderId, CurrentUserIndex, 0, folderName, -1, "<ico>root");
    {
        BulkWrite bulk;
        for (int i = 0; i < n; ++i) {
            RecordRec r = adCreateRecordElement(form);
            adSetRecordFolderId(r, folder);
            adInitNewRecord(r, form, "", CurrentUserIndex);
            const std::string name = i % every == every / 2 ? "Client " + std::to_string(i) + " " + kWord
                                                              : "Client " + std::to_string(i);
            adStoreData(r, nameField, name, -2);
            adStoreData(r, countryField, i % 5 == 2 ? "Austria" : "Germany", -2);
            BulkWrite::writeRecord(r);
            bulk.addToFolder(folder, r.id, form);
            bulk.recordWritten();
        }
    }

    const int32_t queryId = makeQuery(folder, form, nameField, countryField);
    if (!keepAs.isEmpty()) {
        // The database as made, for a look at the program as a client of it.
        neCloseDB();
        const bool kept = QFile::copy(path, keepAs);
        std::printf(kept ? "MADE %s\n" : "NOT_MADE %s\n", keepAs.toLocal8Bit().constData());
        return kept ? 0 : 1;
    }

    // The sharing copy's Find, by the user the client logs in as (whose
    // rights the server's search applies).
    neCloseDB();
    if (!neOpenDB(path, 0, kClientLogin, "") || NoDatabaseOpen) {
        std::fprintf(stderr, "the demo does not open as %s\n", kClientLogin);
        return 1;
    }
    double here = 1e300;
    Hits expected;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        const auto t0 = std::chrono::steady_clock::now();
        expected = findHere(folder);
        here = std::min(here, secondsSince(t0));
    }
    double queryHere = 1e300;
    int32_t foundHere = 0;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        const auto t0 = std::chrono::steady_clock::now();
        foundHere = runQuery(queryId);
        queryHere = std::min(queryHere, secondsSince(t0));
    }
    neCloseDB();

    // The sharing copy in a process of its own; this one connects.
    const int32_t port = kzmtest::freeShareValue();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {"--serve", path, QString::number(port)});
    std::string said;
    // Its first line says whether it shares.
    while (said.find('\n') == std::string::npos && server.waitForReadyRead(120000))
        said += server.readAllStandardOutput().toStdString();
    if (said.rfind("SHARED\n", 0) != 0) {
        std::fprintf(stderr, "the server did not share: %s\n", said.c_str());
        return 1;
    }
    struct ServerGone {
        QProcess& p;
        ~ServerGone() {
            p.kill();
            p.waitForFinished(10000);
        }
    } serverGone{server};
    if (!netConnect("127.0.0.1", port, kClientLogin, kClientPassword, true) || netMode() != kNetClient) {
        std::fprintf(stderr, "the client did not connect\n");
        return 1;
    }
    double there = 1e300;
    Hits got;
    bool served = false;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        const auto t0 = std::chrono::steady_clock::now();
        got = findFromClient(folder, served);
        there = std::min(there, secondsSince(t0));
    }
    double queryThere = 1e300;
    int32_t foundThere = 0;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        const auto t0 = std::chrono::steady_clock::now();
        foundThere = runQuery(queryId);
        queryThere = std::min(queryThere, secondsSince(t0));
    }
    netStop();

    const size_t wanted = static_cast<size_t>(std::min(kMostHitRecords, (n + every / 2) / every));
    if (!served || got != expected || expected.size() != wanted) {
        std::fprintf(stderr, "served %d; the client listed %zu records, the server's walk %zu (of %zu)\n", served ? 1 : 0,
                     got.size(), expected.size(), wanted);
        return 1;
    }
    const int32_t inAustria = (n + 2) / 5;
    if (foundHere != inAustria || foundThere != foundHere) {
        std::fprintf(stderr, "the query found %d records on the sharing copy and %d on the client (of %d)\n",
                     foundHere, foundThere, inAustria);
        return 1;
    }
    if (small) {
        std::printf("%d records: the client's Find run by the server lists the %zu records the server's walk lists; "
                    "the client's query finds the %d records the sharing copy's finds\n",
                    n, got.size(), foundThere);
        return 0;
    }
    std::printf("Find of \"%s\" over %d records, %zu records with hits, least of %d rounds (load %.1f)\n", kWord, n,
                got.size(), rounds, loadAverage());
    std::printf("on the sharing copy:      %.3f s\n", here);
    std::printf("from a client:            %.3f s\n", there);
    std::printf("ratio client / server:    %.2f (goal: at most 2)\n", there / here);
    std::printf("Stored query \"Clients in Austria\" sorted by name, %d records found, least of %d rounds\n",
                foundThere, rounds);
    std::printf("on the sharing copy:      %.3f s\n", queryHere);
    std::printf("from a client:            %.3f s\n", queryThere);
    std::printf("ratio client / server:    %.2f (goal: at most 2)\n", queryThere / queryHere);
    return 0;
}
