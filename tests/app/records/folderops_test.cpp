// Moving records, creating, moving, reordering and deleting folders, and
// folder paths on a real database.
#include "records/folderops.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>

#include "access_fixture.h"
#include "records_fixture.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/nethooks.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records/onechange.h"
#include "records/recadd.h"

namespace kzmtest {
namespace {

// Joins the parts with the byte 0x08 between them and none at either end, the form in which
// requests and notices are compared below; an empty list gives an empty string.
std::string fields(std::vector<std::string> parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) s += (i ? "\x08" : "") + parts[i];
    return s;
}

// 3 Main {15, 16, 5}: records 10..14
// 15 A {17, 18, 19, 8, 9}   16 B: record 7   5 Bin (the Recycle Bin): record 6
// 17 C, 18 D, 19 E, 8 F, 9 G (empty, under A)
class FolderOpsTest : public AccessDbTest {
protected:
    // The base fixture comes first, since it supplies the database, the user and the records this
    // layout builds on. B carries the option x=1 so that a folder made from it as a template can
    // be recognised, and record 7 starts with "99" in field -27 so that a move has an old value to
    // replace.
    void SetUp() override {
        AccessDbTest::SetUp();
        putFolderWithProps(kMain, -1, "Main", "", {15, 16, 5}, {10, 11, 12, 13, 14});
        putFolderWithProps(15, kMain, "A", "", {17, 18, 19, 8, 9}, {});
        putFolderWithProps(16, kMain, "B", propsText({{"x", "1"}}), {}, {7});
        putFolderWithProps(5, kMain, "Bin", "", {}, {6});
        const char* names[] = {"C", "D", "E", "F", "G"};
        int i = 0;
        for (int32_t id : {17, 18, 19, 8, 9}) putFolderWithProps(id, 15, names[i++], "", {}, {});
        putRecord(6, kPerson, 5, {{1, "Binned"}});
        putRecord(7, kPerson, 16, {{1, "Seven"}, {-27, "99"}});
        Head.recycleBinId = 5;
        // The folders above were written past the operations under test, so cached copies of them
        // must go before the first read.
        forgetCaches();
        // Keeps the text of DONE notices only and drops the first argument. The hook holds a
        // pointer to this fixture, so TearDown has to take it out again.
        netHooks().netToOther = [this](int32_t, const std::string& cmd, const std::string& text) {
            if (cmd == "DONE") notices_.push_back(text);
        };
        becomeUser(2);
    }
    void TearDown() override {
        // The hooks go before the base class is torn down: they capture the fixture, and one test
        // installs hooks that refer to its own local variables.
        netHooksReset();
        AccessDbTest::TearDown();
    }
    // Drops the caches before loading, so the tests compare what was stored and not a cached copy.
    // A test that looks at the cache itself must not call this, or records() and subfolders()
    // which use it, between the change and its check.
    static FolderRec folder(int32_t id) {
        forgetCaches();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    // The list is cut at recordCount, because the count and not the size of recordIds says how
    // many entries are valid.
    static std::vector<int32_t> records(int32_t id) {
        const FolderRec f = folder(id);
        return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
    }
    static std::vector<int32_t> subfolders(int32_t id) {
        const FolderRec f = folder(id);
        return {f.subfolderIds.begin(), f.subfolderIds.begin() + f.subfolderCount};
    }
    // Grows over the whole test in the order of sending; a test that wants the notices of one step
    // clears it first.
    std::vector<std::string> notices_;
};

// With a source of -1 each record's own folder is looked up, and neighbours from the same folder
// form one run: 13 and 10 leave Main together, then 7 leaves B. The target takes the records in
// the order asked for, while the source keeps the order of those that stay.
TEST_F(FolderOpsTest, MoveRecordsInRunsOfOneFolder) {
    int32_t source = -1;
    EXPECT_EQ(adMoveRecords({13, 10, 7}, 15, -1, source), -1);
    EXPECT_EQ(source, 16) << "the last run's source";
    EXPECT_EQ(records(15), (std::vector<int32_t>{13, 10, 7}));
    EXPECT_EQ(records(kMain), (std::vector<int32_t>{11, 12, 14}));
    EXPECT_TRUE(records(16).empty());
    // One notice per run, holding the source, the target and then the ids. Unlike the request a
    // client sends, it carries no count.
    EXPECT_EQ(notices_, (std::vector<std::string>{fields({"move_recs", "3", "15", "13", "10"}),
                                                 fields({"move_recs", "16", "15", "7"})}));
    forgetCaches();
    const RecordRec seven = load(7);
    EXPECT_EQ(adRecordFolderId(seven), 15);
    // Field -27 receives the folder the record came from: "99" gives way to "16" for record 7, and
    // record 10 gets "3".
    EXPECT_EQ(adGetData(seven, -27), "16") << "replaced";
    EXPECT_EQ(adGetData(load(10), -27), "3");
}

TEST_F(FolderOpsTest, MoveRecordsRefusals) {
    // The source is an in and out argument, so it is set again before each call rather than left
    // as the last one may have changed it.
    int32_t source = kMain;
    EXPECT_EQ(adMoveRecords({10}, kMain, -1, source), 0) << "onto its own folder";
    source = kMain;
    // A named source has to hold every record of the request. 10 is in Main but 7 is in B, so
    // neither of them moves.
    EXPECT_EQ(adMoveRecords({10, 7}, 15, -1, source), 0) << "7 is not in the source";
    // C now takes one record type only, and the persons offered to it are refused with a message.
    putFolderWithProps(17, 15, "C", propsText({{"root_rectype", "2"}}), {}, {});
    forgetCaches();
    source = -1;
    EXPECT_EQ(adMoveRecords({13, 10}, 17, -1, source), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"3065/0 title10"});
    becomeUser(0);  // Staff: read only
    // Cleared so that the -1 checked below can only come from the next call.
    AccessRefused = 0;
    source = -1;
    EXPECT_EQ(adMoveRecords({10}, 15, -1, source), 0);
    EXPECT_EQ(AccessRefused, -1);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"2530/1 A"});
    // After four refusals Main still has its five records in order and no notice went out, so a
    // refused request is not carried out in part.
    EXPECT_EQ(records(kMain), (std::vector<int32_t>{10, 11, 12, 13, 14}));
    EXPECT_TRUE(notices_.empty());
}

// A folder whose list was sorted by a column keeps that order when records
// come into it: a record restored from the Recycle Bin, one moved in, a
// clone. B (16) holds Ann (10) and Cy (12) in the order of its sort by
// Name (field 1).
TEST_F(FolderOpsTest, ASortedFolderPlacesArrivingRecordsBySort) {
    struct Case {
        const char* what;
        const char* sortedBy;
        std::vector<int32_t> held, expected;
    };
    const Case cases[] = {
        {"ascending", "1;1", {10, 12}, {10, 6, 12}},
        {"descending", "1;1z", {12, 10}, {12, 6, 10}},
        {"not sorted: last", "", {10, 12}, {10, 12, 6}},
    };
    for (const Case& c : cases) {
        // Each pass builds both folders and record 6 anew, because the pass before moved the
        // record out of the Bin. "Binned" falls between Ann and Cy, so it lands in the middle for
        // either direction; only the folder without a sort puts it last.
        putFolderWithProps(16, kMain, "B", propsText({{"root_sorted_by", c.sortedBy}}), {}, c.held);
        putFolderWithProps(5, kMain, "Bin", "", {}, {6});
        putRecord(6, kPerson, 5, {{1, "Binned"}, {-27, "16"}});
        forgetCaches();
        int32_t source = -1;
        EXPECT_EQ(adMoveRecords({6}, 16, -1, source), -1) << c.what;
        EXPECT_EQ(records(16), c.expected) << c.what;
        EXPECT_EQ(records(5), std::vector<int32_t>{}) << c.what;
    }
}

// Records that arrive in a folder sorted by Name go to their places by a
// search in the sorted rest, without a sort of the whole list: two records
// left out of order at the list's end stay as they are. Equal names stand
// together; a descending sort places by its own direction; without named
// arrivals (or with more than one-by-one placing takes) the whole list sorts.
TEST_F(FolderOpsTest, ArrivalsTakeTheirPlacesWithoutASortOfTheWholeList) {
    std::vector<int32_t> ids;
    std::vector<std::string> names;
    // The elements are created in one batch; the records are written into them afterwards, once
    // their names are known.
    api().ffBatchBegin();
    for (int i = 0; i < 44; ++i) ids.push_back(createEl(Bytes{}.i4(0x60000001).i4(0).b));
    api().ffBatchEnd();
    // k10 .. k49, then k99 and k98 out of order at the end; four arrivals.
    for (int i = 0; i < 40; ++i) names.push_back("k" + std::to_string(10 + i));
    names.insert(names.end(), {"k99", "k98", "k155", "k30"});
    // Ids and names pair up by index: ids[0] is k10, ids[5] is k15, ids[40] and ids[41] are k99
    // and k98, and the last two are the arrivals k155 and the second k30.
    for (size_t i = 0; i < ids.size(); ++i) putRecord(ids[i], kPerson, 16, {{1, names[i]}});
    const int32_t k155 = ids[42], k30twin = ids[43];
    const auto namesOf = [](const std::vector<int32_t>& list) {
        std::vector<std::string> out;
        for (int32_t id : list) out.push_back(adGetData(load(id), 1));
        return out;
    };
    // Stores a new list and sort order for B and drops the caches, so that the next call works on
    // this list and not on the one an earlier step left.
    const auto put = [&](const char* sortedBy, std::vector<int32_t> list) {
        putFolderWithProps(16, kMain, "B", propsText({{"root_sorted_by", sortedBy}}), {}, list);
        forgetCaches();
    };

    std::vector<int32_t> list = ids;
    put("1;1", list);
    // Names compare as text, so k155 goes between k15 and k16, at index 6. That shifts the first
    // k30 from 20 to 21, and its twin follows at 22. The two arrivals push k49 from 39 to 41,
    // which leaves k99 and k98 at 42 and 43, still in the wrong order.
    ASSERT_TRUE(adKeepFolderSorted(16, {k155, k30twin}));
    std::vector<std::string> got = namesOf(records(16));
    ASSERT_EQ(got.size(), 44u);
    EXPECT_EQ(got[5], "k15");
    EXPECT_EQ(got[6], "k155");
    EXPECT_EQ(got[21], "k30");
    EXPECT_EQ(got[22], "k30");
    EXPECT_EQ(got[42], "k99") << "the rest is not sorted again";
    EXPECT_EQ(got[43], "k98");
    EXPECT_FALSE(adKeepFolderSorted(16, {k155})) << "already in its place: nothing written";

    // Descending: k10 .. k49 the other way round, the arrival at its place.
    std::vector<int32_t> down(ids.begin(), ids.begin() + 40);
    std::reverse(down.begin(), down.end());
    down.push_back(k155);
    put("1;1z", down);
    ASSERT_TRUE(adKeepFolderSorted(16, {k155}));
    got = namesOf(records(16));
    EXPECT_EQ(got[33], "k16");
    EXPECT_EQ(got[34], "k155");
    EXPECT_EQ(got[35], "k15");

    // No arrivals named: the whole list sorts, k98 before k99.
    put("1;1", ids);
    ASSERT_TRUE(adKeepFolderSorted(16));
    got = namesOf(records(16));
    EXPECT_EQ(got[42], "k98");
    EXPECT_EQ(got[43], "k99");
}

TEST_F(FolderOpsTest, AShownSortedTargetShowsItsListInTheNewOrder) {
    putFolderWithProps(16, kMain, "B", propsText({{"root_sorted_by", "1;1"}}), {}, {10, 12});
    forgetCaches();
    // RootNow is the folder on show. It is loaded after the new sort order is stored, so the shown
    // copy knows that it is sorted.
    RootNow = folder(16);
    views_.currentRecord = 10;
    views_.calls.clear();
    int32_t source = -1;
    EXPECT_EQ(adMoveRecords({6}, 16, -1, source), -1);
    EXPECT_EQ(records(16), (std::vector<int32_t>{10, 6, 12}));
    // The call names the folder and its new count of three. A row simply added for record 6 would
    // appear as "rows 6" and stand in the wrong place on screen although the stored list is right.
    EXPECT_NE(std::find(views_.calls.begin(), views_.calls.end(), "fill 16 3"), views_.calls.end())
        << "refilled in the sorted order, not a row added at the end";
    EXPECT_EQ(std::find(views_.calls.begin(), views_.calls.end(), "rows 6"), views_.calls.end());
}

TEST_F(FolderOpsTest, ACloneGoesToItsPlaceInASortedFolder) {
    putFolderWithProps(16, kMain, "B", propsText({{"root_sorted_by", "1;1"}}), {}, {10, 12});
    forgetCaches();
    EXPECT_EQ(adCloneRecords({11}, 16, -1, -1), -1);
    const std::vector<int32_t> list = records(16);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], 10);
    // The clone's id is not known beforehand, so it is recognised by the name it took over from
    // record 11; Bob sorts between Ann and Cy.
    EXPECT_EQ(adGetData(load(list[1]), 1), "Bob");
    EXPECT_EQ(list[2], 12);
}

TEST_F(FolderOpsTest, ClientSendsEveryChangeAndChangesNothing) {
    // As a client the operations only hand a request to the hook below, which accepts it without
    // carrying it out. Anything found changed afterwards would therefore have been changed
    // locally.
    netHooks().netMode = [] { return kNetClient; };
    std::vector<std::string> sent;
    netHooks().requestDbAction = [&](const std::string& t) {
        sent.push_back(t);
        return true;
    };
    int32_t source = -1;
    EXPECT_EQ(adMoveRecords({10, 13}, 15, -1, source), -1);
    std::string name = "New";
    // A folder request returns 0 even though it was sent, because there is no new id to give yet;
    // the record move above returns -1, its value for success.
    EXPECT_EQ(adNewFolder(15, -1, 16, name, 0, "<ico>root"), 0);
    EXPECT_EQ(adMoveFolder(16, 17, -1, -1), 0);
    // The record request starts with the number of ids, and the source given as -1 has been
    // resolved to 3 before sending. The folder move passes its -1 on unchanged.
    EXPECT_EQ(sent, (std::vector<std::string>{fields({"move_recs", "2", "3", "15", "10", "13"}),
                                             fields({"new_root", "15", "16", "New"}),
                                             fields({"move_root", "16", "17", "-1"})}));
    EXPECT_EQ(records(kMain).size(), 5u);
    EXPECT_EQ(adRecordFolderId(load(10)), kMain);
    EXPECT_EQ(subfolders(15).size(), 5u);
    EXPECT_EQ(folder(16).parentId, kMain);
    EXPECT_TRUE(notices_.empty());
}

TEST_F(FolderOpsTest, ShownSourceLosesRowsOneByOneOrIsRefilled) {
    RootNow = folder(kMain);
    int32_t source = -1;
    ASSERT_EQ(adMoveRecords({10, 13}, 15, -1, source), -1);
    // The row of the first record is looked up before the rows go, then each row is removed with
    // painting switched off. The counts come last, source before target: Main falls from 5 to 3
    // and A rises to 2.
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"rowOf 10", "painting 0", "remove 10", "remove 13",
                                                      "painting 1", "refresh", "setRoot 3 0", "folder 3 3",
                                                      "folder 15 2"}));
    // 101 records leave by a refill.
    std::vector<int32_t> many;
    api().ffBatchBegin();
    for (int i = 0; i < 101; ++i) many.push_back(createEl(Bytes{}.i4(0x60000001).i4(0).b));
    api().ffBatchEnd();
    for (int32_t id : many) putRecord(id, kPerson, 16, {{1, "n"}});
    // Record 7 stays behind, so the folder is refilled with one record and not left empty, which
    // is the separate case at the end.
    std::vector<int32_t> all = many;
    all.push_back(7);
    putFolderWithProps(16, kMain, "B", "", {}, all);
    forgetCaches();
    RootNow = folder(16);
    views_.calls.clear();
    source = -1;
    ASSERT_EQ(adMoveRecords(many, 15, -1, source), -1);
    // A already holds two records from the first move, so 101 more make 103.
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"rowOf " + std::to_string(many[0]), "fill 16 1", "refresh",
                                                      "setRoot 16 0", "folder 16 1", "folder 15 103"}));
    // The last record leaving reopens the folder; a shown target without
    // a current record is reopened too.
    views_.calls.clear();
    source = -1;
    ASSERT_EQ(adMoveRecords({7}, 15, -1, source), -1);
    EXPECT_EQ(views_.calls.front(), "setRoot 16 0");
}

// The file a move leaves, byte for byte, is the one the move left when it
// read both folders whole and saved them: the records written, then the
// target's longer list, then the source's shorter one, in one change.
TEST_F(FolderOpsTest, MoveLeavesTheFileAsTheWholeFolderSaveDid) {
    std::vector<int32_t> many;
    api().ffBatchBegin();
    for (int i = 0; i < 3000; ++i) many.push_back(createEl(Bytes{}.i4(0x60000001).i4(0).b));
    for (int32_t id : many) putRecord(id, kPerson, 16, {{1, "n"}});
    putFolderWithProps(16, kMain, "B", "", {}, many);   // a list over several pages
    api().ffBatchEnd();
    struct Move {
        std::vector<int32_t> ids;
        int32_t from, to;
    };
    // The moves take the first, a middle and the last entry, then several out of list order, then
    // some of them back, and at last one from a short list. They run in sequence on the same file,
    // so each one starts from the lists the one before it left.
    const std::vector<Move> moves = {{{many.front()}, 16, 15},
                                     {{many[1500]}, 16, 15},
                                     {{many.back()}, 16, 15},
                                     {{many[10], many[2000], many[5]}, 16, 15},
                                     {{many[1500]}, 15, 16},
                                     {{many.front(), many.back()}, 15, 16},
                                     {{12}, kMain, 16}};
    // Caches filled from one file must not answer for another, so they are dropped with each
    // change of file. The lambda returns nothing because a gtest ASSERT needs a void function.
    const auto reopen = [this](const std::string& path) {
        api().ffClose();
        forgetCaches();
        int32_t w2 = 0, w3 = 0, mode = 0;
        api().ffOpen(path.c_str(), &w2, &w3, &mode);
        ASSERT_EQ(mode, 1);
    };
    // EXPECT and not ASSERT, since this lambda returns a value.
    const auto bytesOf = [](const std::string& path) {
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // QFile::copy does not write over an existing file, so the old target is removed first.
    const auto copy = [](const std::string& from, const std::string& to) {
        QFile::remove(QString::fromStdString(to));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to)));
    };
    const std::string original = path_ + ".original", reference = path_ + ".reference";
    // The database is closed before the file is copied, so that the copy is taken from a finished
    // file.
    api().ffClose();
    copy(path_, original);

    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "the source shown" : "no folder shown");
        // Both files start from the same original in each pass; otherwise the second pass would
        // begin with the lists the first one left.
        copy(original, path_);
        copy(original, reference);
        // The records as each move wrote them (they carry the time of the
        // change): the reference writes the same bytes.
        std::vector<std::vector<std::string>> written;
        reopen(path_);
        for (const Move& m : moves) {
            // The shown folder is loaded anew for every move, as its list changes from one to the
            // next; an empty FolderRec stands for no folder on show.
            RootNow = shown ? folder(m.from) : FolderRec{};
            int32_t source = m.from;
            ASSERT_EQ(adMoveRecords(m.ids, m.to, -1, source), -1);
            // The records are read back right after their own move. many[1500] moves twice, and
            // after the second time its first version could no longer be read.
            written.emplace_back();
            for (int32_t id : m.ids) written.back().push_back(readEl(id));
        }
        reopen(reference);
        for (size_t k = 0; k < moves.size(); ++k) {
            const Move& m = moves[k];
            RootNow = shown ? folder(m.from) : FolderRec{};
            // Lives for one pass of the loop, so the records, the target and the source of a
            // single move are stored as one change and the next move begins another.
            OneStoreChange change;
            for (size_t i = 0; i < m.ids.size(); ++i) writeEl(m.ids[i], written[k][i]);
            FolderRec target, source;
            neLoadFolderRaw(m.to, target);
            neLoadFolderRaw(m.from, source);
            adFolderAppendRecords(target, m.ids);
            neSaveFolder(m.to, target, false);
            std::vector<int16_t> flags;
            int16_t current = 0;
            // The flags run parallel to the source's list and mark the entries that
            // adFolderRemoveFlagged then takes out, so both calls must see the same unchanged
            // list.
            ASSERT_EQ(adFolderFlagRecords(source, m.ids, flags, current), -1);
            adFolderRemoveFlagged(source, flags);
            neSaveFolder(m.from, source, false);
        }
        api().ffClose();
        const QByteArray moved = bytesOf(path_), saved = bytesOf(reference);
        // 3000 ids of four bytes each have to fit in the file, so two empty or cut files cannot
        // pass as equal.
        EXPECT_GT(moved.size(), 3000 * 4);
        // Finds the first differing byte for the failure message; if one file is merely longer,
        // this is the length of the shorter.
        qsizetype at = 0;
        while (at < std::min(moved.size(), saved.size()) && moved[at] == saved[at]) ++at;
        EXPECT_TRUE(moved == saved) << "the files differ from byte " << at << " (sizes " << moved.size() << ", "
                                    << saved.size() << ")";
        reopen(path_);
        // A received six records and gave back many[1500], the first and the last, which leaves
        // these three in order of arrival. B went from 3000 to 2994, got three back and then
        // record 12: 2998.
        EXPECT_EQ(records(15), (std::vector<int32_t>{many[10], many[2000], many[5]}));
        EXPECT_EQ(records(16).size(), 2998u);
        api().ffClose();
    }
    // The loop leaves the database closed; it is opened again so that the fixture ends with an
    // open one, as it began.
    reopen(path_);
}

TEST_F(FolderOpsTest, MovedRecordsLeaveTheShownFolderAndItsCachedCopyAlike) {
    RootNow = folder(kMain);
    FolderRec cachedFirst;
    neLoadFolderRaw(kMain, cachedFirst);   // the cache holds it too
    // Remembers where the shown list lies in memory. The same address after three moves shows that
    // the entries were taken out in place.
    const int32_t* shownIds = RootNow.recordIds.data();
    for (const int32_t id : {12, 10, 14}) {   // middle, first, last
        int32_t source = kMain;
        ASSERT_EQ(adMoveRecords({id}, 15, -1, source), -1);
    }
    EXPECT_EQ(std::vector<int32_t>(RootNow.recordIds.begin(), RootNow.recordIds.begin() + RootNow.recordCount),
              (std::vector<int32_t>{11, 13}));
    EXPECT_EQ(RootNow.recordIds.data(), shownIds) << "the shown list was copied";
    // The shown folder is set aside and RootNow emptied, so that the next load cannot be answered
    // from it. The cached copy is compared before records() is called, because that drops the
    // caches and then checks the stored list.
    const FolderRec shown = RootNow;
    RootNow = FolderRec{};
    FolderRec cached;
    neLoadFolderRaw(kMain, cached);
    EXPECT_TRUE(neFoldersEqual(cached, shown));
    EXPECT_EQ(records(kMain), (std::vector<int32_t>{11, 13}));
    EXPECT_EQ(records(15), (std::vector<int32_t>{12, 10, 14}));
    // The views heard of both folders with their new counts.
    EXPECT_EQ(views_.calls.back(), "folder 15 3");
    EXPECT_EQ(views_.calls[views_.calls.size() - 2], "folder 3 2");
}

TEST_F(FolderOpsTest, NewFolders) {
    std::string name = "N-N-M";
    // The name is passed by reference, and the call writes the name it really used back into it.
    const int32_t id = adNewFolder(15, -1, 16, name, 0, "<ico>x");
    ASSERT_GT(id, 20);
    EXPECT_EQ(name, "12/0 [*]");
    const FolderRec made = folder(id);
    EXPECT_EQ(made.name, "12/0 [*]");
    EXPECT_EQ(made.parentId, 15);
    EXPECT_EQ(ParGet(made.props, "x"), "1") << "the template's options";
    EXPECT_EQ(ParGet(made.props, "!o"), "102");
    EXPECT_EQ(subfolders(15).back(), id);
    EXPECT_EQ(notices_, std::vector<std::string>{fields({"new_root", std::to_string(id)})});
    const std::string sid = std::to_string(id);
    // The new folder gets its tree node first and is then opened; only after that is the parent's
    // count reported, still 0 because folders do not count as records.
    EXPECT_EQ(views_.calls, (std::vector<std::string>{"node " + sid, "setRoot " + sid + " 0", "folder 15 0"}));

    becomeUser(0);
    AccessRefused = 0;
    name = "No";
    // Here -1 means refused, whereas for the moves it means done; AccessRefused tells why.
    EXPECT_EQ(adNewFolder(15, -1, 0, name, -1, "<ico>root"), -1);
    EXPECT_EQ(AccessRefused, -1);
    becomeUser(2);

    FakeInputBox input;
    input.answer("Asked");
    RootNow = folder(16);
    // There is no folder 999, so the new one goes beside the shown folder B, under Main.
    EXPECT_EQ(adPromptNewFolder(999, -1), -1);
    // Under the shown folder's parent, above the Recycle Bin that is last
    // there.
    const std::vector<int32_t> top = subfolders(kMain);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(folder(top[2]).name, "Asked") << "under the shown folder's parent";
    EXPECT_EQ(top[3], 5) << "the Recycle Bin is no longer last";
    EXPECT_EQ((std::vector<int32_t>{top[0], top[1]}), (std::vector<int32_t>{15, 16}));
    EXPECT_EQ(input.asked().at(0).prompt, "495/0 [*]");
    EXPECT_EQ(input.asked().at(0).defaultText, "2630/0 [*]");
    input.cancel();
    EXPECT_EQ(adPromptNewFolder(15, -1), 0);
    // After a cancel the only trace is a status call, and the result is 0.
    EXPECT_EQ(views_.calls.back(), "status 4");
}

// A folder made under another lists its records with its parent's sheet;
// one under the main folder keeps the default, and a template's sheet wins.
TEST_F(FolderOpsTest, ANewSubfolderListsWithItsParentsSheet) {
    FolderRec parent = folder(15);
    parent.tableSheetId = 1234;
    neSaveFolder(15, parent, false);
    FolderRec model = folder(16);
    model.tableSheetId = -2;
    neSaveFolder(16, model, false);
    std::string name = "Under A";
    // Template 0 means none, so the sheet can only come from the parent.
    const int32_t under = adNewFolder(15, -1, 0, name, 0, "<ico>root");
    ASSERT_GT(under, 0);
    EXPECT_EQ(folder(under).tableSheetId, 1234) << "the subfolder lists with another sheet than its parent";
    name = "Top";
    const int32_t top = adNewFolder(kMain, -1, 0, name, 0, "<ico>root");
    ASSERT_GT(top, 0);
    // Only a positive number would be a sheet taken over, so 0 and below both pass as the default.
    EXPECT_LE(folder(top).tableSheetId, 0) << "a folder under the main folder took a sheet";
    model.tableSheetId = 777;
    neSaveFolder(16, model, false);
    name = "From B";
    // Parent and template both have a sheet now, 1234 and 777, so the result shows which one goes
    // first.
    const int32_t fromTemplate = adNewFolder(15, -1, 16, name, 0, "<ico>root");
    ASSERT_GT(fromTemplate, 0);
    EXPECT_EQ(folder(fromTemplate).tableSheetId, 777) << "the template's sheet did not win";
}

TEST_F(FolderOpsTest, ANewFolderWithoutANameIsRefusedAndAskedAgain) {
    // The answers given in turn ("" cleared, blanks, a cancel), the refusals
    // shown, and the folder made under the shown folder's parent.
    struct Case {
        const char* why;
        std::vector<const char*> answers;  // nullptr: cancelled
        size_t refusals;
        const char* made;                  // nullptr: none
    };
    const Case cases[] = {
        {"cleared, then cancelled", {"", nullptr}, 1, nullptr},
        {"blanks twice, then a name", {"  ", " ", "Named"}, 2, "Named"},
        {"a name with blanks around is kept as typed", {" Kept "}, 0, " Kept "},
        {"cancelled at once", {nullptr}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        RootNow = folder(16);
        const std::vector<int32_t> before = subfolders(kMain);
        FakeInputBox input;
        FakeMessageBox box;
        // The answers are queued in the order in which they will be asked for, with a null pointer
        // queued as a cancel.
        for (const char* a : c.answers) {
            if (a) input.answer(a);
            else input.cancel();
        }
        // Every refusal needs its own message box answer, for a blank name is reported before the
        // question is put again.
        for (size_t k = 0; k < c.refusals; ++k) box.expect(txtGet(kFolderNameMissingText, 0), vbOK);
        EXPECT_EQ(adPromptNewFolder(999, -1), c.made ? -1 : 0);
        input.verifyAllConsumed();
        box.verifyAllConsumed();
        EXPECT_EQ(box.messages().size(), c.refusals);
        for (const auto& m : box.messages()) EXPECT_EQ(m.buttons, vbExclamation);
        // One question per answer: blanks twice and then a name make three questions and two
        // refusals.
        EXPECT_EQ(input.asked().size(), c.answers.size());
        const std::vector<int32_t> after = subfolders(kMain);
        ASSERT_EQ(after.size(), before.size() + (c.made ? 1 : 0));
        // The new folder goes above the Recycle Bin, which stays last.
        if (c.made) EXPECT_EQ(folder(after[after.size() - 2]).name, c.made);
        EXPECT_EQ(after.back(), 5);
    }
}

TEST_F(FolderOpsTest, MoveFolderOrderAndParent) {
    // The position counts in the list as it was before the move. 19 stands at 2 and 5 is past the
    // end; once it is taken out, the end is index 4.
    EXPECT_EQ(adMoveFolder(19, 15, 5, -1), -1);
    EXPECT_EQ(subfolders(15), (std::vector<int32_t>{17, 18, 8, 9, 19})) << "2 -> 5 ends at index 4";
    EXPECT_EQ(adMoveFolder(9, 15, 1, -1), -1);
    EXPECT_EQ(subfolders(15), (std::vector<int32_t>{17, 9, 18, 8, 19}));
    // 17 stands at 0, and position 1 is the gap right behind it, so the order stays, yet the call
    // still reports success.
    EXPECT_EQ(adMoveFolder(17, 15, 1, -1), -1);
    EXPECT_EQ(subfolders(15), (std::vector<int32_t>{17, 9, 18, 8, 19})) << "just before itself: no change";
    notices_.clear();

    // A new parent with its own rights: the cached level of the moved
    // folder is dropped.
    putFolderWithProps(17, 15, "C", propsText({{"!c", "1"}, {"!g8", "1"}}), {}, {});
    forgetCaches();
    // Asked before the move so that a level under the old parent has been worked out: 2 below
    // Main, and 1 once the folder stands below C with its own rights.
    EXPECT_EQ(adFolderAccessCached(16, 3, 0), 2);
    EXPECT_EQ(adMoveFolder(16, 17, -1, -1), -1);
    EXPECT_EQ(folder(16).parentId, 17);
    EXPECT_EQ(subfolders(17), std::vector<int32_t>{16});
    EXPECT_EQ(subfolders(kMain), (std::vector<int32_t>{15, 5}));
    EXPECT_EQ(adFolderAccessCached(16, 3, 0), 1);
    // The notice ends with the old parent, 3, which can no longer be read from the folder after
    // the move.
    EXPECT_EQ(notices_, std::vector<std::string>{fields({"move_root", "16", "17", "3"})});
    EXPECT_EQ(adFolderPath(16, 0), "A\\C\\B\\");
}

TEST_F(FolderOpsTest, MoveFolderRefusals) {
    EXPECT_EQ(adMoveFolder(15, 15, -1, -1), 0);
    EXPECT_TRUE(takeMessages().empty()) << "onto itself: silently";
    // 17 lies below 15, so this move would close a circle in the tree.
    EXPECT_EQ(adMoveFolder(15, 17, -1, -1), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"610/0 [*]"}) << "below itself";
    EXPECT_EQ(adMoveFolder(kMain, 15, -1, -1), 0);
    EXPECT_EQ(adMoveFolder(5, 15, -1, -1), 0);
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"610/0 [*]", "610/0 [*]"}));
    // The Bin may not change its parent, but a new position under the same one is allowed.
    EXPECT_EQ(adMoveFolder(5, kMain, 0, -1), -1) << "the Recycle Bin may be reordered";
    EXPECT_EQ(subfolders(kMain), (std::vector<int32_t>{5, 15, 16}));
    views_.calls.clear();
    // B is already under Main and no position is given, so there is nothing to move; the view only
    // selects its node again.
    EXPECT_EQ(adMoveFolder(16, kMain, -1, -1), 0);
    EXPECT_EQ(views_.calls, std::vector<std::string>{"selectNode"});
    becomeUser(0);
    AccessRefused = 0;
    EXPECT_EQ(adMoveFolder(16, 15, -1, -1), 0);
    EXPECT_EQ(AccessRefused, -1);
    EXPECT_EQ(folder(16).parentId, kMain);
}

TEST_F(FolderOpsTest, PathsAndAncestry) {
    // A folder that is its own parent: the walk upwards has to stop at it and not go round for
    // ever.
    putFolderWithProps(4, 4, "Self", "", {}, {});
    forgetCaches();
    struct Case {
        int32_t folder;
        int16_t noCheck;
        std::string path;
    } paths[] = {{17, 0, "A\\C\\"}, {15, 0, "A\\"}, {kMain, 0, "Root"}, {999, 0, ""}, {4, 0, "Self\\"}};
    // Main's name is left out of the paths below it and appears only when Main itself is asked
    // for, then without a closing backslash. An unknown folder gives an empty path.
    for (const Case& c : paths) EXPECT_EQ(adFolderPath(c.folder, c.noCheck), c.path) << c.folder;
    // What windows show: the same names joined by " / ", no "\\".
    const std::pair<int32_t, std::string> shown[] = {{17, "A / C"}, {15, "A"}, {kMain, "Root"}, {999, ""}, {4, "Self"}};
    for (const auto& [id, path] : shown) EXPECT_EQ(adShownFolderPath(id), path) << id;
    struct Within {
        int32_t folder, ancestor;
        int16_t result;
    } within[] = {{17, 15, -1}, {17, 17, -1}, {17, kMain, 0}, {kMain, kMain, -1}, {15, 17, 0}, {4, 15, 0}};
    // A folder counts as within itself, but the walk stops short of Main: 17 is within 15, yet not
    // within Main, although Main is above both.
    for (const Within& w : within) EXPECT_EQ(adFolderIsWithin(w.folder, w.ancestor), w.result) << w.folder;

    FolderRec f = folder(15);
    // 17 is already first and 9 already last, so neither step has a neighbour to change places
    // with. Only the local copy is touched.
    adSubfolderUp(f, 17);
    adSubfolderDown(f, 9);
    EXPECT_EQ(std::vector<int32_t>(f.subfolderIds.begin(), f.subfolderIds.begin() + 5),
              (std::vector<int32_t>{17, 18, 19, 8, 9})) << "the ends stay";
    std::vector<int16_t> flags;
    int16_t current = 0;
    views_.currentRecord = 12;
    EXPECT_EQ(adFolderFlagRecords(folder(kMain), {12, 14}, flags, current), -1);
    // One flag for each entry of the list: 12 is at index 2 and 14 at index 4. The current record,
    // 12, is among them, which sets current to -1.
    EXPECT_EQ(flags, (std::vector<int16_t>{0, 0, -1, 0, -1}));
    EXPECT_EQ(current, -1);
    // One id that is not in the folder is enough for the result 0.
    EXPECT_EQ(adFolderFlagRecords(folder(kMain), {12, 99}, flags, current), 0);
}

TEST_F(FolderOpsTest, DeleteChecksTheWholeSubtreeFirst) {
    // Editors get full rights on A and C, but not on a record in C.
    putFolderWithProps(15, kMain, "A", propsText({{"!c", "1"}, {"!g8", "3"}}), {17}, {});
    putFolderWithProps(17, 15, "C", "", {}, {7});
    putRecord(7, kPerson, 17, {{1, "Seven"}, {-201, "1"}, {-100008, "2"}});
    forgetCaches();
    becomeUser(3);
    // The refusal comes from the record two levels down, before anything is removed: C still
    // exists and still hangs under A.
    EXPECT_EQ(adDeleteFolder(15), 0);
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"3980/1 [*]"});
    EXPECT_TRUE(neIsFolderId(17));
    EXPECT_EQ(subfolders(15), std::vector<int32_t>{17});

    becomeUser(2);
    // Plays the part of the view that deletes records, by taking each one out of its folder in the
    // store. Without it the folders would never become empty.
    views_.onDelete = [this](const std::vector<int32_t>& ids) {
        FolderRec f;
        for (int32_t id : ids) {
            // Each turn saves a folder, so the next has to load the stored list and not an older
            // cached one.
            forgetCaches();
            neLoadFolderRaw(adRecordFolderId(load(id)), f);
            RecordRec r;
            r.id = id;
            adRemoveRecordFromFolder(f, r);
            neSaveFolder(f.id, f, false);
        }
    };
    views_.calls.clear();
    EXPECT_EQ(adDeleteFolder(15), -1);
    forgetCaches();
    EXPECT_FALSE(neIsFolderId(15));
    EXPECT_FALSE(neIsFolderId(17));
    EXPECT_EQ(subfolders(kMain), (std::vector<int32_t>{16, 5}));
    EXPECT_EQ(views_.calls.at(0), "delete 7") << "deepest first";

    // The result 0 says that the folder is still there, although its records are gone.
    EXPECT_EQ(adDeleteFolder(5), 0) << "the Recycle Bin is only emptied";
    EXPECT_TRUE(neIsFolderId(5));
    EXPECT_TRUE(records(5).empty());

    // Without the hook the delete request leaves record 7 in B's list, and a folder that is not
    // empty is kept.
    views_.onDelete = nullptr;
    RootNow = folder(16);
    EXPECT_EQ(adDeleteCurrentFolder(), 0) << "its record could not be deleted";
    EXPECT_TRUE(neIsFolderId(16));
    EXPECT_EQ(views_.calls.back(), "treeKey");
}

}  // namespace
}  // namespace kzmtest
