// The database lock's wait and question, the network event queue, and the
// write lock that keeps a second process from opening a database.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "cache.h"
#include "errors.h"
#include "file.h"
#include "locks.h"
#include "message.h"
#include "state.h"
#include "store_fixture.h"
#include "sysio.h"
#include "testtime.h"

namespace storetest {
namespace {

using namespace strovane;

TEST_F(StoreTest, LockWaitAsksAndNoGivesUp) {
    createDatabase();
    int32_t id = createEl("content");
    flSetLockWaitMs(30);
    ASSERT_TRUE(flLockDb());  // another holder
    answer_ = 7;               // No
    int32_t ok = -1;
    ffReadElBegin(&id, &ok);
    EXPECT_EQ(ok, 0);
    int32_t v = -1;
    ffIn4(&v);
    EXPECT_EQ(v, 0) << "a refused pair reads nothing";
    ffReadElEnd();  // must not release the other holder's lock
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    // A plain sentence: what is happening and what each answer does.
    EXPECT_EQ(msgs[0].text, kLockWaitText);
    EXPECT_NE(msgs[0].text.find("busy with another task"), std::string::npos);
    EXPECT_NE(msgs[0].text.find("Yes: wait another 30 seconds"), std::string::npos);
    EXPECT_NE(msgs[0].text.find("No: stop waiting"), std::string::npos);
    EXPECT_EQ(msgs[0].title, kLockWaitTitle);
    EXPECT_EQ(msgs[0].style, 4 | 0x20);

    // A refused write pair writes nothing.
    const uint64_t size = fileSize();
    EXPECT_EQ(createEl("more"), 0);
    EXPECT_EQ(fileSize(), size);
    EXPECT_EQ(takeMessages().size(), 1u);

    // Yes waits on; the holder releases from another thread once the
    // question has been asked (so the wait has certainly begun).
    std::atomic<int> asked{0};
    ffSetMessageHook(
        [](void* ctx, const char*, const char* title, int32_t) -> int32_t {
            if (std::string(title) == kLockWaitTitle) ++*static_cast<std::atomic<int>*>(ctx);
            return 6;  // Yes
        },
        &asked);
    std::thread holder([&asked] {
        const auto askedBy = std::chrono::steady_clock::now() + kzmtest::scaled(std::chrono::seconds(10));
        while (std::chrono::steady_clock::now() < askedBy && asked.load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        flUnlockDb();
    });
    EXPECT_EQ(readEl(id), std::string("content"));
    holder.join();
    EXPECT_GE(asked.load(), 1);
    // The lock is free again: no question.
    const int before = asked.load();
    ffTestSpeed();
    EXPECT_EQ(asked.load(), before);
}

// A message with an OK button alone that a thread raises while it holds the
// database lock is kept and told once the lock is free: the program's box
// and its event loop never run while the lock keeps every other call out
// (another call on the same thread would wait for ever). Questions are asked
// at once; another thread's messages are not held back by this one's lock.
TEST_F(StoreTest, MessagesRaisedUnderTheLockAreToldWhenItIsFree) {
    struct Seen {
        std::vector<std::string> texts;
        std::vector<int32_t> lockHeld;
    } seen;
    ffSetMessageHook(
        [](void* ctx, const char* text, const char*, int32_t) -> int32_t {
            auto* s = static_cast<Seen*>(ctx);
            s->texts.emplace_back(text);
            int32_t held = -1;
            ffDbLockHeld(&held);
            s->lockHeld.push_back(held);
            return 6;
        },
        &seen);
    ASSERT_TRUE(flLockDb());
    int32_t held = 0;
    ffDbLockHeld(&held);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(flMsgBox("one", "Protection system", 0x30), 1);
    flMsgBox("two", "Protection system", 0x10);
    EXPECT_TRUE(seen.texts.empty()) << "told while the lock was held";
    EXPECT_EQ(flMsgBox("go on?", "Q", 4 | 0x20), 6) << "a question is asked at once";
    std::thread other([] { flMsgBox("other thread", "T", 0); });
    other.join();
    ASSERT_EQ(seen.texts.size(), 2u);
    EXPECT_EQ(seen.texts[1], "other thread");
    flUnlockDb();
    ASSERT_EQ(seen.texts.size(), 4u);
    EXPECT_EQ(seen.texts[2], "one");
    EXPECT_EQ(seen.texts[3], "two");
    EXPECT_EQ(seen.lockHeld[2], 0);
    EXPECT_EQ(seen.lockHeld[3], 0);

    // A change the disk refuses under a write pair: the store's "undone"
    // message reaches the hook after End, with the lock free.
    createDatabase();
    seen = {};
    IoFault fault;
    fault.kind = IoFault::Kind::write;
    fault.nth = 1;
    fault.error = ENOSPC;
    flSetIoFault(fault);
    EXPECT_EQ(createEl(std::string(5000, 'x')), 0);
    flClearIoFault();
    ASSERT_FALSE(seen.texts.empty());
    for (size_t i = 0; i < seen.texts.size(); ++i) EXPECT_EQ(seen.lockHeld[i], 0) << seen.texts[i];
    EXPECT_NE(seen.texts.back().find(std::strerror(ENOSPC)), std::string::npos) << seen.texts.back();
    ffClose();
}

// Threads taking and releasing the database lock as fast as they can: no
// two hold it at once, and every release wakes a waiter (a waiter whose
// wake-up was lost sleeps a whole wait step and then asks the user whether
// to go on: a message). The step is long enough, scaled to the machine,
// that a waiter that is woken never runs it out.
TEST_F(StoreTest, LockUnderContentionExcludesAndWakesEveryWaiter) {
    flSetLockWaitMs(kzmtest::scaledNowMs(10000));
    constexpr int kThreads = 4, kRounds = 20000;
    long counter = 0;  // changed only under the lock
    std::atomic<int> inside{0}, overlaps{0}, refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                if (!flLockDb()) {
                    ++refused;
                    continue;
                }
                if (++inside != 1) ++overlaps;
                ++counter;
                --inside;
                flUnlockDb();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_TRUE(takeMessages().empty()) << "a waiter was not woken: it ran out its step and asked";
    flSetLockWaitMs(0);
    EXPECT_EQ(overlaps.load(), 0);
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(counter, long(kThreads) * kRounds);
    EXPECT_TRUE(takeMessages().empty());
    // The lock is free again.
    ASSERT_TRUE(flLockDb());
    flUnlockDb();
}

TEST(StoreEvents, QueueGrowsAndFetchesOnce) {
    struct Seen {
        std::vector<std::pair<int32_t, int32_t>> calls;
    } seen;
    ffnSetCallBack(
        [](void* ctx, int32_t seq, int32_t len) {
            static_cast<Seen*>(ctx)->calls.emplace_back(seq, len);
        },
        &seen);
    const int32_t before = flnQueueCount();
    ASSERT_EQ(before, 0) << "no other test leaves events";
    for (int i = 0; i < 6; ++i) flnPostEvent(300, i, "data", 4);
    EXPECT_EQ(flnQueueCapacity(), 10);
    flnPostEvent(101, 7, "1.2.3.4:80", 10);
    EXPECT_EQ(flnQueueCapacity(), 26) << "the seventh post enlarges the queue";
    ASSERT_EQ(seen.calls.size(), 7u);
    EXPECT_EQ(seen.calls[6].second, 10);

    int32_t seq = seen.calls[6].first, code = 0, value = 0, length = 64, remaining = 0;
    char data[64] = {};
    ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining);
    EXPECT_EQ(code, 101);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(std::string(data, 10), "1.2.3.4:80");
    EXPECT_EQ(remaining, 6);
    remaining = 0;
    ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining);
    EXPECT_EQ(remaining, -1) << "an event is fetched once";

    // The length is in/out: no more than the caller's capacity is written.
    seq = seen.calls[0].first;
    length = 2;
    std::memset(data, '-', sizeof data);
    ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(std::string(data, 3), "da-");
    EXPECT_EQ(remaining, 5);
    // Removing moved the last entry into the freed place: all others remain.
    for (int i = 1; i < 6; ++i) {
        seq = seen.calls[i].first;
        length = 64;
        ffnGetCallBackParams(&seq, &code, &value, data, &length, &remaining);
        EXPECT_EQ(value, i);
        EXPECT_EQ(remaining, 5 - i);
    }
    ffnSetCallBack(nullptr, nullptr);
}

// Runs body in a child process and returns its exit code.
template <typename Body>
int inChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreTest, SecondProcessGetsModeTwo) {
    createDatabase();
    int32_t id = createEl("kept");
    const std::string before = fileBytes();
    const std::string path = path_;
    EXPECT_EQ(inChild([&] { return openDatabase(); }), 2);
    // Creating over a database another process has open destroys nothing.
    EXPECT_EQ(inChild([&] {
                  ffCreate(path.c_str());
                  return flIsOpen() ? 1 : 0;
              }),
              0);
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_EQ(readEl(id), std::string("kept"));
    ffClose();
    EXPECT_EQ(inChild([&] { return openDatabase(); }), 1) << "free again after close";
}

// A database opened for reading only: it reads as usual; every change is
// refused before anything is written (no journal beside it, the file's
// bytes unchanged), counted as failed with EROFS and not shown; a writer
// elsewhere is kept out while it is open, and a reader is kept out while a
// writer has it. A journal left beside the file keeps it from opening.
TEST_F(StoreTest, AReadOnlyOpenReadsAndRefusesEveryChange) {
    createDatabase();
    const int32_t id = createEl("kept");
    const int32_t other = createEl("other");
    ffClose();
    const std::string before = fileBytes();
    const std::string path = path_;
    int32_t w2 = 0, w3 = 0, mode = 0;
    ffOpenReadOnly(path.c_str(), &w2, &w3, &mode);
    ASSERT_EQ(mode, 1);
    EXPECT_EQ(readEl(id), std::string("kept"));
    int32_t count = 0, error = 0;
    ffLastFailure(&count, &error);
    const int32_t failedBefore = count;
    EXPECT_EQ(createEl("more"), 0);
    updateEl(id, "changed");
    deleteEl(other);
    int32_t w[4] = {200, 101, 7, 124};
    ffWriteHeadBytes(&w[0], &w[1], &w[2], &w[3]);
    ffLastFailure(&count, &error);
    EXPECT_EQ(count - failedBefore, 4);
    EXPECT_EQ(error, EROFS);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(readEl(id), std::string("kept"));
    EXPECT_EQ(readEl(other), std::string("other"));
    EXPECT_NE(::access((path + "-journal").c_str(), F_OK), 0);
    EXPECT_EQ(inChild([&] { return openDatabase(); }), 2) << "a writer while it is read";
    ffClose();
    EXPECT_TRUE(fileBytes() == before);

    // A writer holds it: a reader is refused too.
    EXPECT_EQ(openDatabase(), 1);
    EXPECT_EQ(inChild([&] {
                  int32_t a = 0, b = 0, m = 0;
                  ffOpenReadOnly(path.c_str(), &a, &b, &m);
                  return m;
              }),
              2);
    ffClose();

    // An interrupted change's journal needs a writer.
    {
        FILE* journal = std::fopen((path + "-journal").c_str(), "w");
        ASSERT_NE(journal, nullptr);
        std::fclose(journal);
    }
    ffOpenReadOnly(path.c_str(), &w2, &w3, &mode);
    EXPECT_EQ(mode, 2);
    const auto told = takeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].text.find("reading only"), std::string::npos) << told[0].text;
    EXPECT_TRUE(fileBytes() == before);
    ::unlink((path + "-journal").c_str());
}

// Fails the k-th change of the file.
class FailKthLock : public FileHook {
public:
    explicit FailKthLock(int k) : k_(k) {}
    void beforeWrite(StoreFile&, uint64_t, size_t) override { tick(); }
    void beforeTruncate(StoreFile&, uint64_t) override { tick(); }
    int count = 0;

private:
    void tick() {
        if (++count == k_) throw StoreIoError("injected failure");
    }
    int k_;
};

TEST_F(StoreTest, FailedWriteIsReportedAndReleasesTheLock) {
    flSetLockWaitMs(50);
    answer_ = 7;
    for (int k = 1; k <= 12; ++k) {
        createDatabase();
        int32_t a = createEl(pattern(300, 1));
        int32_t b = createEl(pattern(50, 2));
        FailKthLock hook(k);
        setFileHook(&hook);
        deleteEl(a);
        setFileHook(nullptr);
        auto msgs = takeMessages();
        if (hook.count >= k) {
            ASSERT_EQ(msgs.size(), 1u) << k;
            EXPECT_NE(msgs[0].text.find("injected failure"), std::string::npos);
        } else {
            EXPECT_TRUE(msgs.empty()) << k;
        }
        // The library goes on: the lock is free and the layout is reloaded
        // from the file (which, without a journal, may now report damage).
        readEl(b);
        for (const auto& m : takeMessages()) EXPECT_NE(m.title, kLockWaitTitle) << k;
        ffClose();
    }
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

int childOpenMode(const std::string& path) {
    pid_t pid = fork();
    if (pid == 0) {
        int32_t w2 = 0, w3 = 0, mode = 0;
        ffOpen(path.c_str(), &w2, &w3, &mode);
        _exit(mode);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(StoreTest, OpenAndCreateFirstCloseWhatIsOpen) {
    createDatabase();
    int32_t id = createEl("in the first database");
    readEl(id);
    ASSERT_EQ(flCacheCount(), 1u);
    const std::string first = path_;
    const std::string second = dir_ + "/second.zqd";
    ffCreate(second.c_str());
    EXPECT_EQ(flCacheCount(), 0u);
    EXPECT_EQ(childOpenMode(first), 1) << "the first database was closed (its lock released)";
    EXPECT_EQ(childOpenMode(second), 2);
    int32_t w2 = 0, w3 = 0, mode = 0;
    ffOpen(first.c_str(), &w2, &w3, &mode);
    ASSERT_EQ(mode, 1);
    EXPECT_EQ(childOpenMode(second), 3) << "the second was closed by the open (zero head)";
    EXPECT_EQ(readEl(id), std::string("in the first database"));
}

}  // namespace
}  // namespace storetest
