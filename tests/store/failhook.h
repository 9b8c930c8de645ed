// A file hook for the failing-write tests: the k-th change (a write or a
// cut) of any file fails with the library's I/O error, as a full disk would;
// and a fixture that puts back the knobs such tests turn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "errors.h"
#include "file.h"
#include "journal.h"
#include "pagebuf.h"
#include "store_fixture.h"

namespace storetest {

class FailKth : public strovane::FileHook {
public:
    explicit FailKth(long k) : k_(k) {}
    void beforeWrite(strovane::StoreFile&, uint64_t, size_t) override { tick(); }
    void beforeTruncate(strovane::StoreFile&, uint64_t) override { tick(); }
    long count = 0;  // changes seen so far

private:
    void tick() {
        if (++count == k_) throw strovane::StoreIoError("injected failure");
    }
    long k_;
};

// A store test that may lower the page buffer's bound, set a file hook or
// write journals in small pieces: each is put back after the test.
class BatchKnobsTest : public StoreTest {
protected:
    void TearDown() override {
        strovane::flSetPageBufferBound(strovane::kPageBufferBound);
        strovane::setFileHook(nullptr);
        strovane::flJournalSetPieceBytes(0);
        StoreTest::TearDown();
    }

    // One batch of changes whose k-th change of a file fails: whether the
    // failure was reached (fewer changes: the batch went through) and the
    // messages the batch showed.
    struct FailedBatch {
        bool hit = false;
        std::vector<Message> shown;
    };
    FailedBatch batchFailingAt(long k, const std::function<void()>& changes) {
        FailKth hook(k);
        strovane::setFileHook(&hook);
        ffBatchBegin();
        changes();
        ffBatchEnd();
        strovane::setFileHook(nullptr);
        return {hook.count >= k, takeMessages()};
    }
};

}  // namespace storetest
