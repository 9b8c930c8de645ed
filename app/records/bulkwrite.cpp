// Many records written as a few durable changes: the commit rhythm of a bulk run.
#include "records/bulkwrite.h"

BulkWrite::BulkWrite() : BulkWrite(Limits{}) {}

BulkWrite::BulkWrite(Limits limits) : limits_(limits) {
    change_.emplace();
    batchStart_ = std::chrono::steady_clock::now();
}

BulkWrite::~BulkWrite() { commit(); }

bool BulkWrite::recordWritten() {
    ++written_;
    const auto elapsed = std::chrono::steady_clock::now() - batchStart_;
    if (written_ - committed_ >= limits_.records ||
        elapsed >= std::chrono::milliseconds(limits_.millis)) {
        commit();
        if (!stopped_ && stopRequested && stopRequested()) stopped_ = true;
    }
    return !stopped_;
}

void BulkWrite::commit() {
    if (written_ == committed_ && change_) return;
    change_.reset();
    committed_ = written_;
    if (afterCommit) afterCommit(committed_);
    change_.emplace();
    batchStart_ = std::chrono::steady_clock::now();
}
