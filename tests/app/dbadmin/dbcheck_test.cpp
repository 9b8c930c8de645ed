// The integrity check on small damaged databases built in code: what each
// folder's list holds afterwards, the messages in order, the records deleted
// with their stored files and the log lines. One table of damage cases; the
// refusals leave the file as it was.
//
// Every case starts from elements 3..12 as empty placeholders (type 0, which
// the check ignores); the case writes the folders and records it needs.
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "dbadmin/dbcheck.h"
#include "fake_services.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"

namespace {

using kzmtest::Bytes;
using kzmtest::makeRecord;

constexpr int32_t kLastPlaceholder = 12;

struct FolderSpec {
    int32_t id;
    int32_t parent;
    std::vector<int32_t> subfolders;
    std::vector<int32_t> records;
};

// The case builders call the fixture's writers, so they are public.
class DbCheck : public kzmtest::PersistDbTest {
public:
    using PersistDbTest::writeEl;
    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooks().databaseReady = [] { return true; };
        for (int32_t id = 2; id <= kLastPlaceholder; ++id) ASSERT_EQ(createEl(std::string(4, '\0')), id);
        prepared = 0;
        dbSessionHooks().prepareWorkMode = [this](bool) { ++prepared; };
    }
    void TearDown() override {
        dbSessionHooksReset();
        lookupHooksReset();
        PersistDbTest::TearDown();
    }

    void folder(const FolderSpec& f) {
        Bytes b;
        b.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(f.id);
        b.str("F" + std::to_string(f.id)).i4(f.id);
        b.i4(static_cast<int32_t>(f.records.size())).i4(static_cast<int32_t>(f.subfolders.size()));
        b.i4(f.parent).i4(-2);
        for (int32_t s : f.subfolders) b.i4(s);
        for (int32_t r : f.records) b.i4(r);
        writeEl(f.id, b.b);
    }
    void record(int32_t id, int32_t folderId, std::vector<std::pair<int32_t, std::string>> fields = {}) {
        RecordRec r = makeRecord(id, folderId, 1, std::move(fields));
        int32_t user = 1;
        neWriteRecord(r, user);
        neClearRecordCache();
    }
    // The folder's record list as stored now.
    std::vector<int32_t> listOf(int32_t id) {
        neClearFolderCache();
        neClearRecordCache();
        FolderRec f;
        neLoadFolderRaw(id, f);
        return {f.recordIds.begin(), f.recordIds.begin() + f.recordCount};
    }
    RecordRec stored(int32_t id) {
        neClearRecordCache();
        RecordRec r;
        neLoadAdRec(id, r, true, false);
        return r;
    }
    // An element starts at id (a freed id may carry a part of another one).
    bool exists(int32_t id) {
        int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, ex = 0;
        api().ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &ex);
        return ex != 0 && parent == 0;
    }

    int prepared = 0;
};

struct CheckCase {
    const char* name;
    std::function<void(DbCheck&)> build;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> lists;  // folder -> list after
    std::vector<std::string> repairs;    // messages between "Continue" and "Check Done"
    std::vector<int32_t> gone;           // elements deleted
    std::vector<int32_t> kept;           // elements still there
    std::vector<std::string> checkLog;   // lines of category "check"
    bool refused = false;                // a line of category "error" says nothing was deleted
};

// The stored-file value of a file field pointing at element fileId.
std::string fileValue(int32_t fileId) {
    std::string t;
    ParSet(t, "file_addedfrom", "a.txt");
    ParSet(t, "file_id", std::to_string(fileId));
    return t;
}

std::string attachments(int32_t count) {
    std::string t;
    ParSet(t, "filen", std::to_string(count));
    return t;
}

TEST_F(DbCheck, RepairsDamagedFolders) {
    const std::vector<CheckCase> cases = {
        // ---- list entries ----
        {"bad last entry",
         [](DbCheck& t) { t.folder({3, -2, {}, {5, 99}}); t.record(5, 3); },
         {{3, {5}}}, {}, {}, {5}, {}},
        {"bad middle entries: out of range and not a record",
         [](DbCheck& t) { t.folder({3, -2, {}, {5, 0, 7, 6}}); t.record(5, 3); t.record(6, 3); },
         {{3, {5, 6}}}, {}, {}, {5, 6, 7}, {}},
        {"all entries bad",
         [](DbCheck& t) { t.folder({3, -2, {}, {-3, 99, 8}}); },
         {{3, {}}}, {}, {}, {}, {}},
        {"count 0",
         [](DbCheck& t) { t.folder({3, -2, {}, {}}); },
         {{3, {}}}, {}, {}, {}, {}},
        // ---- records mended ----
        {"record listed by two folders ends in the later one",
         [](DbCheck& t) { t.folder({3, -2, {4}, {5}}); t.folder({4, 3, {}, {5}}); t.record(5, 3); },
         {{3, {5}}, {4, {5}}},
         {"12Incorrect Root ID for records with ID 5. Fixed."}, {}, {5}, {}},
        {"negative attachment count and wrong folder, in that order",
         [](DbCheck& t) { t.folder({3, -2, {}, {5}}); t.record(5, 9, {{-10, attachments(-2)}}); },
         {{3, {5}}},
         {"12Attachemnts <0 fixed for rec 5", "12Incorrect Root ID for records with ID 5. Fixed."},
         {}, {5}, {}},
        // ---- unlisted records ----
        {"orphan deleted with its stored file",
         [](DbCheck& t) {
             t.folder({3, -2, {}, {5}});
             t.record(5, 3);
             t.writeEl(8, Bytes().i4(kTypeFileRaw).str("payload").b);
             t.record(6, 3, {{1, fileValue(8)}});
         },
         {{3, {5}}}, {}, {6, 8}, {5}, {"Lost record with id=6 was deleted"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.build(*this);
        neClearFolderCache();
        neClearRecordCache();
        kzmtest::FakeMessageBox box;
        kzmtest::FakeDbLog log;
        kzmtest::FakeProgress progress;
        box.expect("Are you sure to check the databaes integrity?", vbYes);
        // The store's own walk reports its start and end.
        box.expect("ffCheckWholeFile - Begin", vbOK);
        box.expect("ffCheckWholeFile - End", vbOK);
        box.expect("Continue checking DB...", vbOK);
        for (const std::string& m : c.repairs) box.expect(m, vbOK);
        box.expect("Check Done", vbOK);

        dpCheckDatabase();

        box.verifyAllConsumed();
        std::vector<std::string> texts;
        for (const auto& m : box.messages()) texts.push_back(m.text);
        std::vector<std::string> want = {"Are you sure to check the databaes integrity?",
                                         "ffCheckWholeFile - Begin", "ffCheckWholeFile - End",
                                         "Continue checking DB..."};
        want.insert(want.end(), c.repairs.begin(), c.repairs.end());
        want.push_back("Check Done");
        EXPECT_EQ(texts, want);
        for (const auto& [id, list] : c.lists) EXPECT_EQ(listOf(id), list) << "folder " << id;
        for (int32_t id : c.gone) EXPECT_FALSE(exists(id)) << "element " << id;
        for (int32_t id : c.kept) EXPECT_TRUE(exists(id)) << "element " << id;
        std::vector<std::string> checkLines;
        for (const auto& l : log.lines())
            if (l.category == "check") checkLines.push_back(l.text);
        EXPECT_EQ(checkLines, c.checkLog);
        EXPECT_EQ(prepared, 1);
        ASSERT_FALSE(progress.calls().empty());
        EXPECT_EQ(progress.calls().back().percent, 200);
    }
}

TEST_F(DbCheck, MendedRecordsAreStoredWithTheirFolderAndCount) {
    folder({3, -2, {4}, {5}});
    folder({4, 3, {}, {5, 6}});
    record(5, 3, {{-10, attachments(-1)}});
    record(6, 11);
    kzmtest::FakeMessageBox box;
    kzmtest::FakeDbLog log;
    kzmtest::FakeProgress progress;
    box.answerAllWithDefault();
    box.expect("Are you sure", vbYes);
    dpCheckDatabase();
    EXPECT_EQ(ParGetNum(adGetData(stored(5), -10), "filen"), 0);
    EXPECT_EQ(stored(5).folderId, 4);
    EXPECT_EQ(stored(6).folderId, 4);
}

TEST_F(DbCheck, UnreadableFolderDeletesNothing) {
    folder({3, -2, {4}, {5}});
    record(5, 3);
    // Folder 4: a folder's type word with its fields cut short.
    writeEl(4, Bytes().i4(kTypeFolder).i4(1000).b);
    record(6, 4);
    neClearFolderCache();
    kzmtest::FakeMessageBox box;
    kzmtest::FakeDbLog log;
    kzmtest::FakeProgress progress;
    box.answerAllWithDefault();
    box.expect("Are you sure", vbYes);
    dpCheckDatabase();
    EXPECT_TRUE(exists(6));
    EXPECT_EQ(stored(6).folderId, 4);
    bool told = false;
    for (const auto& l : log.lines()) {
        EXPECT_NE(l.category, "check") << l.text;
        if (l.category == "error" && l.text.find("id=4") != std::string::npos) told = true;
    }
    EXPECT_TRUE(told);
}

TEST_F(DbCheck, AnythingButYesLeavesTheFileAlone) {
    folder({3, -2, {}, {5, 99}});
    record(5, 9);
    record(6, 3);
    for (int answer : {vbNo, vbCancel}) {
        SCOPED_TRACE(answer);
        QFile f(QString::fromStdString(path_));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();
        kzmtest::FakeMessageBox box;
        kzmtest::FakeProgress progress;
        box.expect("Are you sure", answer);
        dpCheckDatabase();
        EXPECT_EQ(box.messages().size(), 1u);
        EXPECT_TRUE(progress.calls().empty());
        EXPECT_EQ(prepared, 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
    EXPECT_EQ(listOf(3), (std::vector<int32_t>{5, 99}));
    EXPECT_TRUE(exists(6));
}

}  // namespace
