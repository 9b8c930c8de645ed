// The integrity check on small damaged databases built in code: the repair
// passes (what each folder's list holds afterwards, the repairs told, the
// records deleted with their stored files and the log lines; one table of
// damage cases), the question whose refusal leaves the file as it was, and
// the damage check of the file (bytes overwritten inside a record, a
// folder, a block's frame: one table, each read back from the summary).
//
// Every case starts from elements 3..12 as empty placeholders (type 0, which
// the check ignores); the case writes the folders and records it needs.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "dbadmin/dbcheck.h"
#include "fake_services.h"
#include "persist/dbsession.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist_fixture.h"
#include "testpaths.h"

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
    const std::string& file() const { return path_; }
    void closeDb() { api().ffClose(); }
    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooks().databaseReady = [] { return true; };
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::englishTexts()), false));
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
    std::vector<std::string> repairs;    // the repairs told, in order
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
        // ---- a record listed by several folders keeps one ----
        {"listed by two folders: stays in the one it is filed under",
         [](DbCheck& t) { t.folder({3, -2, {4}, {5}}); t.folder({4, 3, {}, {5}}); t.record(5, 4); },
         {{3, {}}, {4, {5}}},
         {"record 5 was listed by more than one folder: it stays in folder \"F4\" only"}, {}, {5}, {}},
        {"listed by a folder out of the tree and one of it, filed under neither: the tree's",
         [](DbCheck& t) {
             t.folder({3, -2, {6}, {}});
             t.folder({4, -2, {}, {5}});  // no folder of the tree names it
             t.folder({6, 3, {}, {5}});
             t.record(5, 9);
         },
         {{4, {}}, {6, {5}}},
         {"record 5 was listed by more than one folder: it stays in folder \"F6\" only",
          "record 5 was moved to folder \"F6\", which lists it"},
         {}, {5}, {}},
        {"listed twice by one folder",
         [](DbCheck& t) { t.folder({3, -2, {}, {5, 6, 5}}); t.record(5, 3); t.record(6, 3); },
         {{3, {5, 6}}},
         {"record 5 was listed by more than one folder: it stays in folder \"F3\" only"}, {}, {5, 6}, {}},
        {"negative attachment count and wrong folder, in that order",
         [](DbCheck& t) { t.folder({3, -2, {}, {5}}); t.record(5, 9, {{-10, attachments(-2)}}); },
         {{3, {5}}},
         {"record 5: its number of attachments was below 0 and is now 0",
          "record 5 was moved to folder \"F3\", which lists it"},
         {}, {5}, {}},
        // ---- unlisted records ----
        {"orphan deleted with its stored file",
         [](DbCheck& t) {
             t.folder({3, -2, {}, {5}});
             t.record(5, 3);
             t.writeEl(8, Bytes().i4(kTypeFileRaw).str("payload").b);
             t.record(6, 3, {{1, fileValue(8)}});
         },
         {{3, {5}}}, {"record 6, which no folder listed, was deleted"}, {6, 8}, {5},
         {"Lost record with id=6 was deleted"}},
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
        std::vector<int> percents;
        std::vector<std::string> repairs = dpRepairDatabase([&percents](int p) {
            percents.push_back(p);
            return true;
        });
        // The list entries dropped are told per folder; the rest as the case says.
        std::erase_if(repairs, [](const std::string& r) { return r.find("list entries") != std::string::npos; });
        EXPECT_EQ(repairs, c.repairs);
        EXPECT_TRUE(box.messages().empty()) << box.messages().front().text;
        for (const auto& [id, list] : c.lists) EXPECT_EQ(listOf(id), list) << "folder " << id;
        for (int32_t id : c.gone) EXPECT_FALSE(exists(id)) << "element " << id;
        for (int32_t id : c.kept) EXPECT_TRUE(exists(id)) << "element " << id;
        std::vector<std::string> checkLines;
        for (const auto& l : log.lines())
            if (l.category == "check") checkLines.push_back(l.text);
        EXPECT_EQ(checkLines, c.checkLog);
        ASSERT_FALSE(percents.empty());
        EXPECT_EQ(percents.back(), 100);
        // A repair stays done: the next check finds nothing to mend.
        EXPECT_EQ(dpRepairDatabase({}), std::vector<std::string>{});
    }
}

TEST_F(DbCheck, DroppedListEntriesAreToldPerFolder) {
    folder({3, -2, {}, {5, 0, 99}});
    record(5, 3);
    neClearFolderCache();
    kzmtest::FakeDbLog log;
    const std::vector<std::string> repairs = dpRepairDatabase({});
    EXPECT_EQ(repairs, (std::vector<std::string>{"folder \"F3\": list entries naming no readable record removed: 2"}));
}

TEST_F(DbCheck, MendedRecordsAreStoredWithTheirFolderAndCount) {
    folder({3, -2, {4}, {5}});
    folder({4, 3, {}, {5, 6}});
    record(5, 3, {{-10, attachments(-1)}});
    record(6, 11);
    kzmtest::FakeDbLog log;
    dpRepairDatabase({});
    EXPECT_EQ(ParGetNum(adGetData(stored(5), -10), "filen"), 0);
    EXPECT_EQ(stored(5).folderId, 3);
    EXPECT_EQ(stored(6).folderId, 4);
    EXPECT_EQ(listOf(3), std::vector<int32_t>{5});
    EXPECT_EQ(listOf(4), std::vector<int32_t>{6});
}

TEST_F(DbCheck, UnreadableFolderDeletesNothing) {
    folder({3, -2, {4}, {5}});
    record(5, 3);
    // Folder 4: a folder's type word with its fields cut short.
    writeEl(4, Bytes().i4(kTypeFolder).i4(1000).b);
    record(6, 4);
    neClearFolderCache();
    kzmtest::FakeDbLog log;
    kzmtest::FakeMessageBox box;
    box.answerAllWithDefault();
    const std::vector<std::string> repairs = dpRepairDatabase({});
    EXPECT_EQ(repairs, (std::vector<std::string>{"No record was deleted: folder 4 could not be read."}));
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
        box.expect("Check this database for damage?", answer);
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

// The file walk tells whether the repair passes would change anything; when
// it says no, they indeed find nothing (the Check button then leaves them out).
TEST_F(DbCheck, TheFileWalkTellsWhetherRepairsAreWanted) {
    struct Case {
        const char* name;
        std::function<void(DbCheck&)> build;
        bool wanted;
    };
    const std::vector<Case> cases = {
        {"every record listed by its own folder",
         [](DbCheck& t) { t.folder({3, -2, {4}, {5}}); t.folder({4, 3, {}, {6}}); t.record(5, 3); t.record(6, 4); },
         false},
        {"an empty folder", [](DbCheck& t) { t.folder({3, -2, {}, {}}); }, false},
        {"a record no folder lists",
         [](DbCheck& t) { t.folder({3, -2, {}, {5}}); t.record(5, 3); t.record(6, 3); }, true},
        {"a record filed under another folder",
         [](DbCheck& t) { t.folder({3, -2, {}, {5}}); t.record(5, 9); }, true},
        {"a record listed by two folders",
         [](DbCheck& t) { t.folder({3, -2, {4}, {5}}); t.folder({4, 3, {}, {5}}); t.record(5, 3); }, true},
        {"a list entry naming no record",
         [](DbCheck& t) { t.folder({3, -2, {}, {5, 99}}); t.record(5, 3); }, true},
        {"a negative attachment count",
         [](DbCheck& t) { t.folder({3, -2, {}, {5}}); t.record(5, 3, {{-10, attachments(-1)}}); }, true},
        {"a folder of the older kind",
         [](DbCheck& t) {
             Bytes b;
             b.i4(0x40000001).i4(0xF0F0F0).str("<ico>root").i4(3).str("F3").i4(3);
             b.i4(1).i4(0).i4(-2).i4(-2).i4(5);
             t.writeEl(3, b.b);
             t.record(5, 3);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.build(*this);
        neClearFolderCache();
        neClearRecordCache();
        DbPath = QString::fromStdString(path_);
        kzmtest::FakeDbLog log;
        const DbCheckFindings found = dpCheckFile(DbPath, {});
        ASSERT_TRUE(found.readable);
        EXPECT_TRUE(found.damaged.empty()) << found.damaged.front().reason;
        EXPECT_EQ(found.repairsWanted, c.wanted);
        if (!c.wanted) {
            EXPECT_TRUE(dpRepairDatabase({}).empty());
        }
    }
    DbPath.clear();
}

}  // namespace

// ---- the damage check of the file ----

namespace {

// Where byte `at` of element id's stored bytes lies in the file (counted
// from its block's leading id, the first part's id included): the parts
// are followed through the layout table as the file holds it. 0 when the
// element has no such byte.
uint64_t fileOffset(const std::string& path, int32_t id, int64_t at) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray all = f.readAll();
    auto u32 = [&all](qsizetype p) {
        uint32_t v;
        std::memcpy(&v, all.constData() + p, 4);
        return v;
    };
    struct Part {
        uint64_t address;
        uint32_t size, freeBytes;
        int32_t next;
    };
    std::map<int32_t, Part> parts;
    const uint32_t slotCount = u32(144);
    for (uint32_t i = 0; i < slotCount; ++i) {
        const qsizetype s = 4264 + 28 * qsizetype(i);
        parts.try_emplace(static_cast<int32_t>(u32(s)),
                          Part{u32(s + 4) | (uint64_t(u32(s + 8)) << 32), u32(s + 12), u32(s + 16),
                               static_cast<int32_t>(u32(s + 20))});
    }
    // The leading id of the first part, then the content part by part.
    if (at < 4) return parts.count(id) ? parts[id].address + static_cast<uint64_t>(at) : 0;
    at -= 4;
    for (int32_t part = id; part != 0 && parts.count(part); part = parts[part].next) {
        const Part& p = parts[part];
        const int64_t content = p.size - p.freeBytes;
        if (at < content) return p.address + 4 + static_cast<uint64_t>(at);
        at -= content;
    }
    return 0;
}

// Writes bytes over the file at offset, as damage on a disk would.
void overwrite(const std::string& path, uint64_t offset, const QByteArray& bytes) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(static_cast<qint64>(offset)));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray noise(int n, uint32_t seed) {
    QByteArray b(n, '\0');
    for (char& c : b) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return b;
}

struct DamageCase {
    const char* name;
    int32_t element;             // the element written over
    int64_t offset;              // from its leading id, counted over its parts' contents
    QByteArray bytes;
    std::vector<std::string> named;  // what the summary must name
    const char* reason;          // a piece of the damaged element's reason
    // The repair passes may run: not when the layout or a folder is in
    // doubt, whose lists would make listed records look lost.
    bool repairApplies;
};

}  // namespace

// Folder 3 "F3" lists records 5 and 6 of form 1 (field 1 is its title).
// Record 6: "Smith" and a 300-byte note. Each case writes 64 bytes over the
// file where the case says and reads the summary.
TEST_F(DbCheck, FindsBytesWrittenOverTheFile) {
    const std::string note(300, 'n');
    // Offsets inside the note of record 6 are told by kNote + k.
    constexpr int64_t kNote = 1 << 20;
    const std::vector<DamageCase> cases = {
        {"zeros inside a record's texts", 6, kNote + 40, QByteArray(64, '\0'),
         {"1 element is damaged: record 6 \"Smith\" of F3."}, "a text holds codes", true},
        {"noise inside a record's texts", 6, kNote + 100, noise(64, 7),
         {"1 element is damaged: record 6 \"Smith\" of F3."}, "a text holds codes", true},
        {"noise over a record's field table", 6, 4 + 10, noise(64, 11),
         {"record 6 of F3"}, "", true},
        {"noise over a block's leading id", 6, 0, noise(64, 13),
         {"the file's layout", "record 6 of F3"}, "not where the file's layout places them", false},
        // Its record count (0xFF bytes stored give a negative count).
        {"a folder's record count", 3, 43, QByteArray(4, '\xff'), {"1 element is damaged: folder 3 \"F3\"."},
         "record list does not fit", false},
        // A stored file is named by the record whose attachment list keeps it.
        {"noise over an attached file's leading id", 9, 0, noise(64, 17),
         {"an attached file of record 6 \"Smith\" of F3"}, "not where the file's layout places them", false},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FormRec form;
        form.id = 1;
        form.nextElementId = 10;
        form.titleElementId = 1;
        FormsTable = {form};
        DbPath = QString::fromStdString(path_);
        folder({3, -2, {}, {5, 6}});
        record(5, 3, {{1, "Jones"}});
        // Record 6 keeps element 9 as its attached file.
        std::string attachments;
        ParSet(attachments, "filen", "1");
        ParSet(attachments, "file1id", "9");
        ParSet(attachments, "file1addedfrom", "/home/a/notes.txt");
        writeEl(9, std::string(200, 'f'));
        record(6, 3, {{kFieldAttachmentList, attachments}, {1, "Smith"}, {2, note}});

        // Sound, it says so.
        DbCheckFindings sound = dpCheckFile(DbPath, {});
        EXPECT_TRUE(sound.readable);
        EXPECT_TRUE(sound.damaged.empty()) << sound.damaged.front().what << ": " << sound.damaged.front().reason;
        EXPECT_EQ(dpCheckSummary(sound), "No damage found in " + std::to_string(sound.elements) + " elements.");
        EXPECT_GE(sound.elements, 12);
        EXPECT_TRUE(dpRepairApplies(sound));

        // Where the note starts: the leading id, the record's header of 18
        // bytes and 8 per field, then the texts before it.
        int64_t offset = c.offset;
        if (offset >= kNote) {
            const RecordRec r = stored(6);
            int64_t note = 4 + 18 + 8 * int64_t(r.fieldCount);
            for (int32_t k = 0; k < r.fieldCount && r.fieldIds[k] != 2; ++k) note += int64_t(r.texts[k].size());
            offset = offset - kNote + note;
        }
        // Written over as a disk would: byte by byte where each one lies.
        for (qsizetype k = 0; k < c.bytes.size(); ++k) {
            const uint64_t at = fileOffset(path_, c.element, offset + k);
            ASSERT_NE(at, 0u) << "byte " << k;
            overwrite(path_, at, c.bytes.mid(k, 1));
        }
        std::vector<int> percents;
        const DbCheckFindings found = dpCheckFile(DbPath, [&percents](int p) {
            percents.push_back(p);
            return true;
        });
        const std::string summary = dpCheckSummary(found);
        EXPECT_TRUE(found.readable);
        for (const std::string& n : c.named) EXPECT_NE(summary.find(n), std::string::npos) << summary;
        bool reasoned = false;
        for (const DbDamage& d : found.damaged)
            if (d.id == c.element && d.reason.find(c.reason) != std::string::npos) reasoned = true;
        EXPECT_TRUE(reasoned) << summary;
        EXPECT_EQ(dpRepairApplies(found), c.repairApplies) << summary;
        EXPECT_FALSE(percents.empty());
        EXPECT_EQ(summary.find("Smith\" of F3"), summary.rfind("Smith\" of F3")) << "named twice: " << summary;
    }
    FormsTable.clear();
    DbPath.clear();
}

// What the check did is named truly, as a user knows it: a damaged record
// it removes is named with the folder that listed it (and counted as lost
// to the damage in the first line of its end), an entry naming no element
// is told per folder, an unlisted readable record as unlisted, and a
// damaged part nothing tells the kind of as such, in plain words.
TEST_F(DbCheck, RepairsNameWhatTheyDidTruly) {
    struct NamingCase {
        const char* name;
        std::function<void(DbCheck&)> build;
        int32_t element;      // written over (0: nothing)
        int64_t offset;       // from its leading id, counted over its parts' contents
        QByteArray over;      // the bytes written there
        std::vector<std::string> found;    // the findings: "id: what: a piece of the reason"
        std::vector<std::string> repairs;  // the repair lines, in order
        std::vector<std::string> lost;     // the records the damage took
        std::string firstLine;             // of the check's end
        int icon;
    };
    const std::vector<NamingCase> cases = {
        {"a damaged record its folder listed", [](DbCheck& t) {
             t.folder({3, -2, {}, {5, 6}});
             t.record(5, 3, {{1, "Jones"}});
             t.record(6, 3, {{1, "Smith"}, {2, "note"}});
         },
         // Its field count: more fields than any record holds.
         6, 4 + 16, QByteArray("\xff\x7f", 2),
         {"6: record 6 of F3: "},
         {"record 6 of F3 could not be read (the damage took it): it was taken out of its folder and deleted"},
         {"record 6 of F3"}, "The check is done, but 1 record was lost to the damage.", vbExclamation},
        {"a list entry naming no element", [](DbCheck& t) {
             t.folder({3, -2, {}, {5, 99}});
             t.record(5, 3, {{1, "Jones"}});
         },
         0, 0, {}, {}, {"folder \"F3\": list entries naming no readable record removed: 1"}, {},
         "The check is done.", vbInformation},
        {"an unlisted record that reads", [](DbCheck& t) {
             t.folder({3, -2, {}, {5}});
             t.record(5, 3, {{1, "Jones"}});
             t.record(6, 3, {{2, "note"}});
         },
         0, 0, {}, {}, {"record 6, which no folder listed, was deleted"}, {}, "The check is done.", vbInformation},
        // Element 9 (a placeholder nobody names) with its frame written over.
        {"a damaged part of hidden kind", [](DbCheck& t) {
             t.folder({3, -2, {}, {5}});
             t.record(5, 3, {{1, "Jones"}});
         },
         9, 0, noise(4, 31),
         {"9: a part of the file (number 9) whose kind the damage hides: its bytes are not where the file's layout places them"},
         {}, {}, "The check is done.", vbExclamation},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.build(*this);
        neClearFolderCache();
        neClearRecordCache();
        // Written over as a disk would, with the file closed: the library
        // reads it afresh when it opens again.
        closeDb();
        for (qsizetype k = 0; k < c.over.size(); ++k) {
            const uint64_t at = fileOffset(path_, c.element, c.offset + k);
            ASSERT_NE(at, 0u) << "byte " << k;
            overwrite(path_, at, c.over.mid(k, 1));
        }
        DbPath = QString::fromStdString(path_);
        f2OpenDB(DbPath);
        ASSERT_EQ(DbFile.mode, 1);
        DbCheckRun run;
        run.findings = dpCheckFile(DbPath, {});
        ASSERT_TRUE(run.findings.readable);
        std::vector<std::string> found;
        for (const DbDamage& d : run.findings.damaged)
            if (d.id != 0) found.push_back(std::to_string(d.id) + ": " + d.what + ": " + d.reason);
        ASSERT_EQ(found.size(), c.found.size()) << dpCheckSummary(run.findings);
        for (size_t k = 0; k < found.size(); ++k) EXPECT_EQ(found[k].rfind(c.found[k], 0), 0u) << found[k];
        kzmtest::FakeDbLog log;
        if (dpRepairApplies(run.findings)) {
            DbRepairs done = dpRepairDatabaseFor({}, &run.findings);
            EXPECT_EQ(done.lines, c.repairs);
            EXPECT_EQ(done.lost, c.lost);
            run.repairRan = true;
            run.repairs = done.lines;
            run.lost = done.lost;
        } else {
            EXPECT_TRUE(c.repairs.empty());
        }
        run.summary = dpCheckSummary(run.findings);
        const JobMessage end = jobOutcomeMessage(dpCheckOutcome(run));
        EXPECT_EQ(end.text.substr(0, end.text.find("\r\n")), c.firstLine) << end.text;
        EXPECT_EQ(end.icon, c.icon) << end.text;
        for (const std::string& l : c.lost) EXPECT_NE(end.text.find("Lost to the damage: " + l), std::string::npos) << end.text;
        // A record the damage took is never told as one no folder listed.
        if (!c.lost.empty())
            for (const std::string& r : run.repairs) EXPECT_EQ(r.find("which no folder listed"), std::string::npos) << r;
    }
    DbPath.clear();
}

// A text with one control code no stored text holds is damage wherever the
// code lies (the walk looks at a record's texts together, 32 and 8 bytes at
// a time); the codes the program keeps in texts and bytes above 0x7F are
// not.
TEST_F(DbCheck, ACodeInATextIsFoundWhereverItLies) {
    struct Case {
        size_t at;
        char code;
        bool damaged;
    };
    const std::string base(70, 'a');
    const Case cases[] = {{0, '\x02', true},  {7, '\x02', true},  {8, '\x00', true},   {15, '\x1b', true},
                          {16, '\x19', true}, {20, '\x03', true}, {5, '\t', false},    {9, '\x1f', false},
                          {12, '\x80', false}, {17, '\xff', false}, {3, '\x0d', false}, {19, '\x08', false},
                          // around the words of 32 bytes and the end of the text
                          {31, '\x04', true}, {32, '\x04', true}, {47, '\x1c', true}, {63, '\x02', true},
                          {64, '\x02', true}, {69, '\x0e', true}, {33, '\x1e', false}, {66, '\x7f', false}};
    FormRec form;
    form.id = 1;
    form.nextElementId = 10;
    FormsTable = {form};
    DbPath = QString::fromStdString(path_);
    for (const Case& c : cases) {
        SCOPED_TRACE("code " + std::to_string(static_cast<unsigned char>(c.code)) + " at " + std::to_string(c.at));
        std::string text = base;
        text[c.at] = c.code;
        folder({3, -2, {}, {5}});
        record(5, 3, {{1, text}, {2, "after"}});
        const DbCheckFindings found = dpCheckFile(DbPath, {});
        ASSERT_TRUE(found.readable);
        EXPECT_EQ(!found.damaged.empty(), c.damaged) << dpCheckSummary(found);
    }
    FormsTable.clear();
    DbPath.clear();
}

// The elements every database opens with are named as a user knows them:
// the head and the forms when their blocks are damaged, and each of head,
// forms and main folder when it is missing altogether.
TEST_F(DbCheck, TheHeadFormsAndMainFolderAreNamedWhenDamagedOrMissing) {
    DbPath = QString::fromStdString(path_);
    folder({3, -2, {}, {}});
    // The head's leading id written over: the head is named, not "element 1".
    overwrite(path_, fileOffset(path_, 1, 0), noise(4, 3));
    DbCheckFindings found = dpCheckFile(DbPath, {});
    std::string summary = dpCheckSummary(found);
    EXPECT_NE(summary.find("the database's head"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("element 1"), std::string::npos) << summary;
    EXPECT_FALSE(dpRepairApplies(found));

    TearDown();
    SetUp();
    DbPath = QString::fromStdString(path_);
    folder({3, -2, {}, {}});
    ASSERT_TRUE(dpCheckFile(DbPath, {}).damaged.empty());
    for (int32_t id : {2, 3}) {
        int32_t gone = id;
        api().ffDeleteEl(&gone);
    }
    found = dpCheckFile(DbPath, {});
    summary = dpCheckSummary(found);
    EXPECT_NE(summary.find("2 elements are damaged: the forms, the main folder."), std::string::npos) << summary;
    ASSERT_EQ(found.damaged.size(), 2u);
    EXPECT_EQ(found.damaged[0].reason, "it is missing from the file's layout");
    EXPECT_FALSE(dpRepairApplies(found));
    DbPath.clear();
}

// A picture of the picture library and an icon (elements the head names,
// no record or folder) are named as a user knows them, not as "element 9",
// and their damage leaves every folder's list sound.
TEST_F(DbCheck, APictureOrIconOfTheHeadIsNamedByItsName) {
    struct Case {
        const char* name;
        bool picture;
        std::string named;
    };
    const Case cases[] = {{"a picture", true, "the picture \"Bureau logo\" of the picture library"},
                          {"an icon", false, "the icon \"star\""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        DbPath = QString::fromStdString(path_);
        folder({3, -2, {}, {}});
        writeEl(9, std::string(200, 'p'));
        if (c.picture) {
            Head.pictureCount = 1;
            Head.pictureIds[0] = 9;
            Head.pictureCodes[0] = "bureau_logo";
            Head.pictureCaptions[0] = "Bureau logo";
        } else {
            Head.iconCount = 1;
            Head.iconIds[0] = 9;
            Head.iconCodes[0] = "star";
        }
        overwrite(path_, fileOffset(path_, 9, 0), noise(4, 5));
        const DbCheckFindings found = dpCheckFile(DbPath, {});
        const std::string summary = dpCheckSummary(found);
        EXPECT_NE(summary.find(c.named), std::string::npos) << summary;
        EXPECT_EQ(summary.find("element 9"), std::string::npos) << summary;
        bool seen = false;
        for (const DbDamage& d : found.damaged)
            if (d.id == 9) {
                seen = true;
                EXPECT_TRUE(d.listsSound) << d.what;
            }
        EXPECT_TRUE(seen) << summary;
        EXPECT_EQ(dpNotRepairedReason(found).find(c.named), std::string::npos) << "named as a reason";
        Head = DbHead{};
    }
    DbPath.clear();
}

TEST_F(DbCheck, AFileThatIsNoDatabaseIsSaidSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath("short.zqd");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    const DbCheckFindings found = dpCheckFile(path, {});
    EXPECT_FALSE(found.readable);
    EXPECT_EQ(dpCheckSummary(found),
              "The file cannot be read as a database: the file is shorter than a database's head.");
}

namespace {

// A record element's bytes as the store keeps them: type word, id, form,
// folder, field count, the field numbers, the texts' end offsets, the texts.
std::string recordBytes(int32_t id, int32_t folderId, const std::vector<std::pair<int32_t, std::string>>& fields,
                        int32_t typeWordId = 0) {
    kzmtest::Bytes b;
    b.i4(kTypeRecord).i4(typeWordId ? typeWordId : id).i4(1).i4(folderId).i2(static_cast<int16_t>(fields.size()));
    for (const auto& f : fields) b.i4(f.first);
    int32_t end = 0;
    for (const auto& f : fields) b.i4(end += static_cast<int32_t>(f.second.size()));
    for (const auto& f : fields) b.b += f.second;
    return b.b;
}

// Overwrites one 32-bit field of element id's slot in the layout table
// (4: address, 12: block size, 16: free bytes, 20: next part).
void patchSlot(const std::string& path, int32_t id, int field, int32_t value) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray head = f.read(4264);
    uint32_t slotCount;
    std::memcpy(&slotCount, head.constData() + 144, 4);
    for (uint32_t i = 0; i < slotCount; ++i) {
        const qint64 at = 4264 + 28 * qint64(i);
        ASSERT_TRUE(f.seek(at));
        int32_t slotId;
        ASSERT_EQ(f.read(reinterpret_cast<char*>(&slotId), 4), 4);
        if (slotId != id) continue;
        ASSERT_TRUE(f.seek(at + field));
        ASSERT_EQ(f.write(reinterpret_cast<const char*>(&value), 4), 4);
        return;
    }
    FAIL() << "no slot holds element " << id;
}

int32_t slotField(const std::string& path, int32_t id, int field) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    uint32_t slotCount;
    std::memcpy(&slotCount, all.constData() + 144, 4);
    for (uint32_t i = 0; i < slotCount; ++i) {
        const qsizetype at = 4264 + 28 * qsizetype(i);
        int32_t slotId, v;
        std::memcpy(&slotId, all.constData() + at, 4);
        if (slotId != id) continue;
        std::memcpy(&v, all.constData() + at + field, 4);
        return v;
    }
    return -1;
}

}  // namespace

// Each way a record or folder element can be wrong while its parts are
// framed soundly, named with its own reason and as a user knows it. Folder
// 3 "F3" lists records 5 and 6; record 6 is the one the case writes (form 1
// with fields 1..9, field 1 its title), record 5 stays sound and unnamed.
// The order of the tests inside one record decides the reason given: an
// impossible number or codes in an earlier field win over a repeat later,
// a repeat wins over codes in the same field.
TEST_F(DbCheck, EveryElementFaultIsNamedWithItsReason) {
    using namespace std::string_literals;
    const std::string twice = "a field appears twice", impossible = "a field has an impossible number",
                      codes = "a text holds codes that no typed text holds", after = "bytes follow its last field",
                      noFit = "its field table does not fit the record",
                      otherId = "it holds the number of another element";
    struct Case {
        const char* name;
        std::function<void(DbCheck&)> build;
        std::string reason;  // of element 6; empty: nothing damaged
        std::string what;    // element 6 as the summary names it
    };
    const std::vector<Case> cases = {
        // ---- sound tables, in any order ----
        {"fields in increasing order", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}, {2, "x"}})); },
         "", ""},
        {"fields out of order, none repeated",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{2, "x"}, {1, "Smith"}, {-20, ""}, {9, "y"}})); }, "", ""},
        {"no fields at all", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {})); }, "", ""},
        // ---- a field given twice ----
        {"a repeat next to it", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}, {1, "Jones"}})); },
         twice, "record 6 \"Jones\" of F3"},
        {"a repeat after a lower one",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{2, "x"}, {1, "Smith"}, {2, "y"}})); }, twice,
         "record 6 \"Smith\" of F3"},
        {"a repeat of the last field first",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{9, "a"}, {3, "b"}, {4, "c"}, {9, "d"}})); }, twice,
         "record 6 of F3"},
        {"an impossible number before a repeat",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{2, "x"}, {1 << 20, "y"}, {2, "z"}})); }, impossible,
         "record 6 of F3"},
        {"a repeat holding codes",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{2, "x"}, {3, "y"}, {2, "z\x02"}})); }, twice,
         "record 6 of F3"},
        {"codes before a repeat",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{2, "x\x03"}, {3, "y"}, {2, "z"}})); }, codes,
         "record 6 of F3"},
        // ---- binary values the program stores itself ----
        {"a relation link list holding ids 44 and 256",
         [](DbCheck& t) {
             t.writeEl(6, recordBytes(6, 3, {{-200003, "\x2c\0\0\0\0\x01\0\0"s}, {1, "Smith"}}));
         },
         "", ""},
        {"a stored formula's compiled part",
         [](DbCheck& t) {
             t.writeEl(6, recordBytes(6, 3, {{2, "\x08*math:[1]*2*opt:\x03\0\x01\0\x02\0"s}}));
         },
         "", ""},
        {"codes in a stored formula's text",
         [](DbCheck& t) {
             t.writeEl(6, recordBytes(6, 3, {{2, "\x08*math:[1]\x02*opt:\x03\0"s}}));
         },
         codes, "record 6 of F3"},
        {"codes in a system field", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{-252, "2026\x04"}})); },
         codes, "record 6 of F3"},
        // ---- impossible numbers ----
        {"field 0", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}, {0, "x"}})); }, impossible,
         "record 6 \"Smith\" of F3"},
        // A field the form does not have is kept: an element deleted in the
        // designer, a value a script or a network client set.
        {"above the form's fields", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{10, "x"}, {987002, "y"}})); },
         "", ""},
        {"above any form's fields", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1 << 20, "x"}})); },
         impossible, "record 6 of F3"},
        {"below every system field", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{-1300001, "x"}})); },
         impossible, "record 6 of F3"},
        // ---- lengths ----
        {"bytes after the last text",
         [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}}) + std::string(4, 'z')); }, after,
         "record 6 \"Smith\" of F3"},
        {"the last text past the end",
         [](DbCheck& t) {
             std::string b = recordBytes(6, 3, {{1, "Smith"}});
             b.resize(b.size() - 2);
             t.writeEl(6, b);
         },
         noFit, "record 6 of F3"},
        {"a field count larger than the table",
         [](DbCheck& t) {
             std::string b = recordBytes(6, 3, {{1, "Smith"}});
             b[16] = 50;
             t.writeEl(6, b);
         },
         noFit, "record 6 of F3"},
        // The block's frame still matches (its id at both ends) while the
        // length of the content the layout table gives does not: four
        // bytes of the record's last text cut off.
        {"the layout's length four bytes shorter",
         [](DbCheck& t) {
             t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}, {2, std::string(20, 'n')}}));
             // Closed first: the library writes its layout table when it closes.
             t.closeDb();
             // The element's last part (a rewrite that grows an element
             // chains a part to it).
             int32_t last = 6;
             while (slotField(t.file(), last, 20) > 0) last = slotField(t.file(), last, 20);
             patchSlot(t.file(), last, 16, slotField(t.file(), last, 16) + 4);
         },
         noFit, "record 6 of F3"},
        // ---- another element's number ----
        {"a record naming another id", [](DbCheck& t) { t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}}, 7)); },
         otherId, "record 6 of F3"},
        {"a folder naming another id",
         [](DbCheck& t) {
             t.writeEl(6, recordBytes(6, 3, {{1, "Smith"}}));
             Bytes b;
             b.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(9);
             b.str("F8").i4(8).i4(0).i4(0).i4(3).i4(-2);
             t.writeEl(8, b.b);
         },
         "", ""},
    };
    FormRec form;
    form.id = 1;
    form.nextElementId = 10;
    form.titleElementId = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        FormsTable = {form};
        folder({3, -2, {}, {5, 6}});
        record(5, 3, {{1, "Jones"}});
        c.build(*this);
        if (HasFatalFailure()) return;
        DbPath = QString::fromStdString(path_);
        const DbCheckFindings found = dpCheckFile(DbPath, {});
        ASSERT_TRUE(found.readable);
        std::vector<std::string> named;
        for (const DbDamage& d : found.damaged) {
            if (d.id == 8) {
                EXPECT_EQ(d.reason, otherId);
                EXPECT_EQ(d.what, "folder 8");
                continue;
            }
            named.push_back(std::to_string(d.id) + ": " + d.what + ": " + d.reason);
            EXPECT_TRUE(d.record);
        }
        const std::vector<std::string> expected =
            c.reason.empty() ? std::vector<std::string>{} : std::vector<std::string>{"6: " + c.what + ": " + c.reason};
        EXPECT_EQ(named, expected) << dpCheckSummary(found);
        EXPECT_EQ(found.repairsWanted, !found.damaged.empty());
    }
    FormsTable.clear();
    DbPath.clear();
}

namespace {

// The check's last words, built from a run through the one routine for a
// job's end: a sound file and a repaired one are done (no "No damage found"
// beside repairs: the summary is kept as the run made it), damage the
// repair passes did not run on is counted as left (a warning), and a file
// that cannot be read stops the check.
TEST(DbCheckEnd, EachEndOfTheCheckIsToldByTheOneRoutine) {
    const DbDamage record{12, "record 12", "its fields do not fit", true, true};
    const DbDamage layout1{0, "the file's layout", "a slot overlaps", false, false};
    const DbDamage layout2{0, "the file's layout", "a slot is cut", false, false};
    struct EndCase {
        const char* what;
        bool readable;
        std::vector<DbDamage> damaged;
        bool repairRan;
        std::string summary;
        std::string text;
        int icon;
    };
    const EndCase cases[] = {
        {"sound", true, {}, false, "No damage found in 40 elements.",
         "The check is done.\r\nNo damage found in 40 elements.", vbInformation},
        {"repaired", true, {record}, true, "1 element is damaged: record 12.\r\nRepaired: record 12 was mended.",
         "The check is done.\r\n1 element is damaged: record 12.\r\nRepaired: record 12 was mended.",
         vbInformation},
        {"damage left, the layout counted once", true, {layout1, layout2, record}, false,
         "2 elements are damaged: the file's layout, record 12.\r\nNothing was repaired: ...",
         "The check is done.\r\nDamaged elements left as they are: 2.\r\n"
         "2 elements are damaged: the file's layout, record 12.\r\nNothing was repaired: ...",
         vbExclamation},
        {"unreadable", false, {layout1}, false, "The file cannot be read as a database: a slot overlaps.",
         "The check stopped.\r\nThe file cannot be read as a database: a slot overlaps.", vbCritical},
    };
    for (const EndCase& c : cases) {
        DbCheckRun run;
        run.findings.readable = c.readable;
        run.findings.damaged = c.damaged;
        run.repairRan = c.repairRan;
        run.summary = c.summary;
        const JobMessage m = jobOutcomeMessage(dpCheckOutcome(run));
        EXPECT_EQ(m.text, c.text) << c.what;
        EXPECT_EQ(m.icon, c.icon) << c.what;
    }
}

}  // namespace
