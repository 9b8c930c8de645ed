// Queries and sorts over the network. A client's ffQuery and ffSortRecs,
// answered by a server in a forked process over 127.0.0.1, give exactly the
// ids and orders the same exports give on the same database locally, also
// when the caller's capacity is smaller than the server's answer. Hostile
// query and sort requests from raw peers (counts beyond the payload,
// negative lengths, truncated texts) end their connection and change
// nothing; a client without read level gets empty answers. A query the
// server works on for long is waited for while the server says it works.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "net/net.h"
#include "net_server_fixture.h"
#include "net_support.h"
#include "testtime.h"
#include "state.h"
#include "storefix.h"
#include "strovane.h"

namespace {

using namespace nettest;
using storefix::Field;

constexpr char kQueryPassword[] = "query-pass-3";
constexpr int32_t kForm = 7;

void updateEl(int32_t id, const std::string& content) {
    ffUpdateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    ffOutArr(content.data(), &n);
    ffUpdateElEnd(&id);
}

// Words of field 11 with ties and case variants.
const char* const kWords[] = {"alpha", "Beta", "gamma", "ALPHA", "delta", "beta", "Gamma x"};

struct Data {
    int32_t folderA = 0, folderB = 0, plain = 0;
    std::vector<int32_t> recordsA, recordsB;
};

// A folder of count records of kForm (or a few of form 8). Field 11 a word,
// 12 a number, -200 the owner, -201 restricted on every third record,
// -100002 the level of group 2 on every other restricted record.
int32_t storeFolder(int count, int salt, std::vector<int32_t>& records, int32_t extraId) {
    const int32_t folderId = createEl("placeholder");
    storefix::FolderSpec folder;
    folder.id = folderId;
    for (int i = 0; i < count; ++i) {
        const int32_t id = createEl("placeholder");
        const int k = i * 5 + salt;
        std::vector<Field> fields{Field{11, kWords[k % 7]},
                                  Field{12, std::to_string((k * 37) % 101) + ".5"},
                                  Field{-200, std::to_string(1 + k % 5)}};
        if (k % 3 == 0) fields.push_back(Field{-201, "1"});
        if (k % 6 == 0) fields.push_back(Field{-100002, "1"});
        updateEl(id, storefix::recordContent(id, i % 29 == 5 ? 8 : kForm, folderId, fields));
        records.push_back(id);
        folder.recordIds.push_back(id);
    }
    // Ids that are no record: a plain element and a missing one.
    folder.recordIds.insert(folder.recordIds.begin() + count / 2, {extraId, 99999});
    updateEl(folderId, storefix::folderContent(folder));
    return folderId;
}

Data makeQueryDatabase(const std::string& path) {
    ffCreate(path.c_str());
    ffBatchBegin();
    Data d;
    d.plain = createEl(le32(0x20000002) + "not a record");
    d.folderA = storeFolder(300, 0, d.recordsA, d.plain);
    d.folderB = storeFolder(200, 3, d.recordsB, d.plain);
    ffBatchEnd();
    return d;
}

struct QueryCase {
    std::string name;
    std::string text;
    int32_t distinct;
    std::string sort;
    int32_t capacity;
};

std::vector<QueryCase> queryCases(const Data& d) {
    using storefix::fieldVsText;
    std::vector<QueryCase> cases;
    auto spec = [&](std::vector<int32_t> folders, std::vector<storefix::Group> groups,
                    int32_t user = 0, int32_t group = 0) {
        storefix::QuerySpec q;
        q.folders = std::move(folders);
        q.formId = kForm;
        q.userId = user;
        q.groupId = group;
        q.groups = std::move(groups);
        return storefix::queryText(q);
    };
    const std::string byWordThenNumber =
        storefix::sortText(kForm, {{11, 2, 0}, {12, 1, 1}});
    const std::string above50 =
        spec({d.folderA, d.folderB}, {storefix::Group{0, {fieldVsText(12, 1, "50", 1)}}});
    for (int32_t capacity : {1000, 7, 1})
        cases.push_back({"numeric > 50, capacity " + std::to_string(capacity), above50, 0,
                         byWordThenNumber, capacity});
    cases.push_back({"contains, descending text",
                     spec({d.folderA}, {storefix::Group{0, {fieldVsText(11, 4, "alp")}}}), 0,
                     storefix::sortText(kForm, {{11, 2, 1}}), 1000});
    cases.push_back({"access filter", spec({d.folderB, d.folderA}, {storefix::Group{}}, 2, 2),
                     0, storefix::sortText(kForm, {{12, 1, 0}}), 1000});
    cases.push_back({"distinct on the word", spec({d.folderA, d.folderB}, {storefix::Group{}}),
                     11, byWordThenNumber, 1000});
    cases.push_back({"distinct, capacity 3", spec({d.folderA, d.folderB}, {storefix::Group{}}),
                     11, byWordThenNumber, 3});
    cases.push_back(
        {"sub-group",
         spec({d.folderA, d.folderB},
              {storefix::Group{1, {storefix::subGroup(1), fieldVsText(11, 3, "gamma")}},
               storefix::Group{0, {fieldVsText(12, 1, "20", 1), fieldVsText(12, 2, "40", 1)}}}),
         0, storefix::sortText(kForm, {{11, 2, 0}}), 1000});
    cases.push_back({"no sort keys", above50, 0, storefix::sortText(kForm, {}), 1000});
    cases.push_back({"empty folder list", spec({}, {storefix::Group{}}), 0, byWordThenNumber,
                     1000});
    return cases;
}

struct SortCase {
    std::string name;
    std::string sort;
    std::vector<int32_t> ids;
};

std::vector<SortCase> sortCases(const Data& d) {
    std::vector<int32_t> mixed(d.recordsA.rbegin(), d.recordsA.rend());
    mixed.insert(mixed.begin() + 10, {d.plain, 99999, 0, -4});
    mixed.insert(mixed.end(), d.recordsB.begin(), d.recordsB.begin() + 50);
    return {
        {"text ascending", storefix::sortText(kForm, {{11, 2, 0}}), mixed},
        {"number descending, then text", storefix::sortText(kForm, {{12, 1, 1}, {11, 2, 0}}),
         mixed},
        {"owner, restricted, number", storefix::sortText(kForm, {{-200, 1, 0}, {-201, 2, 1},
                                                                 {12, 1, 0}}),
         d.recordsB},
        {"no keys", storefix::sortText(kForm, {}), mixed},
        {"one record", storefix::sortText(kForm, {{11, 2, 0}}), {d.recordsA[3]}},
    };
}

struct QueryAnswer {
    std::vector<int32_t> ids, order;
    bool operator==(const QueryAnswer&) const = default;
};

QueryAnswer runQuery(const QueryCase& c) {
    QueryAnswer a;
    // One sentinel beyond the capacity shows any write past it.
    a.ids.assign(static_cast<size_t>(c.capacity) + 1, -77);
    a.order.assign(static_cast<size_t>(c.capacity) + 1, -77);
    int32_t count = -1, distinct = c.distinct, capacity = c.capacity;
    ffQuery(c.text.c_str(), a.ids.data(), &count, &distinct, c.sort.c_str(), a.order.data(),
            &capacity);
    EXPECT_EQ(a.ids.back(), -77);
    EXPECT_EQ(a.order.back(), -77);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, c.capacity);
    a.ids.resize(static_cast<size_t>(std::max(count, 0)));
    a.order.resize(static_cast<size_t>(std::max(count, 0)));
    return a;
}

std::vector<int32_t> runSort(const SortCase& c) {
    std::vector<int32_t> ids = c.ids;
    std::vector<int32_t> order(ids.size() + 1, -77);
    int32_t count = static_cast<int32_t>(ids.size());
    ffSortRecs(c.sort.c_str(), ids.data(), &count, order.data());
    EXPECT_EQ(order.back(), -77);
    order.pop_back();
    return order;
}

// Messages the server child answers the message "find" with.
constexpr int kFindHits = 20;

// The server child: shares the database, grants every client level 1,
// answers the message "find" with kFindHits messages "hit <k>", stops on the
// message "stop" and exits 0 once stopped.
// noticeMs and delayMs: the server's working-notice interval (below 0:
// none) and a delay before each query and sort (0: the defaults).
[[noreturn]] void serverChild(const std::string& db, const std::string& folder, int32_t port,
                              int readyFd, int32_t noticeMs = 0, int32_t delayMs = 0) {
    alarm(static_cast<unsigned>(kzmtest::scaledMs(60000) / 1000));
    strovane::flnSetWorkingNoticeMs(noticeMs);
    strovane::flnSetRequestDelayMs(delayMs);
    int code = 4;
    {
        EventLog events;
        MessageLog messages;
        ffnSetSecurityFolder(folder.c_str());
        int32_t w2, w3, mode = 0;
        ffOpen(db.c_str(), &w2, &w3, &mode);
        strovane::flnSetLoopbackOnly(true);
        int32_t len = 0, result = 1, p = port;
        ffnShare(kQueryPassword, &len, &p, &result);
        char ready = result == 0 ? 'R' : 'F';
        [[maybe_unused]] auto w = write(readyFd, &ready, 1);
        if (result != 0) _exit(3);
        // Served until told to stop, within a minute scaled to the machine.
        const auto end = std::chrono::steady_clock::now() + kzmtest::scaled(std::chrono::seconds(60));
        while (code != 0 && std::chrono::steady_clock::now() < end) {
            auto e = events.waitUntil([](const Event&) { return true; }, 100, "");
            if (!e) continue;
            int32_t id = e->value, r = 0;
            if (e->code == 106) {
                int32_t level = 1;
                ffnSetAccessLevel(&id, &level, &r);
            } else if (e->code == 300 && e->data == "stop") {
                ffnDisShare(&r);
            } else if (e->code == 300 && e->data == "find") {
                // A search's answers, as the program sends them: messages
                // from its own thread, one per hit.
                for (int k = 0; k < kFindHits; ++k) {
                    const std::string hit = "hit " + std::to_string(k);
                    int32_t len = static_cast<int32_t>(hit.size());
                    ffnToClient(&id, hit.c_str(), &len, &r);
                }
            } else if (e->code == 104) {
                code = 0;
            }
        }
        strovane::flnJoinServer(kzmtest::scaledMs(5000));
        ffClose();
        if (!messages.take().empty()) code = 5;
    }
    _exit(code);
}

// Forks the server child and waits until it shares; its pid, or -1.
pid_t startQueryServer(const std::string& db, const std::string& folder, int32_t port, int32_t noticeMs = 0,
                  int32_t delayMs = 0) {
    int readyPipe[2];
    if (pipe2(readyPipe, O_CLOEXEC) != 0) return -1;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) serverChild(db, folder, port, readyPipe[1], noticeMs, delayMs);
    close(readyPipe[1]);
    pollfd pf{readyPipe[0], POLLIN, 0};
    char ready = 0;
    const bool started =
        poll(&pf, 1, kzmtest::scaledMs(15000)) == 1 && read(readyPipe[0], &ready, 1) == 1 && ready == 'R';
    close(readyPipe[0]);
    return started ? pid : -1;
}

// The server child stopped on its own and reported no trouble.
void expectQueryServerEnded(pid_t pid) {
    int status = -1;
    kzmtest::waitUntil(
        "the server child's end", [&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000,
        [] { usleep(20000); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Connects this process as a client of the query server on port, its
// certificates kept under clientFolder, and waits until events holds the
// login's notice. Call it inside ASSERT_NO_FATAL_FAILURE.
void connectToQueryServer(const std::string& clientFolder, int32_t port, EventLog& events) {
    ffnSetSecurityFolder(clientFolder.c_str());
    int32_t hostLen = 0, passLen = 0, p = port, result = 1;
    ffnConnect("127.0.0.1", &hostLen, kQueryPassword, &passLen, &p, &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(events.waitUntil([](const Event& e) { return e.code == 204 && e.data == "lev1"; }));
}

TEST(NetQuery, ClientQueriesAndSortsEqualTheLocalAnswers) {
    TempDir dir;
    const std::string db = dir.path + "/queried.zqd";
    mkdir((dir.path + "/server").c_str(), 0700);
    mkdir((dir.path + "/client").c_str(), 0700);
    const Data data = makeQueryDatabase(db);
    const std::vector<QueryCase> queries = queryCases(data);
    const std::vector<SortCase> sorts = sortCases(data);
    std::vector<QueryAnswer> localQueries;
    std::vector<std::vector<int32_t>> localSorts;
    for (const auto& q : queries) localQueries.push_back(runQuery(q));
    for (const auto& s : sorts) localSorts.push_back(runSort(s));
    ffClose();
    // The cases mean something: full answers, cut answers, a real order.
    ASSERT_GT(localQueries[0].ids.size(), 100u);
    ASSERT_EQ(localQueries[1].ids.size(), 7u);
    ASSERT_GT(localQueries[3].ids.size(), 20u);
    EXPECT_EQ(localQueries[5].ids.size(), 7u);  // one record per word
    EXPECT_NE(localSorts[0], runSort(sortCases(data)[3]));

    const int32_t port = freeSharePort();
    const pid_t pid = startQueryServer(db, dir.path + "/server", port);
    ASSERT_GT(pid, 0);

    MessageLog messages;
    {
        EventLog events;
        ASSERT_NO_FATAL_FAILURE(connectToQueryServer(dir.path + "/client", port, events));
        ASSERT_TRUE(strovane::st().clientMode);
        for (size_t i = 0; i < queries.size(); ++i) {
            SCOPED_TRACE(queries[i].name);
            EXPECT_EQ(runQuery(queries[i]), localQueries[i]);
        }
        for (size_t i = 0; i < sorts.size(); ++i) {
            SCOPED_TRACE(sorts[i].name);
            EXPECT_EQ(runSort(sorts[i]), localSorts[i]);
        }
        int32_t len = 4, r = 0;
        ffnToServer("stop", &len, &r);
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
    }
    // Without a connection and without a database: no records, the identity.
    EXPECT_FALSE(strovane::st().clientMode);
    EXPECT_TRUE(runQuery(queries[0]).ids.empty());
    std::vector<int32_t> identity(sorts[0].ids.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = static_cast<int32_t>(i);
    EXPECT_EQ(runSort(sorts[0]), identity);
    EXPECT_TRUE(messages.take().empty());

    expectQueryServerEnded(pid);
}

// What the client's wait hook was told during one request.
struct WaitSeen {
    int calls = 0;
    int32_t mostSilent = 0;
    int32_t mostWorking = 0;
};
WaitSeen gWaitSeen;

int32_t recordWait(void*, int32_t, int32_t silentMs, int32_t workingMs) {
    ++gWaitSeen.calls;
    gWaitSeen.mostSilent = std::max(gWaitSeen.mostSilent, silentMs);
    gWaitSeen.mostWorking = std::max(gWaitSeen.mostWorking, workingMs);
    return 0;
}

// A query that the server works on for longer than the client's silence
// limit: while the server says every little while that it is still working,
// the client waits for the answer, shows how long it has worked and asks
// nothing; a server as slow that says nothing is given up once silent for
// the limit, and the connection ends.
TEST(NetQuery, ALongQueryWaitsWhileTheServerSaysItWorks) {
    TempDir dir;
    const std::string db = dir.path + "/slow.zqd";
    mkdir((dir.path + "/client").c_str(), 0700);
    const Data data = makeQueryDatabase(db);
    const QueryCase query = queryCases(data)[0];
    const QueryAnswer local = runQuery(query);
    ASSERT_GT(local.ids.size(), 100u);
    ffClose();
    const int32_t silence = kzmtest::scaledMs(800);
    const struct {
        const char* name;
        int32_t noticeMs;
        bool answered;
    } cases[] = {{"the server says it works", silence / 5, true}, {"the server says nothing", -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir.path + "/server-" + std::to_string(c.noticeMs);
        mkdir(folder.c_str(), 0700);
        const int32_t port = freeSharePort();
        const pid_t pid = startQueryServer(db, folder, port, c.noticeMs, silence * 3);
        ASSERT_GT(pid, 0);
        MessageLog messages;
        EventLog events;
        ASSERT_NO_FATAL_FAILURE(connectToQueryServer(dir.path + "/client", port, events));
        strovane::flnSetReplyWaitMs(silence);
        gWaitSeen = {};
        ffnSetWaitHook(recordWait, nullptr);
        const QueryAnswer got = runQuery(query);
        ffnSetWaitHook(nullptr, nullptr);
        strovane::flnSetReplyWaitMs(0);
        EXPECT_GT(gWaitSeen.calls, 0);
        if (c.answered) {
            EXPECT_EQ(got, local);
            EXPECT_LT(gWaitSeen.mostSilent, silence);
            EXPECT_GT(gWaitSeen.mostWorking, 0);
            EXPECT_TRUE(strovane::st().clientMode);
            int32_t len = 4, r = 0;
            ffnToServer("stop", &len, &r);
        } else {
            EXPECT_TRUE(got.ids.empty());
            EXPECT_GE(gWaitSeen.mostSilent, silence * 9 / 10);
            EXPECT_EQ(gWaitSeen.mostWorking, 0);
        }
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
        // No question was asked: the waiting thread held the database lock.
        EXPECT_TRUE(messages.take().empty());
        if (c.answered) {
            expectQueryServerEnded(pid);
        } else {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
}

std::string text(const std::string& s) { return le32(static_cast<int32_t>(s.size())) + s; }

// The server works on one request at a time. While it works on another
// client's long query, this client's query, its sort of a million ids (a
// frame of 4 MB, which the busy server reads only when it is done) and its
// Find (a message answered by the server's program with a message per hit)
// wait their turn and keep their connection, although the other request
// takes twice this client's silence limit: the server tells every
// logged-in client that it is alive while it works, not only the one whose
// request it runs, and the client's send and reply wait take that as life.
TEST(NetQuery, ClientsBehindAnotherClientsLongRequestKeepTheirConnection) {
    TempDir dir;
    const std::string db = dir.path + "/busy.zqd";
    mkdir((dir.path + "/server").c_str(), 0700);
    mkdir((dir.path + "/client").c_str(), 0700);
    const Data data = makeQueryDatabase(db);
    const QueryCase query = queryCases(data)[0];
    const QueryAnswer localQuery = runQuery(query);
    ASSERT_GT(localQuery.ids.size(), 100u);
    // A million ids: every 50th a record, the others no element at all.
    // Without keys the server's sort is quick (the test is about the frame
    // of 4 MB, not the sort): the ids keep their order.
    SortCase big{"a million ids", storefix::sortText(kForm, {}), {}};
    big.ids.reserve(1000000);
    for (int32_t i = 0; i < 1000000; ++i)
        big.ids.push_back(i % 50 == 0 ? data.recordsA[static_cast<size_t>(i / 50) % data.recordsA.size()]
                                      : 2000000 + i);
    const std::vector<int32_t> localSort = runSort(big);
    ffClose();

    // Long enough that a slowed build (address sanitizer, a busy machine)
    // still hears the server's beat, a fifth of it, well within it.
    const int32_t silence = kzmtest::scaledMs(1000);
    const int32_t port = freeSharePort();
    const pid_t pid = startQueryServer(db, dir.path + "/server", port, silence / 5, silence * 2);
    ASSERT_GT(pid, 0);
    auto otherPeer = std::make_unique<RawPeer>();
    RawPeer& other = *otherPeer;
    ASSERT_TRUE(other.connect(tcpPortOf(port)));
    ASSERT_TRUE(other.login(kQueryPassword));
    auto level = other.readFrame();
    ASSERT_TRUE(level && level->first == 8 && level->second == "lev1");
    // The other client's query; the server has begun it once it says that
    // it works on it.
    const auto otherQueryRuns = [&] {
        if (!other.sendFrame(16, text(query.sort) + text(query.text) + le32(0))) return false;
        for (;;) {
            auto f = other.readFrame(silence * 2);
            if (!f) return false;
            if (f->first == 20) return true;
        }
    };

    MessageLog messages;
    {
        EventLog events;
        ASSERT_NO_FATAL_FAILURE(connectToQueryServer(dir.path + "/client", port, events));
        strovane::flnSetReplyWaitMs(silence);
        ASSERT_TRUE(otherQueryRuns());
        EXPECT_EQ(runQuery(query), localQuery);
        EXPECT_TRUE(strovane::st().clientMode);
        ASSERT_TRUE(otherQueryRuns());
        EXPECT_EQ(runSort(big), localSort);
        EXPECT_TRUE(strovane::st().clientMode);
        // A Find: the request is a message, the hits come as messages that
        // the server's program sends while the server works on another's
        // request.
        ASSERT_TRUE(otherQueryRuns());
        int32_t findLen = 4, sent = 1;
        ffnToServer("find", &findLen, &sent);
        EXPECT_EQ(sent, 0);
        int hits = 0;
        EXPECT_TRUE(events.waitUntil(
            [&hits](const Event& e) { return e.code == 300 && e.data.rfind("hit ", 0) == 0 && ++hits == kFindHits; },
            20000, "the find's hits"));
        strovane::flnSetReplyWaitMs(0);
        // The connection stood throughout: it ends only now, as asked.
        for (const Event& e : events.all()) EXPECT_NE(e.code, 202) << "the connection was lost";
        otherPeer.reset();
        int32_t len = 4, r = 0;
        ffnToServer("stop", &len, &r);
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
    }
    EXPECT_TRUE(messages.take().empty());
    expectQueryServerEnded(pid);
}

// ---- hostile requests (server in this process) ----

class NetQueryHostile : public ServerFixture {
protected:
    bool loginGranted(RawPeer& p) {
        if (!p.connect(tcpPort_) || !p.login(kPassword)) return false;
        auto f = p.readFrame();
        return f && f->first == 8 && f->second == "lev1";
    }
};

// Well-formed requests get answers of the announced size.
void checkAnswers(RawPeer& p, const std::vector<int32_t>& ids) {
    const std::string sort = "9;1;1;2;0;";
    std::string payload = text(sort) + le32(static_cast<int32_t>(ids.size()));
    for (int32_t id : ids) payload += le32(id);
    ASSERT_TRUE(p.sendFrame(17, payload));
    auto order = p.readReply(4);
    ASSERT_TRUE(order);
    ASSERT_EQ(order->size(), 4 + 4 * ids.size());
    EXPECT_EQ(get32(*order, 0), static_cast<int32_t>(ids.size()));
    storefix::QuerySpec q;
    q.folders = {3, 4};
    q.formId = 9;
    ASSERT_TRUE(p.sendFrame(16, text(sort) + text(storefix::queryText(q)) + le32(0)));
    auto found = p.readReply(4);
    ASSERT_TRUE(found);
    ASSERT_GE(found->size(), 4u);
    EXPECT_EQ(found->size(), 4 + 8 * static_cast<size_t>(get32(*found, 0)));
}

TEST_F(NetQueryHostile, MalformedRequestsEndTheirConnectionAndChangeNothing) {
    const std::string before = fileBytes();
    RawPeer good;
    ASSERT_TRUE(loginGranted(good));
    const std::vector<int32_t> asked{ids_[3], ids_[4], 99999, ids_[3]};
    checkAnswers(good, asked);

    const std::string sort = "9;1;1;2;0;";
    const std::string query = storefix::queryText(storefix::QuerySpec{});
    struct Bad {
        const char* name;
        uint8_t type;
        std::string payload;
    };
    const std::vector<Bad> bad{
        {"query: empty payload", 16, ""},
        {"query: negative sort length", 16, le32(-1) + text(query) + le32(0)},
        {"query: sort length beyond the payload", 16, le32(INT32_MAX) + sort},
        {"query: negative query length", 16, text(sort) + le32(INT32_MIN) + query + le32(0)},
        {"query: truncated query text", 16, text(sort) + le32(100) + query.substr(0, 10)},
        {"query: no distinct field", 16, text(sort) + text(query) + "\x01\x02"},
        {"query: bytes after the distinct field", 16, text(sort) + text(query) + le32(0) + "x"},
        {"sort: truncated sort text", 17, le32(20) + sort},
        {"sort: no count", 17, text(sort) + "\x01"},
        {"sort: negative count", 17, text(sort) + le32(-1)},
        {"sort: count beyond the ids", 17, text(sort) + le32(1000) + le32(ids_[3]) + le32(1)},
        {"sort: count whose bytes wrap to the ids", 17,
         text(sort) + le32(0x40000001) + le32(ids_[3])},
        {"sort: 2 GB count", 17, text(sort) + le32(INT32_MAX)},
        {"sort: more ids than the count", 17,
         text(sort) + le32(1) + le32(ids_[3]) + le32(ids_[4])},
        {"sort: ids not whole", 17, text(sort) + le32(1) + le32(ids_[3]) + "ab"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        RawPeer p;
        ASSERT_TRUE(loginGranted(p));
        ASSERT_TRUE(p.sendFrame(b.type, b.payload));
        EXPECT_TRUE(p.closedByPeer());
        checkAnswers(good, asked);
    }
    {
        SCOPED_TRACE("a client without read level");
        grant_ = false;
        RawPeer p;
        ASSERT_TRUE(p.connect(tcpPort_));
        ASSERT_TRUE(p.login(kPassword));
        ASSERT_TRUE(p.sendFrame(17, text(sort) + le32(1) + le32(ids_[3])));
        auto order = p.readReply(4);
        ASSERT_TRUE(order);
        EXPECT_TRUE(order->empty());
        storefix::QuerySpec q;
        q.folders = {3};
        q.formId = 9;
        ASSERT_TRUE(p.sendFrame(16, text(sort) + text(storefix::queryText(q)) + le32(0)));
        auto found = p.readReply(4);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->empty());
        grant_ = true;
    }
    checkAnswers(good, asked);
    EXPECT_EQ(fileBytes(), before);
}

}  // namespace
