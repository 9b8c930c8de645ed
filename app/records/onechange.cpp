// One user action, one durable change: the batch scope of the store writes.
#include "records/onechange.h"

#include <string>

#include "persist/storelib.h"

namespace {

int depth = 0;
// Watching scopes open: one inside another leaves the watch (and the one
// sentence) to the outer one.
int watching = 0;

}  // namespace

OneStoreChange::OneStoreChange(StoreChangeKind kind) : OneStoreChange() {
    if (watching > 0) return;
    ++watching;
    kind_ = kind;
    watch_.emplace();
}

OneStoreChange::OneStoreChange() {
    open_ = true;
    // No database can be open before the library is loaded.
    if (depth++ > 0) return;
    if (const StrovaneApi* api = gStrovaneBound) api->ffBatchBegin();
}

OneStoreChange::~OneStoreChange() { commit(); }

void OneStoreChange::commit() {
    if (!open_) return;
    open_ = false;
    if (--depth > 0) {
        check();
        return;
    }
    if (const StrovaneApi* api = gStrovaneBound) api->ffBatchEnd();
    check();
}

bool OneStoreChange::stored() {
    commit();
    return !refused_;
}

void OneStoreChange::check() {
    if (!watch_) return;
    const bool failed = watch_->failed();
    const int error = watch_->error();
    const bool server = watch_->refusedByServer();
    const std::string file = watch_->file();
    watch_.reset();
    --watching;
    if (!failed || !kind_) return;
    refused_ = true;
    // The server refused a client's change for another reason than its
    // disk (logged): the change is taken back without a sentence.
    if (server && file.empty()) {
        neForgetUnstoredChanges();
        return;
    }
    neReportChangeFailure(*kind_, error, file);
}

int adStoreChangeDepth() { return depth; }
