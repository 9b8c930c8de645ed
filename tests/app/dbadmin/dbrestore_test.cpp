// Record restore on small databases built in code: which ids are asked
// about after each skip answer, the rewritten main folder with its one new
// folder, refiled records, an unknown form, a record that does not load, the
// records of a file of every kind of element (the same ids as a type asked id
// by id gives), the two folders in one durable change, and the end of the
// program with the file closed; each end the restore can meet told in one
// message.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dblog.h"
#include "dbadmin/dbcheck.h"
#include "dbadmin/dbrestore.h"
#include "fulldisk.h"
#include "maint_fixture.h"
#include "persist/storelib.h"

namespace {

using kzmtest::MaintDb;

constexpr const char* kFirstQuestion = "Are you sure to try to restore your database?";
constexpr const char* kRecordQuestion = "Do you want to restore record with ID=";
constexpr const char* kSkipQuestion = "How many records, after this you want to skip?";
constexpr const char* kEndMessage = "The restore is done.\r\nRecords restored into a new folder: ";

// Makes the free-byte count of element id's slot in the closed file's
// layout table larger than its block.
void damageFreeBytes(const std::string& path, int32_t id) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray all = f.readAll();
    constexpr qint64 kTable = 4264, kSlot = 28;
    uint32_t slotCount = 0;
    std::memcpy(&slotCount, all.constData() + 144, 4);
    for (uint32_t i = 0; i < slotCount; ++i) {
        const qint64 at = kTable + kSlot * i;
        int32_t slotId = 0;
        std::memcpy(&slotId, all.constData() + at, 4);
        if (slotId != id) continue;
        const int32_t huge = 1 << 30;
        ASSERT_TRUE(f.seek(at + 16));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(&huge), 4), 4);
        return;
    }
    FAIL() << "no slot holds element " << id;
}

class DbRestore : public MaintDb {
protected:
    void SetUp() override {
        MaintDb::SetUp();
        ended = 0;
        closedAtEnd = false;
        restoreHooks().endProgram = [this] {
            ++ended;
            closedAtEnd = DbFile.open == 0;
        };
    }
    void TearDown() override {
        restoreHooksReset();
        MaintDb::TearDown();
    }
    // Records 6..12 in folder 4 under the main folder; element 5 is the
    // former folder 5 listing record 6 as well.
    void buildTree() {
        folder({3, -2, {4, 5}, {}});
        folder({4, 3, {}, {6, 7, 8, 9, 10, 11, 12}});
        folder({5, 3, {}, {6}});
        for (int32_t id = 6; id <= 12; ++id) record(id, 4, 1, {{1, "v" + std::to_string(id)}});
    }
    // The ids asked about, from the recorded message boxes.
    std::vector<int32_t> askedIds(const kzmtest::FakeMessageBox& box) {
        std::vector<int32_t> ids;
        const std::string q = kRecordQuestion;
        for (const auto& m : box.messages())
            if (m.text.rfind(q, 0) == 0) ids.push_back(std::stoi(m.text.substr(q.size())));
        return ids;
    }
    // Reopens the closed file to read what the restore left.
    void reopen() { f2OpenDB(QString::fromStdString(path_)); }

    int ended = 0;
    bool closedAtEnd = false;
};

TEST_F(DbRestore, SkipAnswersCountIdsNotRecords) {
    struct Case {
        const char* answer;
        std::vector<int32_t> asked;    // ids asked about, in order
        std::vector<int32_t> restored;
    } const cases[] = {
        {"3", {6, 10, 11, 12}, {10, 11, 12}},        // ids 7, 8 and 9 passed over
        {"0", {6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12}},
        {"-2", {6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12}},
        {"x", {6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12}},
        {"2.5", {6, 9, 10, 11, 12}, {9, 10, 11, 12}},  // halves to the even neighbour
        {"3.5", {6, 11, 12}, {11, 12}},
        {"", {6, 7, 8, 9, 10, 11, 12}, {7, 8, 9, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        TearDown();
        SetUp();
        buildTree();
        kzmtest::FakeMessageBox box;
        kzmtest::FakeInputBox input;
        box.expect(kFirstQuestion, vbYes);
        box.expect(std::string(kRecordQuestion) + "6", vbNo);
        input.answer(c.answer);
        for (size_t i = 1; i < c.asked.size(); ++i) box.expect(kRecordQuestion, vbYes);
        box.expect(kEndMessage, vbOK);

        dpRestoreRecords();

        box.verifyAllConsumed();
        input.verifyAllConsumed();
        EXPECT_EQ(askedIds(box), c.asked);
        ASSERT_EQ(input.asked().size(), 1u);
        EXPECT_EQ(input.asked()[0].prompt, kSkipQuestion);
        EXPECT_EQ(input.asked()[0].defaultText, "0");
        // The end says how many records were restored.
        EXPECT_EQ(box.messages().back().text.rfind(kEndMessage + std::to_string(c.restored.size()) + ".", 0), 0u)
            << box.messages().back().text;
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(closedAtEnd);
        reopen();
        EXPECT_EQ(listOf(5), c.restored);
        for (int32_t id : c.restored) EXPECT_EQ(stored(id).folderId, 5) << id;
        // Records not restored keep their old folder; the old folder no
        // longer lists the restored ones, so each record is listed once and
        // a check finds nothing to mend.
        EXPECT_EQ(stored(6).folderId, 4);
        std::vector<int32_t> left;
        for (int32_t id = 6; id <= 12; ++id)
            if (std::find(c.restored.begin(), c.restored.end(), id) == c.restored.end()) left.push_back(id);
        EXPECT_EQ(listOf(4), left);
        kzmtest::FakeDbLog log;
        EXPECT_EQ(dpRepairDatabase({}), std::vector<std::string>{});
    }
}

// Each question names the record's folder as it was before the restore,
// also for the folder 5 the restore writes anew.
TEST_F(DbRestore, EachQuestionNamesTheRecordsFormerFolder) {
    buildTree();
    // A record of folder 5 (which the restore writes anew).
    const int32_t extra = createEl(std::string(4, '\0'));
    record(extra, 5, 1, {{1, "v13"}});
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
    box.expect(kFirstQuestion, vbYes);
    for (int i = 6; i <= 13; ++i) box.expect(kRecordQuestion, vbNo);
    box.expect(std::string(kEndMessage) + "0.", vbOK);
    input.answerAll("0");
    dpRestoreRecords();
    box.verifyAllConsumed();
    std::vector<std::string> questions;
    for (const auto& m : box.messages())
        if (m.text.rfind(kRecordQuestion, 0) == 0) questions.push_back(m.text);
    ASSERT_EQ(questions.size(), 8u);
    EXPECT_EQ(questions[0], std::string(kRecordQuestion) + "6 (in the folder \"F4\")?");
    EXPECT_EQ(questions[7], std::string(kRecordQuestion) + std::to_string(extra) + " (in the folder \"F5\")?");
}

TEST_F(DbRestore, MainFolderHoldsOnlyTheNewFolderEvenWhenEverythingIsRefused) {
    buildTree();
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
    box.expect(kFirstQuestion, vbYes);
    for (int i = 6; i <= 12; ++i) box.expect(kRecordQuestion, vbNo);
    box.expect(std::string(kEndMessage) + "0.", vbOK);
    input.answerAll("0");
    dpRestoreRecords();
    box.verifyAllConsumed();
    EXPECT_EQ(input.asked().size(), 7u);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(closedAtEnd);
    reopen();
    const FolderRec main = storedFolder(3);
    EXPECT_EQ(main.subfolderCount, 1);
    EXPECT_EQ(main.subfolderIds[0], 5);
    EXPECT_EQ(main.recordCount, 0);
    const FolderRec restore = storedFolder(5);
    EXPECT_EQ(restore.id, 5);
    EXPECT_EQ(restore.parentId, 3);
    EXPECT_EQ(restore.recordCount, 0);
    EXPECT_EQ(restore.subfolderCount, 0);
    // The former folder 4 is left in the file, unreachable.
    EXPECT_EQ(listOf(4), (std::vector<int32_t>{6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(DbRestore, UnknownFormAndUnreadableRecord) {
    txtDebugLogOpen();
    ASSERT_TRUE(txtDebugLogIsOpen());
    folder({3, -2, {4}, {}});
    folder({4, 3, {}, {6, 7, 8}});
    record(6, 4, 77, {{1, "a"}});
    brokenRecord(7);
    record(8, 4, 2, {{2, "b"}});
    const std::string brokenBefore = readEl(7);
    kzmtest::FakeMessageBox box;
    box.expect(kFirstQuestion, vbYes);
    box.expect(std::string(kRecordQuestion) + "6", vbYes);
    box.expect("Unknown Form: 77", vbOK);
    box.expect(std::string(kRecordQuestion) + "7", vbYes);
    box.expect(std::string(kRecordQuestion) + "8", vbYes);
    box.expect(std::string(kEndMessage) + "2.", vbOK);
    dpRestoreRecords();
    box.verifyAllConsumed();
    const QString logPath = txtDebugLogPath();
    txtDebugLogClose();
    EXPECT_EQ(ended, 1);
    reopen();
    EXPECT_EQ(listOf(5), (std::vector<int32_t>{6, 8}));
    const RecordRec moved = stored(6);
    EXPECT_EQ(moved.formId, 1);   // the first form of the table
    EXPECT_EQ(moved.folderId, 5);
    EXPECT_EQ(adGetData(moved, 1), "a");
    EXPECT_EQ(stored(8).formId, 2);
    EXPECT_EQ(readEl(7), brokenBefore);

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    for (const char* line : {"Restore Begin", "El N=", "Restoring Record with ID=6", "Load Complete. Old Root ID=4",
                             "Unknown Form: 77", "Save Complete. Record I: 0", "Save Complete. Record I: 1",
                             "Record with ID=7 could not be loaded", "Complete. Saving NewRoot..."})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
}

TEST_F(DbRestore, MovedRecordsKeepTheirValuesAndTakeTheStampOthersAreLeftAsStored) {
    // 6 and 7 move into the restore folder; 8 is in it already.
    folder({3, -2, {4, 5}, {}});
    folder({4, 3, {}, {6, 7}});
    folder({5, 3, {}, {8}});
    record(6, 4, 1, {{1, "first"}, {2, "second"}});
    record(7, 4, 2, {{2, "third"}});
    record(8, 5, 1, {{1, "in place"}});
    const RecordRec before6 = stored(6);
    const std::string bytes8 = readEl(8);
    ASSERT_EQ(adGetData(before6, kFieldChangeUser), "1");
    kzmtest::FakeMessageBox box;
    box.expect(kFirstQuestion, vbYes);
    for (int i = 6; i <= 8; ++i) box.expect(kRecordQuestion, vbYes);
    box.expect(std::string(kEndMessage) + "3.", vbOK);
    dpRestoreRecords();
    box.verifyAllConsumed();
    reopen();
    EXPECT_EQ(listOf(5), (std::vector<int32_t>{6, 7, 8}));
    const RecordRec after6 = stored(6);
    EXPECT_EQ(after6.folderId, 5);
    EXPECT_EQ(after6.formId, 1);
    EXPECT_EQ(adGetData(after6, 1), "first");
    EXPECT_EQ(adGetData(after6, 2), "second");
    // Nobody is logged in: the change is the user 0's, at the time of the
    // write.
    EXPECT_EQ(adGetData(after6, kFieldChangeUser), "0");
    EXPECT_EQ(adGetData(after6, kFieldChangeTime).size(), 19u);
    EXPECT_EQ(after6.fieldCount, before6.fieldCount);
    const RecordRec after7 = stored(7);
    EXPECT_EQ(after7.folderId, 5);
    EXPECT_EQ(after7.formId, 2);
    EXPECT_EQ(adGetData(after7, 2), "third");
    // Refiling did not change 8: it is not written again.
    EXPECT_EQ(readEl(8), bytes8);
}

// The record ids are taken from one walk over the file's layout: every
// element that is a record's first part is asked about, in id order, as a
// type asked id by id finds them, and nothing else is. The file mixes
// records of both forms and of an unknown one, a record already in folder
// 5, one no folder lists, one with an older type word (asked about; the
// store's record read takes only the current one, so it is left like one
// whose content does not decode), one long enough to take a further part, folders, empty
// placeholders, a file, a deleted record, and an element whose slot in the
// layout table is damaged (the file's block pass stops there and the ids
// behind it are read one by one). A skip counts ids, records or not.
TEST_F(DbRestore, AsksAboutEveryRecordElementOfAMixedFileAndNothingElse) {
    struct Built {
        int32_t older = 0, late = 0, file = 0, deleted = 0;
    };
    const auto build = [this](Built& b) {
        folder({3, -2, {4, 5}, {}});
        folder({4, 3, {7}, {6, 9, 10, 12}});
        folder({5, 3, {}, {8}});
        record(6, 4, 1, {{1, "six"}});
        folder({7, 4, {}, {}});
        record(8, 5, 2, {{2, "eight"}});
        record(9, 4, 1, {{1, "nine"}, {2, std::string(3000, 'n')}});
        brokenRecord(10);
        record(12, 4, 77, {{1, "twelve"}});
        // A record written with an older type word.
        b.older = createEl(std::string(4, '\0'));
        kzmtest::Bytes old;
        old.i4(0x30000001).i4(b.older).i4(2).i4(4).i2(1).i4(2).i4(5);
        old.b += "older";
        writeEl(b.older, old.b);
        b.file = createEl(kzmtest::Bytes().i4(kTypeFileRaw).i4(3).b + "abc");
        b.deleted = createEl(std::string(4, '\0'));
        record(b.deleted, 4, 1, {{1, "gone"}});
        int32_t gone = b.deleted;
        api().ffDeleteEl(&gone);
        // In no folder's list.
        b.late = createEl(std::string(4, '\0'));
        record(b.late, 4, 1, {{1, "late"}});
        // Element 11's slot claims more free bytes than its block holds:
        // the table is written when the file closes, damaged, opened again.
        api().ffClose();
        damageFreeBytes(path_, 11);
        int32_t w2 = 0, w3 = 0, mode = 0;
        api().ffOpen(path_.c_str(), &w2, &w3, &mode);
    };
    // The record elements as a type asked id by id finds them.
    const auto oneByOne = [this] {
        int32_t n = 0;
        api().ffProGetElN(&n);
        std::vector<int32_t> ids;
        for (int32_t id = 1; id < n; ++id)
            if (dpIsRecordType(dpFirstPartType(api(), id))) ids.push_back(id);
        return ids;
    };
    struct Case {
        const char* name;
        const char* skipAfterSix;  // nullptr: every question answered Yes
    } const cases[] = {{"every record", nullptr}, {"two ids after 6 passed over", "2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Built b;
        build(b);
        if (HasFatalFailure()) return;
        const std::string olderBytes = readEl(b.older), brokenBytes = readEl(10);
        // Each record's own values, the change stamps left out: one record
        // read after another must not carry values of the one before.
        const auto values = [this](int32_t id) {
            const RecordRec r = stored(id);
            std::vector<std::pair<int32_t, std::string>> v;
            for (int16_t k = 0; k < r.fieldCount; ++k)
                if (r.fieldIds[k] != kFieldChangeUser && r.fieldIds[k] != kFieldChangeTime)
                    v.emplace_back(r.fieldIds[k], r.texts[k]);
            return v;
        };
        std::map<int32_t, std::vector<std::pair<int32_t, std::string>>> before;
        for (int32_t id : {6, 8, 9, 12, b.late}) before[id] = values(id);
        const std::vector<int32_t> records = {6, 8, 9, 10, 12, b.older, b.late};
        ASSERT_EQ(oneByOne(), records);
        // 7 (a folder) and 8 are passed over after the No at 6.
        const std::vector<int32_t> asked =
            c.skipAfterSix ? std::vector<int32_t>{6, 9, 10, 12, b.older, b.late} : records;
        std::vector<int32_t> restored;
        kzmtest::FakeMessageBox box;
        kzmtest::FakeInputBox input;
        box.expect(kFirstQuestion, vbYes);
        for (int32_t id : asked) {
            const bool no = c.skipAfterSix && id == 6;
            box.expect(std::string(kRecordQuestion) + std::to_string(id), no ? vbNo : vbYes);
            if (id == 12) box.expect("Unknown Form: 77", vbOK);
            if (!no && id != 10 && id != b.older) restored.push_back(id);
        }
        if (c.skipAfterSix) input.answer(c.skipAfterSix);
        box.expect(kEndMessage + std::to_string(restored.size()) + ".", vbOK);

        dpRestoreRecords();

        box.verifyAllConsumed();
        input.verifyAllConsumed();
        EXPECT_EQ(askedIds(box), asked);
        EXPECT_EQ(ended, 1);
        reopen();
        EXPECT_EQ(listOf(5), restored);
        for (int32_t id : restored) {
            EXPECT_EQ(stored(id).folderId, 5) << id;
            EXPECT_EQ(values(id), before[id]) << id;
        }
        EXPECT_EQ(readEl(b.older), olderBytes);
        EXPECT_EQ(readEl(10), brokenBytes);
        EXPECT_EQ(stored(12).formId, 1);
        if (c.skipAfterSix) {
            EXPECT_EQ(stored(6).folderId, 4);
            EXPECT_EQ(stored(8).folderId, 5);  // as it was stored
        }
    }
}

// The store's batches and element writes seen during a restore: which
// batch (1 up, 0 outside any) each element write fell in.
struct RestoreStoreCalls {
    static inline const StrovaneApi* real = nullptr;
    static inline int batch = 0, batches = 0;
    static inline std::vector<std::pair<int32_t, int>> writes;  // element id, batch
    static void begin() {
        batch = ++batches;
        real->ffBatchBegin();
    }
    static void end() {
        batch = 0;
        real->ffBatchEnd();
    }
    static void updateEnd(int32_t* id) {
        writes.emplace_back(*id, batch);
        real->ffUpdateElEnd(id);
    }
};

// The rewritten main folder and the new folder 5 reach the store in one
// durable change, before any record: a crash leaves both or neither. Every
// record and folder write of the run is inside a batch.
TEST_F(DbRestore, BothFoldersGoInOneChangeAndNothingIsWrittenAlone) {
    buildTree();
    RestoreStoreCalls::real = gStrovaneBound;
    RestoreStoreCalls::batch = RestoreStoreCalls::batches = 0;
    RestoreStoreCalls::writes.clear();
    StrovaneApi counted = *gStrovaneBound;
    counted.ffBatchBegin = &RestoreStoreCalls::begin;
    counted.ffBatchEnd = &RestoreStoreCalls::end;
    counted.ffUpdateElEnd = &RestoreStoreCalls::updateEnd;
    gStrovaneBound = &counted;
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    dpRestoreRecords();
    gStrovaneBound = RestoreStoreCalls::real;
    const auto& w = RestoreStoreCalls::writes;
    ASSERT_GT(w.size(), 2u);  // the folders, then the records
    EXPECT_EQ(w[0], (std::pair<int32_t, int>{5, 1}));
    EXPECT_EQ(w[1], (std::pair<int32_t, int>{3, 1}));
    for (size_t k = 2; k < w.size(); ++k) {
        EXPECT_GT(w[k].second, 1) << "element " << w[k].first;
    }
}

TEST_F(DbRestore, AnythingButYesLeavesTheFileAlone) {
    buildTree();
    const QByteArray before = fileBytes(DbPath);
    for (int answer : {vbNo, vbCancel}) {
        kzmtest::FakeMessageBox box;
        box.expect(kFirstQuestion, answer);
        dpRestoreRecords();
        EXPECT_EQ(box.messages().size(), 1u);
    }
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_EQ(fileBytes(DbPath), before);
}

}  // namespace

namespace {

// Passes every message on to the fake box; the disk is full from the first
// question about a record on (the new folders are written by then).
class FullDiskAtFirstRecord final : public MessageBoxService {
public:
    FullDiskAtFirstRecord(std::string folder) : folder_(std::move(folder)) { setMessageBoxService(this); }
    ~FullDiskAtFirstRecord() override {
        setMessageBoxService(&box);
        acc::setFullDiskFolder({});
    }
    int msgBox(const std::string& text, int buttons, const std::string& title, bool insist) override {
        if (text.rfind(kRecordQuestion, 0) == 0) acc::setFullDiskFolder(folder_);
        return box.msgBox(text, buttons, title, insist);
    }
    int msgBoxText(const QString& text, int buttons, const std::string& title, bool insist) override {
        return box.msgBoxText(text, buttons, title, insist);
    }
    kzmtest::FakeMessageBox box;

private:
    std::string folder_;
};

// The restore ends in one message built from how it ended: done with the
// records restored, a record that cannot be read counted as left where it
// was (a warning), and a full disk that refused the records named as such,
// counting only what the store holds. The program ends after each.
TEST_F(DbRestore, EachEndIsToldInOneMessage) {
    struct EndCase {
        const char* what;
        bool broken;    // record 7 does not load
        bool fullDisk;  // the disk is full from the first record on
        std::vector<std::string> words;
        int icon;
    };
    const EndCase cases[] = {
        {"done", false, false,
         {"The restore is done.\r\nRecords restored into a new folder: 3.\r\nThe program ends now: "},
         vbInformation},
        {"a record that cannot be read", true, false,
         {"The restore is done.\r\nRecords restored into a new folder: 2.\r\n"
          "Records that could not be read (left where they were): 1.\r\nThe program ends now: "},
         vbExclamation},
        {"full disk", false, true,
         {"The restore stopped because the disk holding ", " is full. Free some space and run it again.\r\n",
          "Records restored into a new folder: 0.\r\nThe program ends now: "},
         vbCritical},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        if (c.fullDisk && !acc::fullDiskStandInsBound()) GTEST_SKIP() << "the full-disk stand-ins are not bound";
        folder({3, -2, {4}, {}});
        folder({4, 3, {}, {6, 7, 8}});
        record(6, 4, 1, {{1, "a"}});
        if (c.broken)
            brokenRecord(7);
        else
            record(7, 4, 1, {{1, "b"}});
        record(8, 4, 1, {{1, "c"}});
        const std::string dbFolder =
            QFileInfo(QFileInfo(QString::fromStdString(path_)).canonicalFilePath()).absolutePath().toStdString();
        FullDiskAtFirstRecord boxes(c.fullDisk ? dbFolder : std::string());
        boxes.box.answerAllWithDefault();
        boxes.box.expect(kFirstQuestion, vbYes);
        for (int i = 0; i < 3; ++i) boxes.box.expect(kRecordQuestion, vbYes);
        dpRestoreRecords();
        EXPECT_EQ(ended, 1);
        ASSERT_FALSE(boxes.box.messages().empty());
        const kzmtest::RecordedMessage& m = boxes.box.messages().back();
        for (const std::string& w : c.words) EXPECT_NE(m.text.find(w), std::string::npos) << m.text;
        EXPECT_EQ(m.buttons, vbOKOnly + c.icon) << m.text;
        size_t told = 0;
        for (const auto& each : boxes.box.messages()) told += (each.buttons & 0x70) != vbQuestion;
        EXPECT_EQ(told, 1u) << "one message at the end, the disk's refusal in it";
    }
}

}  // namespace
