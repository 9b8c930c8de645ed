// The purge of values of removed fields on small databases built in code:
// removed values and their stored files go, system fields and unchanged
// records stay (their bytes included), a stop after one record, records of
// an unknown form and records that do not load are left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dbadmin/dbpurge.h"
#include "maint_fixture.h"

namespace {

using kzmtest::Bytes;
using kzmtest::MaintDb;
using kzmtest::maintFileValue;

class DbPurge : public MaintDb {
protected:
    // Folder 3 lists 5 and 6 and subfolder 4; folder 4 lists 7. Records 5
    // and 7 hold values of element 3, which form 1 no longer has; record 5
    // also a stored file (element 9) under removed element 4.
    void buildTree() {
        folder({3, -2, {4}, {5, 6}});
        folder({4, 3, {}, {7}});
        writeEl(9, Bytes().i4(kTypeFileRaw).str("payload").b);
        record(5, 3, 1, {{-10, "filen=0"}, {-5, "sys"}, {1, "keep"}, {2, "too"}, {3, "gone"}, {4, maintFileValue(9)}});
        record(6, 3, 1, {{-5, "sys"}, {1, "a"}, {2, "b"}});
        record(7, 4, 1, {{1, "c"}, {3, "gone"}});
    }
    // The record's field ids above the writer's change stamps.
    std::vector<int32_t> fieldIds(int32_t id) {
        const RecordRec r = stored(id);
        std::vector<int32_t> ids;
        for (int i = 0; i < r.fieldCount; ++i)
            if (r.fieldIds[static_cast<size_t>(i)] > -100) ids.push_back(r.fieldIds[static_cast<size_t>(i)]);
        return ids;
    }
};

TEST_F(DbPurge, RemovesValuesOfRemovedFieldsWithTheirFiles) {
    buildTree();
    const std::string unchanged = readEl(6);
    kzmtest::FakeProgress progress;
    kzmtest::FakeDbLog log;
    int asked = 0;
    EXPECT_TRUE(dpPurgeRemovedFields([&asked] {
        ++asked;
        return false;
    }));
    EXPECT_EQ(asked, 3);   // once after each record
    EXPECT_EQ(fieldIds(5), (std::vector<int32_t>{-10, -5, 1, 2}));
    EXPECT_EQ(adGetData(stored(5), 1), "keep");
    EXPECT_EQ(adGetData(stored(5), -10), "filen=0");
    EXPECT_FALSE(exists(9)) << "the removed field's stored file stays";
    EXPECT_EQ(readEl(6), unchanged) << "a record with nothing to remove was written";
    EXPECT_EQ(fieldIds(7), (std::vector<int32_t>{1}));
    // The panel follows the position among the ids with the count; it is
    // closed at the end.
    ASSERT_GE(progress.calls().size(), 4u);
    for (size_t i = 0; i + 1 < progress.calls().size(); ++i) {
        EXPECT_LT(progress.calls()[i].percent, 100);
        EXPECT_EQ(progress.calls()[i].text.rfind("Checking Records...", 0), 0u);
    }
    EXPECT_NE(progress.calls()[2].text.find("3"), std::string::npos);
    EXPECT_EQ(progress.calls().back().percent, 200);
}

// Given a progress, the purge tells its share through it, never back: the
// read of the file first, then the records; the panel only closes.
TEST_F(DbPurge, TellsItsShareThroughTheReadThenTheRecords) {
    buildTree();
    kzmtest::FakeProgress panel;
    std::vector<int32_t> shares;
    EXPECT_TRUE(dpPurgeRemovedFields({}, [&shares](int32_t percent) { shares.push_back(percent); }));
    EXPECT_EQ(fieldIds(7), (std::vector<int32_t>{1}));
    ASSERT_FALSE(shares.empty());
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_TRUE(std::any_of(shares.begin(), shares.end(), [](int32_t p) { return p > 0 && p < kPurgeReadShare; }))
        << "nothing told while the file was read";
    EXPECT_TRUE(std::any_of(shares.begin(), shares.end(), [](int32_t p) { return p > kPurgeReadShare; }))
        << "nothing told for the records";
    EXPECT_LT(shares.back(), 100);
    ASSERT_EQ(panel.calls().size(), 1u);
    EXPECT_EQ(panel.calls().back().percent, 200);
}

TEST_F(DbPurge, StopsAfterTheRecordItWasAskedAfter) {
    buildTree();
    kzmtest::FakeProgress progress;
    EXPECT_FALSE(dpPurgeRemovedFields([] { return true; }));
    EXPECT_EQ(fieldIds(5), (std::vector<int32_t>{-10, -5, 1, 2}));
    EXPECT_EQ(fieldIds(7), (std::vector<int32_t>{1, 3})) << "a record after the stop was purged";
    EXPECT_EQ(progress.calls().back().percent, 200);
}

// The records that need the purge are found in one read of the whole file:
// a removed value in a record whose element grew into several parts, in the
// last field or the first, in a record listed in two folders, is found as
// in a short one; the records around them keep their bytes.
TEST_F(DbPurge, FindsRemovedValuesWhereverTheRecordLies) {
    folder({3, -2, {4}, {5, 6, 8}});
    folder({4, 3, {}, {8, 10}});
    record(5, 3, 1, {{1, "short"}});
    record(6, 3, 1, {{1, "a"}, {2, "b"}});
    record(8, 3, 1, {{3, "first"}, {1, "x"}});
    record(10, 4, 1, {{1, std::string(3000, 'y')}});
    // Record 5 grows after record 6 was written behind it: a chain of parts.
    record(5, 3, 1, {{1, std::string(5000, 'k')}, {2, std::string(2000, 'm')}, {3, "gone"}});
    const std::string six = readEl(6);
    const std::string ten = readEl(10);
    kzmtest::FakeProgress progress;
    EXPECT_TRUE(dpPurgeRemovedFields({}));
    EXPECT_EQ(fieldIds(5), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(adGetData(stored(5), 1), std::string(5000, 'k'));
    EXPECT_EQ(fieldIds(8), (std::vector<int32_t>{1}));
    EXPECT_EQ(readEl(6), six);
    EXPECT_EQ(readEl(10), ten);
}

TEST_F(DbPurge, LeavesRecordsOfUnknownFormsAndUnreadableRecordsAlone) {
    folder({3, -2, {}, {5, 6, 7}});
    record(5, 3, 77, {{1, "a"}, {3, "b"}});
    brokenRecord(6);
    record(7, 3, 2, {{3, "gone"}});
    const std::string unknown = readEl(5);
    const std::string broken = readEl(6);
    kzmtest::FakeProgress progress;
    EXPECT_TRUE(dpPurgeRemovedFields({}));
    EXPECT_EQ(readEl(5), unknown);
    EXPECT_EQ(readEl(6), broken);
    EXPECT_TRUE(fieldIds(7).empty());
}

}  // namespace
