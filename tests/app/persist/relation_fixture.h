// Records on the real store for the relation tests: two forms (ids 3 and 7
// at forms-table positions 1 and 2), placeholder elements 2..40 that
// records overwrite, and record writes and reads that skip every cache.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/idmap.h"
#include "core/textable.h"
#include "persist/editedrecs.h"
#include "persist/editlocks.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/reltable.h"
#include "persist_fixture.h"

namespace kzmtest {

using Fields = std::vector<std::pair<int32_t, std::string>>;

class RelationDbTest : public PersistDbTest {
protected:
    static constexpr int32_t kFormA = 3;
    static constexpr int32_t kFormB = 7;
    static constexpr int32_t kLastPlaceholder = 40;

    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooks().databaseReady = [] { return true; };
        Head.formCount = 2;
        FormsTable[1].id = kFormA;
        FormsTable[2].id = kFormB;
        api().ffBatchBegin();
        for (int32_t id = 2; id <= kLastPlaceholder; ++id)
            ASSERT_EQ(createEl(Bytes{}.i4(0x60000001).i4(0).b), id);
        api().ffBatchEnd();
        forgetCaches();
    }
    void TearDown() override {
        forgetCaches();
        TextTable = TextTableRec{};
        lookupHooksReset();
        netHooksReset();
        recordHooksReset();
        recValueHooksReset();
        relationHooksReset();
        relTableHooksReset();
        suClearEditedRecords();
        PersistDbTest::TearDown();
    }

    static void forgetCaches() {
        neClearRecordCache();
        txtIdMapClear(ElementTypeCache);
        txtIdMapClear(RecordReadableCache);
    }

    // Writes record id of form formId holding fields (stamped as user 1).
    static void putRecord(int32_t id, int32_t formId, const Fields& fields = {}) {
        RecordRec r;
        r.id = id;
        r.formId = formId;
        for (const auto& [field, text] : fields) adStoreData(r, field, text, -1);
        int32_t user = 1;
        neWriteRecord(r, user);
        forgetCaches();
    }

    // Record id as stored, read past every cache.
    static RecordRec stored(int32_t id) {
        RecordRec r;
        neLoadAdRec(id, r, true, false);
        return r;
    }

    static void setText(int16_t id, const std::vector<std::string>& lines) {
        const size_t at = static_cast<size_t>(id + kTextIdLimit);
        TextTable.firstLine[at] = TextTable.count;
        TextTable.lineCount[at] = static_cast<int16_t>(lines.size());
        for (const std::string& l : lines) TextTable.lines[static_cast<size_t>(TextTable.count++)] = l;
    }
};

// The text of ids packed as a link list.
inline std::string packed(const std::vector<int32_t>& ids) {
    Bytes b;
    for (int32_t id : ids) b.i4(id);
    return b.b;
}

}  // namespace kzmtest
