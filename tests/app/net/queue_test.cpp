// The notice queue and the reply waits on an injected clock: a fake
// dispatcher records the notices and lets time pass, the fake yield moves
// the clock and may deliver an event.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <functional>
#include <thread>
#include <vector>

#include "core/memtrim.h"
#include "net/netqueue.h"
#include "persist/storelib.h"

namespace {

class NetQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        netQueueReset();
        NetQueueHooks& h = netQueueHooks();
        h.now = [this] { return clock; };
        h.dispatch = [this](int32_t seq, int32_t) {
            handled.push_back(seq);
            clock += perNotice;
            if (duringDispatch) duringDispatch(seq);
        };
        h.yield = [this](int ms) {
            clock += ms / 1000.0;
            ++yields;
            if (onYield) onYield();
        };
    }
    void TearDown() override {
        netQueueHooksReset();
        netQueueReset();
    }

    double clock = 1000.0;
    double perNotice = 0.0;
    int yields = 0;
    std::vector<int32_t> handled;
    std::function<void(int32_t)> duringDispatch;
    std::function<void()> onYield;
};

TEST_F(NetQueueTest, DrainsInArrivalOrderWithinTheBudget) {
    perNotice = 0.15;  // three notices pass the 0.4 s budget
    for (int32_t seq = 1; seq <= 5; ++seq) netQueuePush(seq, 0);
    netProcessQueue();
    EXPECT_EQ(handled, (std::vector<int32_t>{1, 2, 3}));
    netProcessQueue();
    EXPECT_EQ(handled, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(netQueueState().queue.empty());
}

TEST_F(NetQueueTest, ANoticePostedWhileDrainingIsHandledInTheSameTick) {
    duringDispatch = [](int32_t seq) {
        if (seq == 1) netQueuePush(9, 0);
        netProcessQueue();  // re-entry returns at once
    };
    netQueuePush(1, 0);
    netProcessQueue();
    EXPECT_EQ(handled, (std::vector<int32_t>{1, 9}));
}

TEST_F(NetQueueTest, TheQueueGrowsInsteadOfRefusing) {
    for (int32_t seq = 1; seq <= 3000; ++seq) netQueuePush(seq, 0);
    netProcessQueue();
    ASSERT_EQ(handled.size(), 3000u);
    EXPECT_EQ(handled.back(), 3000);
}

// A flood's memory: when the queue runs empty after kNetFloodNotices
// notices, the freed memory is given back once (not while the flood is
// still queued, not after a few notices).
TEST_F(NetQueueTest, AFloodsMemoryIsGivenBackWhenTheQueueRunsEmpty) {
    int givenBack = 0;
    netQueueHooks().giveBackMemory = [&givenBack] { ++givenBack; };
    for (int32_t seq = 1; seq <= 10; ++seq) netQueuePush(seq, 0);
    netProcessQueue();
    EXPECT_EQ(givenBack, 0) << "a few notices are no flood";
    perNotice = 0.001;  // 400 notices a tick
    for (int32_t seq = 1; seq <= kNetFloodNotices; ++seq) netQueuePush(seq, 0);
    netProcessQueue();
    EXPECT_FALSE(netQueueState().queue.empty());
    EXPECT_EQ(givenBack, 0) << "given back while the flood is still queued";
    while (!netQueueState().queue.empty()) netProcessQueue();
    EXPECT_EQ(givenBack, 1);
    netQueuePush(1, 0);
    netProcessQueue();
    EXPECT_EQ(givenBack, 1) << "counted anew after the flood";
    // A few notices of megabytes are a flood too.
    netQueuePush(2, static_cast<int32_t>(kNetFloodBytes / 2));
    netProcessQueue();
    EXPECT_EQ(givenBack, 1);
    netQueuePush(3, static_cast<int32_t>(kNetFloodBytes / 2));
    netProcessQueue();
    EXPECT_EQ(givenBack, 2);
}

// The resident size of this process in KiB (0 when unknown).
long residentKiB() { return static_cast<long>(coResidentBytes() / 1024); }

// The real give-back: a flood whose handling took 200 MB in small pieces
// and freed all but one in 64 (those kept, as the program keeps a few texts
// of a flood, hold the freed room between them, which the system does not
// get back on its own) leaves the process near its size before.
TEST_F(NetQueueTest, TheMemoryAFloodFreedLeavesTheProcess) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own allocator keeps freed memory in quarantine and
    // never hands it to the C library's allocator, whose room is given back.
    GTEST_SKIP() << "memory is given back by the C library's allocator, which the address sanitizer replaces";
#endif
    netQueueHooksReset();
    NetQueueHooks& h = netQueueHooks();
    h.now = [this] { return clock; };
    std::vector<std::unique_ptr<char[]>> pieces;
    constexpr size_t kPiece = 2000, kPieces = 100000;
    h.dispatch = [&pieces](int32_t, int32_t) {
        for (size_t i = 0; i < kPieces / kNetFloodNotices; ++i) {
            pieces.emplace_back(new char[kPiece]);
            std::fill_n(pieces.back().get(), kPiece, 'x');
        }
    };
    const long before = residentKiB();
    for (int32_t seq = 1; seq < kNetFloodNotices; ++seq) netQueuePush(seq, 0);
    netProcessQueue();
    const long peak = residentKiB();
    ASSERT_GT(peak - before, 150 * 1024) << "the flood took less than it should";
    // Its last notice frees what the flood held but a few pieces.
    h.dispatch = [&pieces](int32_t, int32_t) {
        for (size_t i = 0; i < pieces.size(); ++i)
            if (i % 64 != 0) pieces[i].reset();
    };
    netQueuePush(kNetFloodNotices, 0);
    netProcessQueue();
    const long after = residentKiB();
    std::printf("resident %ld KiB before the flood, %ld at its peak, %ld after\n", before, peak, after);
    EXPECT_LT(after - before, (peak - before) / 4);
}

TEST_F(NetQueueTest, AnUnknownWaitAnswersZero) {
    EXPECT_EQ(netWaitFor(12345), 0);
    const int32_t id = netWaitAdd(300, "X", -1, 100);
    netAnswerWaits(300, 1, "X");
    EXPECT_EQ(netWaitFor(id), 1);
    EXPECT_EQ(netWaitFor(id), 0);  // removed
}

TEST_F(NetQueueTest, OneEventAnswersEveryMatchingWait) {
    const int32_t a = netWaitAdd(300, "TIME", -1, 1000);
    const int32_t b = netWaitAdd(300, "TI", 4, 1000);
    const int32_t other = netWaitAdd(300, "TIME", 5, 1000);  // another client
    const int32_t code = netWaitAdd(204, "", -1, 1000);      // another code
    netAnswerWaits(300, 4, "TIME12:00:00");
    EXPECT_EQ(netWaitFor(a), 1);
    EXPECT_EQ(netQueueState().lastReply, "TIME12:00:00");
    EXPECT_EQ(netWaitFor(b), 1);
    EXPECT_EQ(netWaitFor(other), 2);
    EXPECT_EQ(netWaitFor(code), 2);
}

TEST_F(NetQueueTest, TheTimeOutRunsFromTheWaitNotFromTheRegistration) {
    const int32_t id = netWaitAdd(204, "lev0", 0, 5000);
    clock += 100;  // long after the registration
    int32_t answerAt = 0;
    onYield = [&] {
        if (++answerAt == 3000) netAnswerWaits(204, 0, "lev0");  // after 3 s
    };
    EXPECT_EQ(netWaitFor(id), 1);
    EXPECT_NEAR(clock - 1100, 3.0, 0.01);
}

TEST_F(NetQueueTest, ALostConnectionEndsTheWaitsAtOnceAndKeepsTheOthers) {
    // A lock request waits a minute for the server; the connection is lost
    // after 3 ms of it.
    const int32_t lock = netWaitAdd(300, "DRES1", -1, 60000);
    const int32_t answered = netWaitAdd(300, "TIME", -1, 60000);
    const int32_t other = netWaitAdd(202, "", 0, 5000);
    netAnswerWaits(300, 0, "TIME12:00:00");
    onYield = [&] {
        if (yields == 3) netWaitsLost();
    };
    EXPECT_EQ(netWaitFor(lock), kNetWaitLost);
    EXPECT_LT(clock - 1000, 0.01);
    // An answer that came first is still kept; another code still waits.
    EXPECT_EQ(netWaitFor(answered), 1);
    onYield = [&] {
        if (yields == 10) netAnswerWaits(202, 0, "");
    };
    EXPECT_EQ(netWaitFor(other), 1);
}

TEST_F(NetQueueTest, AnAnswerThatCameFirstIsKept) {
    const int32_t id = netWaitAdd(300, "CCRE", 0, 5000);
    netAnswerWaits(300, 0, "CCREwelcome");
    EXPECT_EQ(netWaitFor(id), 1);
    EXPECT_EQ(yields, 0);
    EXPECT_EQ(netQueueState().lastReply, "CCREwelcome");
}

TEST_F(NetQueueTest, AWaitBegunInsideADispatchTimesOut) {
    // The answer sits in the queue behind the notice being handled: the
    // drain does not re-enter, so the wait can only end by its time-out.
    int32_t result = -1;
    duringDispatch = [&](int32_t seq) {
        if (seq != 1) return;
        const int32_t id = netWaitAdd(300, "ACTR", -1, 2000);
        netQueuePush(2, 0);
        result = netWaitFor(id);
    };
    onYield = [] { netProcessQueue(); };
    netQueueHooks().dispatch = [&, inner = netQueueHooks().dispatch](int32_t seq, int32_t len) {
        inner(seq, len);
        if (seq == 2) netAnswerWaits(300, 1, "ACTR1");
    };
    netQueuePush(1, 0);
    netProcessQueue();
    EXPECT_EQ(result, 2);
    EXPECT_GE(yields, 2000);
    netProcessQueue();  // the answer is handled afterwards
    EXPECT_EQ(handled, (std::vector<int32_t>{1, 2}));
}

// The library calls its callback outside its own lock: a thread that took
// the callback just before netDone told the library to post nowhere calls
// it after the receiver went. That late notice is dropped (never posted to
// a deleted object); one from before netDone reaches the queue.
StrovaneEventCallback gCallback = nullptr;
void* gCallbackCtx = nullptr;

TEST_F(NetQueueTest, ANoticeRaisedAfterTheEndIsDropped) {
    StrovaneApi api{};
    api.ffnSetCallBack = [](StrovaneEventCallback fn, void* ctx) {
        if (fn) {
            gCallback = fn;
            gCallbackCtx = ctx;
        }
    };
    const StrovaneApi* bound = gStrovaneBound;
    gStrovaneBound = &api;
    // Queued, or already handled by the drain timer.
    auto arrived = [this](int32_t seq) {
        for (const auto& [queued, length] : netQueueState().queue)
            if (queued == seq) return true;
        return std::find(handled.begin(), handled.end(), seq) != handled.end();
    };
    netInit();
    ASSERT_NE(gCallback, nullptr);
    std::thread([] { gCallback(gCallbackCtx, 5, 0); }).join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(arrived(5)) << "a notice of the running path is lost";

    netDone();
    std::thread([] { gCallback(gCallbackCtx, 6, 0); }).join();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(arrived(6)) << "a notice after the end reached the queue";
    gStrovaneBound = bound;
}

}  // namespace
