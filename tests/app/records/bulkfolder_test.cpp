// A bulk run's records filed into one folder: the folder lists each
// commit's records when that commit is made, the views hear once per
// commit, the folder's limit and a stop request end the run with the
// committed records kept, a refiling run (no form) takes records it did
// not make, and the records made take the form's starting values.
#include "records/bulkfolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_fixture.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recadd.h"

namespace kzmtest {
namespace {

// Folder 15 "Target" under the main folder; the user is an administrator.
class BulkFolderTest : public AccessDbTest {
protected:
    static constexpr int32_t kTarget = 15;
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {kHidden, kTarget}, {10, 11, 12, 13, 14});
        becomeUser(2);
    }
    // The list of folder id as the store holds it.
    static std::vector<int32_t> storedList(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        f.recordIds.resize(static_cast<size_t>(std::max(f.recordCount, 0)));
        return f.recordIds;
    }
    // Writes n records named "r0", "r1", ... through run; their ids.
    static std::vector<int32_t> fill(BulkFolderFill& run, int n) {
        std::vector<int32_t> ids;
        for (int i = 0; i < n; ++i) {
            RecordRec r = run.make();
            if (r.id <= 0) break;
            adSetData(r, 1, "r" + std::to_string(i), 0, -1);
            ids.push_back(r.id);
            if (!run.write(r)) break;
        }
        return ids;
    }
};

TEST_F(BulkFolderTest, EachCommitListsItsOwnRecords) {
    putFolderWithProps(kTarget, kMain, "Target", "", {}, {});
    std::vector<std::vector<int32_t>> listedAtCommit;
    std::vector<int> committed;
    std::vector<int32_t> ids;
    {
        BulkFolderFill run(kTarget, kPerson, CurrentUserIndex, BulkWrite::Limits{3, 3600000});
        ASSERT_TRUE(run.ready());
        run.afterCommit = [&](int n) {
            committed.push_back(n);
            listedAtCommit.push_back(storedList(kTarget));
        };
        ids = fill(run, 7);
        run.commit();
        EXPECT_EQ(run.written(), 7);
        EXPECT_EQ(run.lastId(), ids.back());
    }
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(committed, (std::vector<int>{3, 6, 7}));
    ASSERT_EQ(listedAtCommit.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        const size_t n = static_cast<size_t>(committed[c]);
        EXPECT_EQ(listedAtCommit[c], std::vector<int32_t>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(n)));
    }
    forgetCaches();
    for (size_t i = 0; i < ids.size(); ++i) {
        const RecordRec r = load(ids[i]);
        EXPECT_EQ(adGetData(r, 1), "r" + std::to_string(i));
        EXPECT_EQ(adRecordFolderId(r), kTarget);
        EXPECT_EQ(r.formId, kPerson);
        // The initial values of a new record came with it.
        EXPECT_FALSE(adGetData(r, -250).empty());
    }
    // The views heard once per commit, not once per record.
    int folderCalls = 0;
    for (const std::string& call : views_.calls) folderCalls += call.rfind("folder", 0) == 0 ? 1 : 0;
    EXPECT_EQ(folderCalls, 3);
}

// The run's records start as a new record of the form starts: the
// defaults, a combo's first entry, a date field's today, the owner and the
// stamps, and each its own next number.
TEST_F(BulkFolderTest, EachMadeRecordTakesTheFormsStartingValues) {
    putFolderWithProps(kTarget, kMain, "Target", "", {}, {});
    const int32_t index = addForm(3, "Kinds",
                                  {makeElement(1, ekCombo, "Pick", {{"combo_type", "0"}, {"liststr", "a\r\nb"}}),
                                   makeElement(2, ekText, "Day", {{"ttype", "3"}, {"initdatetime", "1"}}),
                                   makeElement(3, ekLink, "No", {{"doing", "5"}}),
                                   makeElement(4, ekText, "Plain", {{"ttype", "0"}})});
    FormRec& form = FormsTable[static_cast<size_t>(index)];
    form.defaultCount = 1;
    form.defaultIds = {4};
    form.defaultTexts = {"d"};
    RecordRec single;
    adInitNewRecord(single, 3, "", CurrentUserIndex);
    ASSERT_EQ(adGetData(single, 3), "1");
    std::vector<int32_t> ids;
    {
        BulkFolderFill run(kTarget, 3, CurrentUserIndex);
        ASSERT_TRUE(run.ready());
        for (int i = 0; i < 3; ++i) {
            RecordRec r = run.make();
            ASSERT_GT(r.id, 0);
            ids.push_back(r.id);
            ASSERT_TRUE(run.write(r));
        }
    }
    ASSERT_EQ(storedList(kTarget), ids);
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordRec r = load(ids[i]);
        EXPECT_EQ(r.formId, 3);
        EXPECT_EQ(adGetData(r, 3), std::to_string(i + 2));
        for (int32_t field : {1, 2, 4, -200, -251})
            EXPECT_EQ(adGetData(r, field), adGetData(single, field)) << field;
        EXPECT_FALSE(adGetData(r, -250).empty());
    }
}

TEST_F(BulkFolderTest, LimitOrStopEndsTheRunAndKeepsTheCommittedRecords) {
    struct Case {
        const char* name;
        std::string props;
        bool stopAtFirstCommit;
        size_t made;       // records made before the run ended
        size_t listed;     // records the folder lists at the end
    } const cases[] = {
        {"folder limit of 4", propsText({{"max_rec_limit", "1"}, {"max_rec_limit_n", "4"}, {"max_rec_limit_text", "full"}}),
         false, 4, 4},
        {"stop asked at the first commit", "", true, 3, 3},
        {"no limit", "", false, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFolderWithProps(kTarget, kMain, "Target", c.props, {}, {});
        forgetCaches();
        std::vector<int32_t> ids;
        {
            BulkFolderFill run(kTarget, kPerson, CurrentUserIndex, BulkWrite::Limits{3, 3600000});
            ASSERT_TRUE(run.ready());
            run.stopRequested = [&] { return c.stopAtFirstCommit; };
            ids = fill(run, 7);
            EXPECT_EQ(run.stopped(), c.stopAtFirstCommit);
        }
        EXPECT_EQ(ids.size(), c.made);
        const std::vector<int32_t> listed = storedList(kTarget);
        EXPECT_EQ(listed.size(), c.listed);
        EXPECT_EQ(listed, std::vector<int32_t>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(c.listed)));
    }
}

TEST_F(BulkFolderTest, RefusedFolderWritesNothing) {
    // The main folder takes no records; a folder reserved for another form
    // refuses this one.
    putFolderWithProps(kTarget, kMain, "Target", propsText({{"root_rectype", std::to_string(kItem)}}), {}, {});
    takeMessages();
    for (const int32_t folder : {kMain, kTarget}) {
        SCOPED_TRACE(folder);
        const std::vector<int32_t> before = storedList(folder);
        BulkFolderFill run(folder, kPerson, CurrentUserIndex);
        EXPECT_FALSE(run.ready());
        EXPECT_EQ(run.make().id, 0);
        run.commit();
        EXPECT_EQ(storedList(folder), before);
    }
    EXPECT_EQ(takeMessages().size(), 2u);
}

TEST_F(BulkFolderTest, RefilingRunTakesExistingRecords) {
    putFolderWithProps(kTarget, kMain, "Target", "", {}, {});
    {
        BulkFolderFill run(kTarget, 0, CurrentUserIndex);
        ASSERT_TRUE(run.ready());
        EXPECT_EQ(run.make().id, 0);  // a refiling run makes no records
        for (const int32_t id : {10, 13}) {
            RecordRec r = load(id);
            adSetRecordFolderId(r, kTarget);
            r.changed = -1;
            run.write(r);
        }
    }
    EXPECT_EQ(storedList(kTarget), (std::vector<int32_t>{10, 13}));
    forgetCaches();
    EXPECT_EQ(adRecordFolderId(load(10)), kTarget);
    EXPECT_EQ(adRecordFolderId(load(13)), kTarget);
    EXPECT_EQ(load(13).formId, kItem);
}

}  // namespace
}  // namespace kzmtest
