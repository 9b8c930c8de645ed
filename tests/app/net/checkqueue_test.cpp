// The password check queue on its own: checks run on the workers, never on
// the thread that submits them; no more run at once than there are workers;
// the queue holds kNetCheckQueueMax, a better-placed check taking the place
// of the worst; an address that keeps failing waits behind a clean one. The
// verification is a fake that the test holds or counts.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/netcheck.h"
#include "testtime.h"

namespace {

class CheckQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        netCheckHooksReset();
        NetCheckHooks& h = netCheckHooks();
        h.makeDummy = [] { return std::string("$argon2id$dummy"); };
        h.verify = [this](std::string_view, std::string_view entered) {
            std::unique_lock lock(mutex_);
            order_.emplace_back(entered);
            ++running_;
            peak_ = std::max(peak_, running_);
            released_.wait(lock, [this] { return open_; });
            --running_;
            return false;
        };
        h.done = [this](const std::vector<NetCheckResult>& results) {
            results_.insert(results_.end(), results.begin(), results.end());
        };
        h.wake = [] {};
    }
    void TearDown() override {
        release();
        netCheckPause(false);
        netCheckHooksReset();
    }
    void release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }
    static NetCheckJob job(int32_t client, const std::string& address) {
        NetCheckJob j;
        j.clientId = client;
        j.address = address;
        j.candidates.push_back({1, "$argon2id$stored"});
        j.entered = "pw" + std::to_string(client);
        return j;
    }
    // Waits until pred holds, at most 10 s scaled to the machine.
    static bool eventually(const std::function<bool()>& pred) {
        return kzmtest::waitUntil("a state of the queue", pred, 10000, [] { QThread::msleep(2); });
    }
    size_t verifications() {
        std::lock_guard lock(mutex_);
        return order_.size();
    }

    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
    int running_ = 0;
    int peak_ = 0;
    std::vector<std::string> order_;
    std::vector<NetCheckResult> results_;
};

TEST_F(CheckQueueTest, SubmittingNeverWaitsAndNoMoreRunThanTheWorkers) {
    const int32_t workers = netCheckWorkers();
    ASSERT_GE(workers, 2);
    // Every verification hangs until released: a submit that ran one or
    // waited for one would never return.
    QElapsedTimer t;
    t.start();
    // Each from an address of its own: the reserved worker takes one too.
    for (int32_t c = 1; c <= workers + 3; ++c)
        EXPECT_NE(netCheckSubmit(job(c, "10.0.0." + std::to_string(c))), 0u);
    EXPECT_LT(t.elapsed(), kzmtest::scaledNowMs(2000));
    ASSERT_TRUE(eventually([&] { return netCheckRunning() == static_cast<size_t>(workers); }));
    // The others wait their turn; nothing is delivered before its end.
    QThread::msleep(50);
    EXPECT_EQ(netCheckRunning(), static_cast<size_t>(workers));
    EXPECT_EQ(netCheckQueued(), 3u);
    netCheckDeliver();
    EXPECT_TRUE(results_.empty());
    release();
    ASSERT_TRUE(netCheckSettle(10000));
    EXPECT_EQ(results_.size(), static_cast<size_t>(workers + 3));
    EXPECT_EQ(peak_, workers);
    for (const NetCheckResult& r : results_) {
        EXPECT_FALSE(r.evicted);
        EXPECT_EQ(r.userIndex, -1);
    }
}

TEST_F(CheckQueueTest, TheQueueIsBoundedAndTheWorstPlacedGivesWay) {
    netCheckPause(true);
    for (int i = 0; i < 5; ++i) netCheckFailed("10.0.0.1");
    for (int32_t c = 1; c <= static_cast<int32_t>(kNetCheckQueueMax); ++c)
        ASSERT_NE(netCheckSubmit(job(c, "10.0.0.1")), 0u) << c;
    EXPECT_EQ(netCheckQueued(), kNetCheckQueueMax);
    // Placed no better than any waiting check: refused.
    EXPECT_EQ(netCheckSubmit(job(100, "10.0.0.1")), 0u);
    EXPECT_TRUE(results_.empty());
    // A clean address takes the place of the newest of the guessing one.
    EXPECT_NE(netCheckSubmit(job(101, "10.0.0.2")), 0u);
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_TRUE(results_[0].evicted);
    EXPECT_EQ(results_[0].clientId, static_cast<int32_t>(kNetCheckQueueMax));
    EXPECT_EQ(netCheckQueued(), kNetCheckQueueMax);
    EXPECT_EQ(netCheckQueuedPeak(), kNetCheckQueueMax);
    EXPECT_EQ(verifications(), 0u);
    release();
    netCheckPause(false);
    ASSERT_TRUE(netCheckSettle(20000));
    EXPECT_EQ(results_.size(), kNetCheckQueueMax + 1);
    EXPECT_EQ(verifications(), kNetCheckQueueMax);
}

TEST_F(CheckQueueTest, AnAddressThatKeepsFailingWaitsBehindACleanOne) {
    netCheckPause(true);
    // Checks submitted before their address failed are placed by what it
    // did since.
    for (int32_t c = 1; c <= 8; ++c) ASSERT_NE(netCheckSubmit(job(c, "10.0.0.1")), 0u);
    for (int i = 0; i < 7; ++i) netCheckFailed("10.0.0.1");
    ASSERT_NE(netCheckSubmit(job(50, "10.0.0.9")), 0u);
    netCheckPause(false);
    // Taken first: while every verification hangs, it is among those the
    // workers started.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard lock(mutex_);
        return std::find(order_.begin(), order_.end(), "pw50") != order_.end();
    }));
    {
        std::lock_guard lock(mutex_);
        const auto at = std::find(order_.begin(), order_.end(), "pw50") - order_.begin();
        EXPECT_LT(at, netCheckWorkers()) << "the clean address was checked in place " << at;
    }
    release();
    ASSERT_TRUE(netCheckSettle(10000));
    EXPECT_EQ(order_.size(), 9u);
}

// While a crowd's checks from one address keep every general worker busy,
// a login from an address with nothing else under way is checked at once by
// the reserved worker; one from an address that failed a login in the last
// minute waits for a general worker, and so do the crowd's.
TEST_F(CheckQueueTest, ALoneLoginIsCheckedWhileACrowdKeepsTheOtherWorkersBusy) {
    const int32_t general = netCheckWorkers() - 1;
    ASSERT_GE(general, 2);
    // The crowd's verifications hang until released; the others end at once.
    netCheckHooks().verify = [this](std::string_view, std::string_view entered) {
        std::unique_lock lock(mutex_);
        order_.emplace_back(entered);
        if (entered.substr(0, 5) == "crowd") released_.wait(lock, [this] { return open_; });
        return false;
    };
    auto crowdJob = [](int32_t client) {
        NetCheckJob j = job(client, "10.0.0.1");
        j.entered = "crowd" + std::to_string(client);
        return j;
    };
    // Queued together (the first of them alone would be a lone login).
    netCheckPause(true);
    for (int32_t c = 1; c <= general + 5; ++c) ASSERT_NE(netCheckSubmit(crowdJob(c)), 0u);
    netCheckPause(false);
    ASSERT_TRUE(eventually([&] { return netCheckRunning() == static_cast<size_t>(general); }));
    QThread::msleep(50);
    EXPECT_EQ(netCheckRunning(), static_cast<size_t>(general)) << "the reserved worker takes no crowd check";
    auto delivered = [this](int32_t client) {
        netCheckDeliver();
        return std::any_of(results_.begin(), results_.end(),
                           [client](const NetCheckResult& r) { return r.clientId == client; });
    };
    // A guesser's next try waits behind the crowd.
    netCheckFailed("10.0.0.3");
    ASSERT_NE(netCheckSubmit(job(300, "10.0.0.3")), 0u);
    // A lone login gets in meanwhile.
    ASSERT_NE(netCheckSubmit(job(200, "10.0.0.2")), 0u);
    EXPECT_TRUE(eventually([&] { return delivered(200); }));
    QThread::msleep(50);
    EXPECT_FALSE(delivered(300));
    EXPECT_EQ(netCheckRunning(), static_cast<size_t>(general));
    release();
    ASSERT_TRUE(netCheckSettle(10000));
    EXPECT_TRUE(delivered(300));
    EXPECT_EQ(results_.size(), static_cast<size_t>(general + 7));
}

TEST_F(CheckQueueTest, TheCheckOfAConnectionThatEndedIsDropped) {
    release();
    netCheckPause(true);
    ASSERT_NE(netCheckSubmit(job(1, "10.0.0.1")), 0u);
    ASSERT_NE(netCheckSubmit(job(2, "10.0.0.1")), 0u);
    netCheckCancel(1);
    EXPECT_EQ(netCheckQueued(), 1u);
    netCheckPause(false);
    ASSERT_TRUE(netCheckSettle(10000));
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0].clientId, 2);
    EXPECT_EQ(order_, std::vector<std::string>{"pw2"});
}

// A login of a user without a hash still costs one verification, against
// the dummy hash; one that names no user costs none and takes no worker,
// but is answered only once as long as a verification took has passed.
TEST_F(CheckQueueTest, EveryCheckTakesAsLongAsOneVerification) {
    release();
    std::vector<std::string> stored;
    constexpr int kVerifyMs = 150;
    netCheckHooks().verify = [&stored](std::string_view s, std::string_view) {
        stored.emplace_back(s);
        QThread::msleep(kVerifyMs);
        return false;
    };
    struct Case {
        const char* name;
        std::vector<NetCheckCandidate> candidates;
        size_t verifications;
    };
    const Case cases[] = {
        {"a user with a hash", {{1, "$argon2id$stored"}}, 1},
        {"no such user", {}, 0},
        {"a user without a password", {{2, ""}}, 1},
        {"a legacy plain password", {{3, "plain"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stored.clear();
        NetCheckJob j = job(1, "10.0.0.1");
        j.candidates = c.candidates;
        QElapsedTimer t;
        t.start();
        ASSERT_NE(netCheckSubmit(j), 0u);
        ASSERT_TRUE(netCheckSettle(10000));
        EXPECT_GE(t.elapsed(), kVerifyMs - 5);
        ASSERT_EQ(stored.size(), c.verifications);
        for (const std::string& s : stored) EXPECT_EQ(s.rfind("$argon2id$", 0), 0u) << s;
        ASSERT_EQ(results_.size(), 1u);
        EXPECT_EQ(results_[0].userIndex, -1);
        results_.clear();
    }
}

// Logins that name no user, however many, take no worker: while the
// general workers verify a crowd's checks and such refusals wait for their
// time, a login of a user is checked at once, and the refusals all come.
TEST_F(CheckQueueTest, MadeUpNamesTakeNoWorker) {
    const int32_t general = netCheckWorkers() - 1;
    netCheckPause(true);
    for (int32_t c = 1; c <= general; ++c) ASSERT_NE(netCheckSubmit(job(c, "10.0.1." + std::to_string(c))), 0u);
    netCheckPause(false);
    ASSERT_TRUE(eventually([&] { return netCheckRunning() == static_cast<size_t>(general); }));
    // Sixty addresses naming no user, before the user's login.
    for (int32_t c = 100; c < 160; ++c) {
        NetCheckJob j = job(c, "10.0.2." + std::to_string(c));
        j.candidates.clear();
        ASSERT_NE(netCheckSubmit(j), 0u);
    }
    EXPECT_EQ(netCheckQueued(), 0u);
    ASSERT_NE(netCheckSubmit(job(200, "10.0.3.1")), 0u);
    EXPECT_TRUE(eventually([&] {
        std::lock_guard lock(mutex_);
        return std::find(order_.begin(), order_.end(), "pw200") != order_.end();
    })) << "the user's login waited";
    release();
    ASSERT_TRUE(netCheckSettle(10000));
    EXPECT_EQ(results_.size(), static_cast<size_t>(general + 61));
    EXPECT_EQ(verifications(), static_cast<size_t>(general + 1));
}

}  // namespace
