// Load: 50 clients on loopback (from ten addresses of 127/8, as the server
// holds few connections per address before their login) do mixed element
// reads, type requests, record sorts, uploads (new elements and rewrites)
// and deletes against one server for a few seconds. Every acknowledged
// write is in the file afterwards, and every reply a client gets answers
// its own request.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "format.h"
#include "net_server_fixture.h"
#include "net_support.h"
#include "strovane.h"
#include "verify.h"

namespace {

using namespace nettest;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 50;
constexpr auto kRunTime = std::chrono::seconds(3);

struct ClientResult {
    std::map<int32_t, std::string> live;  // acknowledged elements and their files
    std::vector<int32_t> deleted;
    long operations = 0;
    std::vector<std::string> problems;
};

class NetLoad : public ServerFixture {};

// Uploads `file` as a new element (target 0) or over `target`; the id, or 0.
int32_t uploadWhole(RawPeer& p, int32_t target, const std::string& file) {
    int32_t h = p.upload(target == 0 ? 1 : 2, target, static_cast<int32_t>(file.size()));
    if (h > -100) return 0;
    int32_t answer = h;
    for (size_t at = 0; at < file.size() && answer <= -100; at += 10000) {
        std::string chunk = file.substr(at, 10000);
        answer = p.upload(10, h, static_cast<int32_t>(chunk.size()), chunk);
    }
    return answer > 0 ? answer : 0;
}

// Sorts the two records of the database (fields 1 "secret" and "alpha")
// after the client's own elements (no fields: they sort first); true when
// the reply is the order of exactly this request.
bool sortCheck(RawPeer& p, int32_t secret, int32_t alpha, const std::map<int32_t, std::string>& live) {
    std::string payload = le32(10) + "9;1;1;2;0;" + le32(static_cast<int32_t>(2 + live.size()));
    payload += le32(secret) + le32(alpha);
    for (const auto& entry : live) payload += le32(entry.first);
    if (!p.sendFrame(17, payload)) return false;
    auto r = p.readReply(4);
    const size_t n = 2 + live.size();
    if (!r || r->size() != 4 + 4 * n || get32(*r, 0) != static_cast<int32_t>(n)) return false;
    return get32(*r, 4 + 4 * (n - 2)) == 1 && get32(*r, 4 + 4 * (n - 1)) == 0;
}

void runClient(int index, uint16_t port, const char* password, Clock::time_point end,
               std::vector<int32_t> records, ClientResult& out) {
    RawPeer p;
    const std::string from = "127.0.0." + std::to_string(10 + index % 10);
    if (!p.connect(port, true, from.c_str()) || !p.login(password)) {
        out.problems.push_back("client " + std::to_string(index) + " could not log in");
        return;
    }
    auto lev = p.readFrame();
    if (!lev || lev->second != "lev1") {
        out.problems.push_back("client " + std::to_string(index) + " got no read level");
        return;
    }
    uint32_t serial = 0;
    auto fileFor = [&](uint32_t n) {
        // Unique per client and write; sizes across one and two chunks.
        std::string tag = "client " + std::to_string(index) + " write " + std::to_string(n) + ":";
        return tag + pattern(50 + (index * 7919 + n * 104729) % 15000, index * 100000 + n);
    };
    for (long step = 0; step < 1000000 && Clock::now() < end; ++step) {
        const int kind = static_cast<int>((step + index) % 7);
        if (kind <= 1 || out.live.empty()) {
            const std::string file = fileFor(++serial);
            const int32_t id = uploadWhole(p, 0, file);
            if (id <= 0) {
                out.problems.push_back("an upload failed");
                return;
            }
            out.live[id] = file;
        } else if (kind == 2) {
            const auto& [id, file] = *out.live.rbegin();
            const std::string next = fileFor(++serial);
            if (uploadWhole(p, id, next) != id) {
                out.problems.push_back("a rewrite failed");
                return;
            }
            out.live[id] = next;
        } else if (kind == 3 && out.live.size() > 3) {
            const int32_t id = out.live.begin()->first;
            if (p.upload(3, id, 0) != id) {
                out.problems.push_back("a delete failed");
                return;
            }
            out.live.erase(id);
            out.deleted.push_back(id);
        } else if (kind == 4) {
            const auto& [id, file] = *out.live.begin();
            if (!p.sendFrame(7, le32(id))) return;
            auto r = p.readReply(7);
            if (!r || r->size() != 4 || get32(*r, 0) != 0x50000001) {
                out.problems.push_back("a type reply does not answer its request");
                return;
            }
        } else if (kind == 5) {
            if (!sortCheck(p, records[4], records[3], out.live)) {
                out.problems.push_back("a sort reply does not answer its request");
                return;
            }
        } else {
            const auto& [id, file] = *out.live.rbegin();
            if (!p.sendFrame(4, le32(id))) return;
            auto r = p.readReply(4);
            if (!r || r->size() < 4) {
                out.problems.push_back("an element read got no content");
                return;
            }
            std::string content = r->substr(4);
            if (static_cast<int32_t>(strovane::flByteSum(
                    reinterpret_cast<const uint8_t*>(content.data()), content.size())) !=
                get32(*r, 0)) {
                out.problems.push_back("checksum mismatch");
                return;
            }
            strovane::flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
            if (content != le32(0x50000001) + file) {
                out.problems.push_back("a read reply does not answer its request");
                return;
            }
        }
        ++out.operations;
    }
}

TEST_F(NetLoad, FiftyClientsMixedReadsAndWrites) {
    std::vector<ClientResult> results(kClients);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    const auto end = start + kRunTime;
    for (int i = 0; i < kClients; ++i)
        threads.emplace_back(runClient, i, tcpPort_, kPassword, end, ids_, std::ref(results[static_cast<size_t>(i)]));
    for (auto& t : threads) t.join();
    const double seconds =
        std::chrono::duration<double>(Clock::now() - start).count();
    stopServer();

    long operations = 0;
    for (const auto& r : results) {
        operations += r.operations;
        for (const auto& p : r.problems) ADD_FAILURE() << p;
    }
    std::printf("load: %d clients, %ld operations in %.2f s\n", kClients, operations, seconds);
    RecordProperty("clients", kClients);
    RecordProperty("operations", static_cast<int>(operations));
    EXPECT_GT(operations, kClients);

    // Every acknowledged write is in the file; deleted elements are gone.
    strovane::StoreCheck check = strovane::flVerifyFile(db_);
    ASSERT_TRUE(check.ok()) << check.report();
    std::map<int32_t, int> owners;
    for (const auto& r : results) {
        for (const auto& [id, file] : r.live) {
            ++owners[id];
            auto it = check.contents.find(id);
            ASSERT_NE(it, check.contents.end()) << "element " << id << " is missing";
            EXPECT_EQ(it->second, le32(0x50000001) + file) << "element " << id;
        }
    }
    // A deleted id may have been given again to a later upload.
    for (const auto& r : results)
        for (int32_t id : r.deleted) {
            if (!owners.count(id)) {
                EXPECT_EQ(check.contents.count(id), 0u) << id;
            }
        }
    for (const auto& [id, n] : owners) EXPECT_EQ(n, 1) << "element " << id << " given twice";
    // The elements made before the run are untouched.
    EXPECT_EQ(check.contents.at(ids_[3]).substr(0, 4), le32(0x30000003));
}

}  // namespace
