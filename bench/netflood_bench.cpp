// The sharing server's resident memory before, during and after floods from
// logged-in peers: four users sending 4 KiB messages as fast as the server
// takes them, then four users sending three frames of 16 MiB of filler each
// (or as many as the server reads before it closes them). After each flood
// the server is left alone for a while, and its resident size must come
// back within 1.2 times its size before the flood plus 20 MB. Another
// user asks the server's time every half second throughout: its slowest
// answer is printed (a figure, not checked).
//
// The small run (CTest: netflood_bench_small) floods for 3 seconds and
// settles for 5; the full run (KZM_BENCH_FULL=1) floods for 60 seconds and
// settles for 60, as a user measured it. The figures are printed and kept as
// test properties; no time is checked.
#include <malloc.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/memtrim.h"
#include "hostile_fixture.h"
#include "net/netqueue.h"
#include "net/netwire.h"

namespace kzmtest {
namespace {

bool fullRun() { return qEnvironmentVariableIntValue("KZM_BENCH_FULL") != 0; }

constexpr long long kMiB = 1024 * 1024;

// One peer sending frames from a thread of its own until told to stop or
// count frames went out; what the server sends it is read and dropped.
struct Sender {
    std::thread thread;
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    void start(HostilePeer& peer, uint8_t type, std::string payload, int count) {
        thread = std::thread([&peer, type, payload = std::move(payload), count, this] {
            while (!stop && sent < count && !peer.closed()) {
                if (peer.pending() < kMiB) {
                    peer.queueFrame(type, payload);
                    ++sent;
                }
                peer.flush(20);
                peer.pump();
                peer.frames().clear();
            }
            while (!stop && !peer.closed() && peer.pending() > 0) {
                peer.flush(20);
                peer.pump();
                peer.frames().clear();
            }
        });
    }
    void join() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
    ~Sender() { join(); }
};

class NetFloodBench : public HostileShareTest {
protected:
    struct Round {
        long long before = 0, peak = 0, after = 0;
        int sent = 0, closed = 0;
        // The slowest answer another user got meanwhile (ms).
        long worstAnswer = 0;
    };
    // Logs four new peers in as the given clients, floods from them for
    // floodMs (or until each sent count), lets them go (their buffers are
    // this process's memory too), then lets the server work alone for
    // settleMs; the resident sizes seen, 0 frames when a login failed.
    Round flood(int firstClient, uint8_t type, const std::string& payload, int count, int floodMs,
                int settleMs) {
        Round r;
        std::vector<std::unique_ptr<HostilePeer>> peers;
        for (int i = firstClient; i < firstClient + 4; ++i) {
            peers.push_back(std::make_unique<HostilePeer>());
            if (logIn(*peers.back(), "Client " + std::to_string(i), kHostilePassword).find("welcome") ==
                std::string::npos)
                return r;
        }
        idle(300);
        if (victim()) victim()->worst = 0;
        r.before = r.peak = coResidentBytes();
        {
            std::vector<std::unique_ptr<Sender>> senders;
            for (auto& p : peers) {
                senders.push_back(std::make_unique<Sender>());
                senders.back()->start(*p, type, payload, count);
            }
            QElapsedTimer t;
            t.start();
            waitFor(
                [&] {
                    r.peak = std::max(r.peak, coResidentBytes());
                    bool all = true;
                    for (size_t i = 0; i < senders.size(); ++i)
                        all = all && (senders[i]->sent >= count || peers[i]->closed());
                    return all || t.elapsed() > floodMs;
                },
                floodMs + 60000);
            for (auto& s : senders) {
                s->join();
                r.sent += s->sent;
            }
        }
        for (auto& p : peers) r.closed += p->closed() ? 1 : 0;
        r.worstAnswer = victim() ? victim()->worst : -1;
        peers.clear();
        // The peers' frames were built in their sender threads' own heaps;
        // those are the attackers' bytes, not the server's, and are given
        // back here so that what stays is what the server holds.
        ::malloc_trim(0);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < settleMs) {
            idle(200);
            r.peak = std::max(r.peak, coResidentBytes());
            if (qEnvironmentVariableIsSet("KZM_BENCH_TRACE"))
                std::printf("  %lld ms: %lld MB, %zu notices queued\n", static_cast<long long>(t.elapsed()),
                            coResidentBytes() / kMiB, netQueueState().queue.size());
        }
        r.after = coResidentBytes();
        return r;
    }
    void report(const char* name, const Round& r) {
        std::printf("%s: %d frames sent, %d senders closed; resident %lld MB before, %lld MB at the peak, "
                    "%lld MB after (bound %lld MB); another user's slowest answer %ld ms\n",
                    name, r.sent, r.closed, r.before / kMiB, r.peak / kMiB, r.after / kMiB,
                    (r.before * 12 / 10 + 20 * kMiB) / kMiB, r.worstAnswer);
        RecordProperty(std::string(name) + "_worst_answer_ms", static_cast<int>(r.worstAnswer));
        RecordProperty(std::string(name) + "_before_kib", static_cast<int>(r.before / 1024));
        RecordProperty(std::string(name) + "_peak_kib", static_cast<int>(r.peak / 1024));
        RecordProperty(std::string(name) + "_after_kib", static_cast<int>(r.after / 1024));
        EXPECT_LE(r.after, r.before * 12 / 10 + 20 * kMiB) << name;
    }
};

TEST_F(NetFloodBench, ResidentMemoryFallsBackAfterFloods) {
    const int floodMs = fullRun() ? 60000 : 3000;
    const int settleMs = fullRun() ? 60000 : 5000;
    ASSERT_NE(share(9), 0);
    // Another user asks the server's time every 0.5 s throughout.
    addVictim("Client 9");
    ASSERT_NE(victim(), nullptr);
    const std::string message = "DBCH" + netJoinFields({"msg", std::string(4096 - 16, 'm'), "", ""});
    const Round messages = flood(1, 3, message, 1 << 30, floodMs, settleMs);
    ASSERT_GT(messages.sent, 0) << "the senders did not log in";
    report("4 KiB messages", messages);
    // Frames of 16 MiB of filler: no message of the program.
    const Round large = flood(5, 3, std::string(16 * kMiB - 1, 'f'), 3, floodMs + 60000, settleMs);
    ASSERT_GT(large.sent, 0) << "the senders did not log in";
    report("16 MiB frames", large);
}

}  // namespace
}  // namespace kzmtest
