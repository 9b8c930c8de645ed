// Exports of the batch mode: many element writes sharing one journal.
#include "guard.h"
#include "journal.h"
#include "pair.h"
#include "state.h"
#include "strovane.h"

using namespace strovane;

extern "C" {

STROVANE_API void ffBatchBegin(void) {
    guarded("ffBatchBegin", [] {
        DbHold hold;
        if (!hold.held || !flIsOpen()) return;
        flJournalBatchBegin();
    });
}

STROVANE_API void ffBatchEnd(void) {
    guarded("ffBatchEnd", [] {
        DbHold hold;
        if (!hold.held || !flJournalInBatch()) return;
        flJournalBatchEnd();
    });
}

}  // extern "C"
