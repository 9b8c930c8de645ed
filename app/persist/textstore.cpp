// The mark of a database's text storage and its effect on the codec.
#include "persist/textstore.h"

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "persist/storelib.h"

bool neStoresUnicode(const DbHead& head) { return ParGet(head.props, kTextStoreKey) == kTextStoreUtf8; }

void neMarkUnicode(DbHead& head) { ParSet(head.props, kTextStoreKey, kTextStoreUtf8); }

void neUnmarkUnicode(DbHead& head) {
    std::vector<std::string> names, values;
    ParParse(head.props, names, values);
    std::string kept;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] != kTextStoreKey) ParSet(kept, names[i], values[i]);
    head.props = std::move(kept);
}

void neApplyTextStorage(const DbHead& head) {
    codecSetUnicode(neStoresUnicode(head));
    if (const StrovaneApi* a = strovaneApi()) {
        int32_t page = codecCodePage();
        a->ffSetCodePage(&page);
    }
}
