// One user action, one durable change: the batch scope of the store writes.
#include "records/onechange.h"

#include "persist/storelib.h"

namespace {

int depth = 0;

}  // namespace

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
    if (--depth > 0) return;
    if (const StrovaneApi* api = gStrovaneBound) api->ffBatchEnd();
}

int adStoreChangeDepth() { return depth; }
