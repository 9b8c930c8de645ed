// The records-in-edit table: counted registrations, growth, slot reuse, and
// saving on the last release (real store).
#include <gtest/gtest.h>

#include "relation_fixture.h"

namespace kzmtest {
namespace {

// Exercises the table that lets several windows edit one shared copy of a record.
// suRegisterEditedRecord puts a slot index into the handle's editSlot, adSetData and adGetData
// then reach the slot's copy through it, and suReleaseEditedRecord gives the registration back.
// Comparing a handle with a fresh stored(10) shows whether an edit has reached the store. The slot
// numbers expected here presuppose a table that is empty when each test starts.
class EditedRecordsTest : public RelationDbTest {
protected:
    void SetUp() override {
        RelationDbTest::SetUp();
        putRecord(10, kFormA, {{1, "old"}});
    }
    // Take the reference anew after a registration or a clear, since both can resize entries; an
    // unregistered handle's -1 is no valid index.
    static EditedRecordSlot& slot(int32_t i) { return EditedRecords.entries[static_cast<size_t>(i)]; }
};

TEST_F(EditedRecordsTest, LastReleaseSavesAndFrees) {
    RecordRec win1 = stored(10), win2 = stored(10);
    suRegisterEditedRecord(win1, nullptr);
    suRegisterEditedRecord(win2, nullptr);
    ASSERT_EQ(win1.editSlot, 0);
    ASSERT_EQ(win2.editSlot, 0);
    EXPECT_EQ(EditedRecords.count, 1);
    EXPECT_EQ(slot(0).refCount, 2);
    // The table's copy names its slot in ownSlot and keeps editSlot at -1, unlike a window's
    // handle, whose editSlot leads to the slot.
    EXPECT_EQ(slot(0).record.ownSlot, 0);
    EXPECT_EQ(slot(0).record.editSlot, -1);
    EXPECT_EQ(slot(0).dependencies.size(), static_cast<size_t>(kEditedDependencySlots));

    ASSERT_EQ(adSetData(win2, 1, "new"), -1);
    // The edit came through win2, but this release only takes refCount from 2 to 1, so nothing is
    // written yet.
    suReleaseEditedRecord(win1, false, false);
    EXPECT_EQ(slot(0).inUse, -1);
    EXPECT_EQ(adGetData(stored(10), 1), "old");  // not yet saved
    EXPECT_EQ(win1.editSlot, 0);

    suReleaseEditedRecord(win2, false, false);
    EXPECT_EQ(adGetData(stored(10), 1), "new");
    EXPECT_EQ(slot(0).inUse, 0);
    EXPECT_EQ(slot(0).refCount, 0);
    EXPECT_EQ(win2.editSlot, -1);
    EXPECT_EQ(win2.id, -1);

    // The first window's handle is stale now: releasing it again does
    // nothing, also once the slot holds another record.
    putRecord(11, kFormA, {{1, "eleven"}});
    RecordRec other = stored(11);
    suRegisterEditedRecord(other, nullptr);
    // win1 still says slot 0, which now holds record 11. A release going by the slot number alone
    // would end the other window's registration.
    ASSERT_EQ(other.editSlot, 0);
    suReleaseEditedRecord(win1, false, false);
    EXPECT_EQ(slot(0).refCount, 1);
    EXPECT_EQ(slot(0).inUse, -1);
}

TEST_F(EditedRecordsTest, KeepAndNoSave) {
    // The release's second argument keeps the registration and its third skips the write; the
    // calls below pass (true, false), (true, true) and (false, true).
    RecordRec r = stored(10);
    suRegisterEditedRecord(r, nullptr);
    adSetData(r, 1, "kept");
    suReleaseEditedRecord(r, true, false);  // saved, still registered once
    EXPECT_EQ(adGetData(stored(10), 1), "kept");
    EXPECT_EQ(slot(0).inUse, -1);
    EXPECT_EQ(slot(0).refCount, 1);
    EXPECT_EQ(r.editSlot, 0);

    adSetData(r, 1, "dropped");
    suReleaseEditedRecord(r, true, true);  // kept registered, unwritten
    EXPECT_TRUE(neIsRecordEditedHere(10)) << "a kept registration keeps the edit";
    suReleaseEditedRecord(r, false, true);  // freed without writing
    EXPECT_EQ(slot(0).inUse, 0);
    EXPECT_EQ(r.id, -1);
    // "kept" comes from the first release; "dropped" was only in the slot's copy and went with it.
    EXPECT_EQ(adGetData(stored(10), 1), "kept");
    EXPECT_FALSE(neIsRecordEditedHere(10)) << "the edit ends, though nothing was written";
    EXPECT_EQ(neRecordLockUser(10), -1);
}

TEST_F(EditedRecordsTest, FreedSlotsAreReusedAndTheTableGrows) {
    std::vector<RecordRec> recs(10);
    for (int32_t i = 0; i < 2; ++i) {
        recs[static_cast<size_t>(i)].id = 100 + i;
        suRegisterEditedRecord(recs[static_cast<size_t>(i)], nullptr);
    }
    suReleaseEditedRecord(recs[0], false, true);
    RecordRec again;
    again.id = 200;
    suRegisterEditedRecord(again, nullptr);
    // Ids 100 and 101 took slots 0 and 1; id 200 fills the gap at 0, so count is 2 and not 3.
    EXPECT_EQ(again.editSlot, 0);
    EXPECT_EQ(EditedRecords.count, 2);

    // Registrations up to count 8 fit the 11 slots; the ninth grows them to 29.
    for (int32_t i = 2; i < 8; ++i) {
        recs[static_cast<size_t>(i)].id = 100 + i;
        // The value is stored before registering, so that the slot's copy has something to lose
        // when the table grows.
        adStoreData(recs[static_cast<size_t>(i)], 1, "v" + std::to_string(i), -1);
        suRegisterEditedRecord(recs[static_cast<size_t>(i)], nullptr);
    }
    EXPECT_EQ(EditedRecords.count, 8);
    EXPECT_EQ(EditedRecords.entries.size(), 11u);
    recs[8].id = 108;
    suRegisterEditedRecord(recs[8], nullptr);
    EXPECT_EQ(recs[8].editSlot, 8);
    EXPECT_EQ(EditedRecords.entries.size(), 29u);
    // Growing must keep contents and indexes, because handles given out earlier still carry their
    // old slot number.
    EXPECT_EQ(adGetData(recs[5], 1), "v5");

    suClearEditedRecords();
    EXPECT_EQ(EditedRecords.count, 0);
    EXPECT_EQ(EditedRecords.entries.size(), 11u);
}

TEST_F(EditedRecordsTest, WhichRecordsRegisterAndTheirHost) {
    struct Row { int32_t id; bool registered; };
    const Row rows[] = {{0, false}, {-5, false}, {-1, false}, {-88, true}, {7, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        RecordRec r;
        r.id = row.id;
        suRegisterEditedRecord(r, nullptr);
        EXPECT_EQ(r.editSlot != -1, row.registered);
        // One release serves both kinds of row: for a handle that got no slot it must leave
        // editSlot at -1.
        suReleaseEditedRecord(r, false, true);
        EXPECT_EQ(r.editSlot, -1);
    }

    // The splash window is no live host.
    auto* splash = reinterpret_cast<HostForm*>(0x10);
    auto* window = reinterpret_cast<HostForm*>(0x20);
    editedRecordsHooks().isSplashWindow = [&](const HostForm* h) { return h == splash; };
    RecordRec a, b;
    a.id = 70;
    b.id = 71;
    suRegisterEditedRecord(a, splash);
    suRegisterEditedRecord(b, window);
    // liveHost, like inUse, holds -1 for yes and 0 for no.
    EXPECT_EQ(slot(a.editSlot).liveHost, 0);
    EXPECT_EQ(slot(b.editSlot).liveHost, -1);
    EXPECT_EQ(slot(b.editSlot).host, window);
    // Nor is a registration without a window (a new grid row).
    RecordRec c;
    c.id = 72;
    suRegisterEditedRecord(c, nullptr);
    EXPECT_EQ(slot(c.editSlot).liveHost, 0);
}

TEST_F(EditedRecordsTest, LoaderHandsOutHandlesOfTheSlot) {
    RecordRec win = stored(10);
    suRegisterEditedRecord(win, nullptr);
    adSetData(win, 1, "editing");
    RecordRec viaLoader;
    neLoadAdRec(10, viaLoader, false, false);
    EXPECT_EQ(viaLoader.editSlot, win.editSlot);
    // The loader got only the id, yet the unsaved text shows; a read from the store would give
    // "old".
    EXPECT_EQ(adGetData(viaLoader, 1), "editing");
}

}  // namespace
}  // namespace kzmtest
