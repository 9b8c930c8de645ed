// The mark of a database's text storage and its effect on the codec.
#include "persist/textstore.h"

#include "core/codec.h"
#include "core/partext.h"
#include "persist/storelib.h"

bool neStoresUnicode(const DbHead& head) { return ParGet(head.props, kTextStoreKey) == kTextStoreUtf8; }

void neMarkUnicode(DbHead& head) { ParSet(head.props, kTextStoreKey, kTextStoreUtf8); }

void neApplyTextStorage(const DbHead& head) {
    codecSetUnicode(neStoresUnicode(head));
    if (const StrovaneApi* a = strovaneApi()) {
        int32_t page = codecCodePage();
        a->ffSetCodePage(&page);
    }
}
