// A whole database through the file and back: created, filled with forms
// holding elements of every kind, folders and subfolders, records with
// texts and stored files, users and groups, queries and rule sets, timers
// and user functions; saved, closed, opened again and compared with what
// was built. Saving again rewrites the same bytes, and a reader of the raw
// file written here from the file format sees the head words and the fixed
// elements.
#include "persist/folders.h"
#include "persist/records.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mkdata/starter.h"
#include "core/partext.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/dbcreate.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/defaults.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist/sortkeys.h"
#include "persist/storedfiles.h"
#include "persist/storelib.h"
#include "persist_fixture.h"

namespace {

using kzmtest::FakeFolders;

// ---- A reader of the raw file, from the file format alone ---------------

class RawFile {
public:
    // A file that cannot be opened leaves bytes_ empty; word then returns 0 and content returns
    // nullopt, so the expectations fail without a crash.
    explicit RawFile(const QString& path) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) bytes_ = f.readAll().toStdString();
    }
    // Copies the bytes in the machine's own byte order; memcpy is used because offsets need not be
    // aligned. An offset past the end yields 0.
    int32_t word(size_t offset) const {
        int32_t v = 0;
        if (offset + 4 <= bytes_.size()) std::memcpy(&v, bytes_.data() + offset, 4);
        return v;
    }
    int32_t headWord(int i) const { return word(static_cast<size_t>(i) * 4); }

    // The unscrambled content of element id; nullopt when the file has no
    // head part of that id or a part lies outside the file.
    std::optional<std::string> content(int32_t id) const {
        // The slot count is at 144 and the 28-byte slots start at 4264, so slot 2 is read from
        // 4264 + 56 = 4320.
        constexpr size_t kTable = 144 + 4120;
        const int32_t slotCount = word(144);
        if (slotCount <= 0) return std::nullopt;
        // Filled field by field, since the members stand in another order than in the file: id,
        // address in two words, size, free, next, parent.
        struct Slot {
            int32_t id, next, parent;
            uint64_t address;
            uint32_t size, free;
        };
        std::map<int32_t, Slot> byId;
        for (int32_t i = 0; i < slotCount; ++i) {
            const size_t at = kTable + static_cast<size_t>(i) * 28;
            Slot s{};
            s.id = word(at);
            if (s.id == -1) continue;
            // The low word goes through uint32_t first; a direct widening of a value with its top
            // bit set would fill the upper half with ones.
            s.address = static_cast<uint32_t>(word(at + 4)) |
                        (static_cast<uint64_t>(static_cast<uint32_t>(word(at + 8))) << 32);
            s.size = static_cast<uint32_t>(word(at + 12));
            s.free = static_cast<uint32_t>(word(at + 16));
            s.next = word(at + 20);
            s.parent = word(at + 24);
            byId[s.id] = s;
        }
        auto it = byId.find(id);
        // A slot with a nonzero parent is a later part of some other element, so it cannot be
        // asked for by its own id.
        if (it == byId.end() || it->second.parent != 0) return std::nullopt;
        std::string out;
        // The limit ends the walk even if the next links form a loop.
        for (int guard = 0; guard < 100000; ++guard) {
            const Slot& s = it->second;
            // A part takes size + 8 bytes, for the id word at either end. The free check keeps
            // size - free from wrapping round, as both are unsigned.
            if (s.address + 8 + s.size > bytes_.size() || s.free > s.size) return std::nullopt;
            // The closing id follows the whole part, free bytes included. With address 1000, size
            // 50 and free 10, the content is bytes 1004 to 1043 and the closing id is at 1054.
            if (word(s.address) != s.id || word(s.address + 4 + s.size) != s.id) return std::nullopt;
            out.append(bytes_, s.address + 4, s.size - s.free);
            if (s.next == 0) break;
            it = byId.find(s.next);
            if (it == byId.end()) return std::nullopt;
        }
        static const char key[32] = "302-61-47*0*0*0*0*0*0*219-04-96";
        // Runs after the parts are joined, because both cycles count from the start of the element
        // and not of a part. XOR undoes itself, and positions 7, 42, 77 and so on are stored
        // plain. The literal has 31 characters, so the last key byte is the terminating zero and
        // changes nothing.
        for (size_t i = 0; i < out.size(); ++i)
            if (i % 35 != 7) out[i] = static_cast<char>(out[i] ^ key[i % 32]);
        return out;
    }
    std::optional<int32_t> typeWord(int32_t id) const {
        const auto c = content(id);
        if (!c || c->size() < 4) return std::nullopt;
        int32_t v = 0;
        std::memcpy(&v, c->data(), 4);
        return v;
    }

private:
    std::string bytes_;
};

// ---- The whole model in comparable form ----------------------------------

template <typename T, typename N>
void trim(std::vector<T>& v, N count) {
    // Cuts off the spare slots kept beyond the count, so that two copies compare by their live
    // entries. A negative count gives an empty vector.
    v.resize(static_cast<size_t>(std::max<N>(count, 0)));
}

// Holds copies of the global tables, not references, so a dump stays valid after the database is
// closed and the model reset.
struct ModelDump {
    DbHead head;
    HeadTable<RuleSet, int16_t> ruleSets;
    HeadTable<TimerDef, int16_t> timers;
    HeadTable<UserFunctionRec, int16_t> functions;
    HeadTable<ReportArea, int32_t> areas;
    HeadTable<ReportTemplate, int32_t> reports;
    HeadTable<GroupRec, int32_t> groups;
    HeadTable<UserRec, int32_t> users;
    std::vector<FormRec> forms;
    TextList tableSheets, parsers;
    std::vector<FolderRec> folders;
    std::vector<RecordRec> records;
    std::map<int32_t, std::string> files;   // stored-file element -> bytes
};

// Adds the folder, then its records, then its subfolders in stored order, so two dumps of the same
// tree can be compared index by index. The start folder has depth 0, and folders down to depth 10
// are taken.
void walkFolder(int32_t id, ModelDump& d, int depth) {
    FolderRec f;
    neLoadFolder(id, f, false, true);
    trim(f.recordIds, f.recordCount);
    trim(f.subfolderIds, f.subfolderCount);
    d.folders.push_back(f);
    for (int32_t r : f.recordIds) {
        RecordRec rec;
        neLoadAdRec(r, rec, true, false);
        trim(rec.fieldIds, rec.fieldCount);
        trim(rec.texts, rec.fieldCount);
        // Session state, set to fixed values so that it cannot make equal records differ.
        rec.editSlot = rec.ownSlot = -1;
        rec.changed = rec.unavailable = 0;
        // The record text holds just a reference to the stored file; the bytes are fetched as
        // well, so that a lost or damaged file shows up in the comparison.
        for (const std::string& t : rec.texts)
            if (neIsFileValue(t)) d.files[static_cast<int32_t>(ParGetNum(t, "file_id"))] = neFieldFileData(t);
        d.records.push_back(rec);
    }
    if (depth < 10)
        for (int32_t sub : f.subfolderIds) walkFolder(sub, d, depth + 1);
}

// Needs an open database, because the folder walk loads from the store. The fields blanked on the
// way are those that may differ between sessions without the saved data being different.
ModelDump dumpModel() {
    ModelDump d;
    d.head = Head;
    d.head.enteredPassword.clear();
    d.head.dbPath.clear();
    // The activity log grows with every open and close.
    ParSet(d.head.props, "alog", "");
    d.ruleSets = RuleSetList;
    trim(d.ruleSets.items, d.ruleSets.count);
    // Rule sets hold vectors with spare slots of their own, so trimming the outer list alone would
    // not be enough.
    for (RuleSet& s : d.ruleSets.items) trim(s.rules, s.ruleCount);
    d.timers = TimerList;
    trim(d.timers.items, d.timers.count);
    d.functions = UserFunctionList;
    trim(d.functions.items, d.functions.count);
    d.areas = ReportAreaList;
    trim(d.areas.items, d.areas.count);
    for (ReportArea& a : d.areas.items) trim(a.items, a.itemCount);
    d.reports = ReportTemplateList;
    trim(d.reports.items, d.reports.count);
    d.groups = GroupList;
    trim(d.groups.items, d.groups.count);
    d.users = UserList;
    trim(d.users.items, d.users.count);
    for (UserRec& u : d.users.items) u.loggedIn = 0;
    // Forms are numbered from 1, and entry 0 is left out. Each is copied before trimming, which
    // leaves the live table as it was.
    for (int32_t i = 1; i <= Head.formCount; ++i) {
        FormRec f = FormsTable[static_cast<size_t>(i)];
        trim(f.elements, f.elementCount);
        trim(f.sheets, f.sheetCount);
        trim(f.templates, f.templateCount);
        // Ids and texts are parallel lists under one count, so both are cut to the same length.
        trim(f.defaultIds, f.defaultCount);
        trim(f.defaultTexts, f.defaultCount);
        for (ElementRec& e : f.elements) {
            e.systemFlag = 0;
            e.compiled.clear();
        }
        f.sheetBuffer.clear();
        d.forms.push_back(f);
    }
    d.tableSheets = TableSheetList;
    d.parsers = ParserList;
    // Without emptying the caches the walk could return what is still in memory instead of what
    // the store holds.
    neClearFolderCache();
    neClearRecordCache();
    walkFolder(kMainFolderId, d, 0);
    return d;
}

// Every element's content, through the library.
std::map<int32_t, std::string> allElements() {
    std::map<int32_t, std::string> out;
    const StrovaneApi* api = strovaneApi();
    int32_t next = 0;
    api->ffProGetElN(&next);
    // The number reported by the library is an upper bound that is not itself read. Ids with a
    // negative size are passed over, while an empty element still gets an entry.
    for (int32_t id = 1; id < next; ++id) {
        const int64_t size = f2ElementSize(id);
        if (size < 0) continue;
        std::string bytes(static_cast<size_t>(size), '\0');
        // The library takes pointers, so it is given copies of the id and size, and the loop
        // variable stays out of its reach.
        int32_t ok = 0, rid = id, n = static_cast<int32_t>(size);
        api->ffReadElBegin(&rid, &ok);
        if (ok) api->ffInArr(bytes.data(), &n);
        // Called even when the begin call reported failure, so that the pair stays matched.
        api->ffReadElEnd();
        if (ok) out[id] = bytes;
    }
    return out;
}

class RoundTripTest : public ::testing::Test {
protected:
    // The model and the hooks are globals shared by the tests, so they are reset before anything
    // is opened.
    void SetUp() override {
        kzmtest::resetPersistModel();
        dbSessionHooksReset();
        lookupHooksReset();
        NoDatabaseOpen = true;
        ASSERT_TRUE(dir_.isValid());
        path_ = QDir(dir_.path()).filePath("round.zqd");
        ASSERT_TRUE(starter::writeDefaultPictures(folders_.programFolder()));
    }
    void TearDown() override {
        // Closing comes first, while the model and hooks it may need are still in place. The
        // temporary folder is removed later, when the fixture is destroyed.
        neCloseDB();
        dbSessionHooksReset();
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }

    // Fills the open database with a little of everything.
    void fill() {
        std::vector<starter::ElementSpec> every;
        // Text is put first, so positions 0, 1 and 2 of the list hold kinds 2, 0 and 1; from 3 on,
        // position and kind agree.
        every.push_back({2, "Text", {}});
        for (int16_t kind = 0; kind <= 13; ++kind)
            if (kind != 2) every.push_back({kind, "Kind " + std::to_string(kind), kind == 4 || kind == 7 ? "One\r\nTwo" : ""});
        const int32_t formA = starter::addForm("Everything", every);
        const int32_t formB = starter::addForm("Second", {{2, "Title", {}}, {6, "Body", {}}});
        // Taken after both forms are added, so that no later addForm can move the table under the
        // reference.
        FormRec& a = FormsTable[static_cast<size_t>(formA)];
        // What every reader fills in when it is missing, set here already so
        // that the model read back can be compared as a whole.
        for (int16_t e = 0; e < a.elementCount; ++e)
            if (a.elements[static_cast<size_t>(e)].kind == ekRelGrid)
                neSortKeyOption(a.elements[static_cast<size_t>(e)].props, "ts_sort", 0, 0, false);
        for (const char* key : {"notify_script", "ipcmsg_script", "netmsg_script"})
            ParSet(Head.props, key, neEmptyScriptAction());
        a.sheetCount = 2;
        neInitNewSheet(a, 1);
        a.elements[3].sheetId = a.sheets[1].id;
        a.templateCount = 1;
        // One slot more than the count, as in several lists below; trim removes it from the dump.
        a.templates.resize(2);
        a.templates[0].name = "Export";
        a.templates[0].number = a.nextTemplateNumber++;
        a.templates[0].parts[0] = "[Text]";
        a.defaultCount = 1;
        a.defaultIds = {a.elements[0].id, 0};
        a.defaultTexts = {"default text", ""};
        TableSheetList.count = 1;
        TableSheetList.counter = 2;
        // Split because 2 is a hex digit and would otherwise join the escape before it.
        TableSheetList.texts[0] = "ts_id\x07" "2\x05";
        neSaveForms();

        // Covers nesting below the main folder and a branch below folder 4. dumpModel starts at
        // the main folder, so a folder not reachable from there would be missed.
        const int32_t sub = starter::addFolder(kMainFolderId, "Sub");
        const int32_t subsub = starter::addFolder(sub, "Sub of sub");
        const int32_t other = starter::addFolder(4, "Under the second folder");

        const QString attachment = QDir(dir_.path()).filePath("note.txt");
        {
            // The inner block closes the file, and so flushes it, before neStoreFile reads it.
            QFile f(attachment);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("stored file bytes \x01\x02\x03 and more");
        }
        int32_t fileId = 0;
        ASSERT_TRUE(neStoreFile(1, attachment, fileId, false));
        const std::string fileValue = neMakeFileValue(attachment.toStdString(), fileId);

        starter::addRecord(sub, formA, {{0, "first"}, {5, "True"}, {6, "line 1\r\nline 2"}});
        starter::addRecord(subsub, formA, {{0, "with a file"}, {1, fileValue}});
        // Bytes from 0x7f upwards must come back unchanged, without any text conversion. The
        // length 9 is six characters plus three bytes.
        starter::addRecord(other, formB, {{0, "title"}, {1, std::string("bytes \x7f\x80\xff", 9)}});
        starter::addRecord(kMainFolderId, formB, {{0, ""}, {1, "empty title"}});

        // Users, groups, queries with rule sets, a timer, a user function.
        GroupList.items.resize(static_cast<size_t>(GroupList.count) + 2);
        // The count is raised while the new slot is taken, so it goes from n to n + 1 and the
        // reference is to slot n. The same pattern adds the user, the timer and the function.
        GroupRec& g = GroupList.items[static_cast<size_t>(GroupList.count++)];
        g.id = 3;
        g.name = "Readers";
        g.access = kAccessRead;
        g.description = "read only";
        neDefaultAbilities(g.props);
        ParSet(g.props, "ability5", "0");
        UserList.items.resize(static_cast<size_t>(UserList.count) + 2);
        UserRec& u = UserList.items[static_cast<size_t>(UserList.count++)];
        u.id = 4;
        u.active = 1;
        u.groupId = 3;
        u.login = "reader";
        u.password = "Secret";
        u.comments = "added by the test";
        // Has to follow both additions, since the new user refers to group id 3.
        neSetUserGroupIndexes();

        int16_t q = Head.queryCount;
        neInitNewQuery(Head, q, FormsTable[static_cast<size_t>(formA)].id);
        ++Head.queryCount;
        // The rules go into the last rule set of the list, so the query has to be set up before
        // this.
        RuleSet& rs = RuleSetList.items[static_cast<size_t>(RuleSetList.count - 1)];
        rs.ruleCount = 2;
        rs.rules.resize(5);
        rs.rules[0] = Rule{1, a.elements[0].id, "Text", "0first", "x\x07" "1\x05"};
        rs.rules[1] = Rule{3, -252, "", "02026-01-01", ""};

        TimerList.items.resize(static_cast<size_t>(TimerList.count) + 2);
        TimerDef& t = TimerList.items[static_cast<size_t>(TimerList.count++)];
        // The two counters work differently: here nextId holds the last id given out, for
        // functions the next free one. Starting from 4, a timer gets 5 and a function gets 4.
        t.id = ++TimerList.nextId;
        t.name = "nightly";
        t.enabled = -1;
        ParSet(t.options, "per", "1");
        t.action = neActionLine("show", "hello");
        UserFunctionList.items.resize(static_cast<size_t>(UserFunctionList.count) + 2);
        UserFunctionRec& fn = UserFunctionList.items[static_cast<size_t>(UserFunctionList.count++)];
        fn.id = UserFunctionList.nextId++;
        fn.name = "twice";
        fn.action = neActionLine("calc", "2*x");

        RootNow = FolderRec{};
    }

    FakeFolders folders_;
    QTemporaryDir dir_;
    QString path_;
};

TEST_F(RoundTripTest, AWholeDatabaseComesBackAsItWasSaved) {
    ASSERT_TRUE(neCreateDB(path_));
    fill();
    ASSERT_TRUE(neSaveAll());
    const ModelDump before = dumpModel();
    // These counts keep the comparison from passing on an empty dump: four records were added, one
    // of them with a stored file.
    ASSERT_GE(before.folders.size(), 6u);
    ASSERT_EQ(before.records.size(), 4u);
    ASSERT_EQ(before.files.size(), 1u);
    ASSERT_TRUE(neCloseDB());

    // Wipes the model, so what the second dump finds must have come from the file.
    kzmtest::resetPersistModel();
    neLoadDB(path_, 0, {}, {});
    ASSERT_FALSE(NoDatabaseOpen);
    const ModelDump after = dumpModel();

    // Parts are compared before the whole, here and for the forms, so that a failure names the
    // part that differs.
    EXPECT_EQ(after.head.props, before.head.props);
    for (size_t q = 0; q < 3; ++q) EXPECT_EQ(after.head.queries[q], before.head.queries[q]) << q;
    EXPECT_EQ(after.head, before.head);
    EXPECT_EQ(after.ruleSets, before.ruleSets);
    EXPECT_EQ(after.timers, before.timers);
    EXPECT_EQ(after.functions, before.functions);
    EXPECT_EQ(after.areas, before.areas);
    EXPECT_EQ(after.reports, before.reports);
    EXPECT_EQ(after.groups, before.groups);
    EXPECT_EQ(after.users, before.users);
    // Sizes are asserted, not just expected, because the loop indexes both lists.
    ASSERT_EQ(after.forms.size(), before.forms.size());
    for (size_t i = 0; i < before.forms.size(); ++i) {
        const FormRec& b = before.forms[i];
        const FormRec& a = after.forms[i];
        ASSERT_EQ(a.elements.size(), b.elements.size()) << b.name;
        for (size_t e = 0; e < b.elements.size(); ++e)
            EXPECT_EQ(a.elements[e], b.elements[e]) << b.name << ": " << b.elements[e].name;
        EXPECT_EQ(a.sheets, b.sheets) << b.name;
        EXPECT_EQ(a.templates, b.templates) << b.name;
        EXPECT_EQ(a, b) << "form " << b.name;
    }
    EXPECT_EQ(after.tableSheets, before.tableSheets);
    EXPECT_EQ(after.parsers, before.parsers);
    ASSERT_EQ(after.folders.size(), before.folders.size());
    for (size_t i = 0; i < before.folders.size(); ++i)
        EXPECT_EQ(after.folders[i], before.folders[i]) << "folder " << before.folders[i].id;
    ASSERT_EQ(after.records.size(), before.records.size());
    for (size_t i = 0; i < before.records.size(); ++i)
        EXPECT_EQ(after.records[i], before.records[i]) << "record " << before.records[i].id;
    EXPECT_EQ(after.files, before.files);
    // Checked against the literal as well, since two equally wrong dumps would still match each
    // other.
    EXPECT_EQ(before.files.begin()->second, "stored file bytes \x01\x02\x03 and more");
}

TEST_F(RoundTripTest, SavingAgainWritesTheSameBytes) {
    ASSERT_TRUE(neCreateDB(path_));
    fill();
    ASSERT_TRUE(neSaveAll());
    ASSERT_TRUE(neCloseDB());
    neLoadDB(path_, 0, {}, {});
    ASSERT_FALSE(NoDatabaseOpen);

    // Both saves happen after reopening with no change between them, so a difference can only come
    // from saving itself.
    ASSERT_TRUE(neSaveAll());
    const auto first = allElements();
    ASSERT_TRUE(neSaveAll());
    const auto second = allElements();

    ASSERT_EQ(first.size(), second.size());
    // With equal sizes, finding each id of the first map in the second shows that the ids are the
    // same; at throws if one is missing.
    for (const auto& [id, bytes] : first) EXPECT_EQ(second.at(id), bytes) << "element " << id;
}

TEST_F(RoundTripTest, ARawReaderSeesTheHeadWordsAndTheFixedElements) {
    ASSERT_TRUE(neCreateDB(path_));
    fill();
    // The reader loads the file once in its constructor, so the database must be closed first.
    ASSERT_TRUE(neCloseDB());

    const RawFile raw(path_);
    EXPECT_EQ(raw.headWord(0), 200);
    EXPECT_EQ(raw.headWord(1), 101);
    EXPECT_EQ(raw.headWord(3), 123);
    EXPECT_EQ(raw.typeWord(1), kHeadVersionCurrent);
    EXPECT_EQ(raw.typeWord(2), kFormsTypeWord);
    for (int32_t id : {3, 4, 5}) EXPECT_EQ(raw.typeWord(id), kTypeFolder) << id;
    // The forms element names the forms as the model held them.
    const auto forms = raw.content(2);
    // Asserted before the pointer access below. The name can be searched for because content has
    // already undone the scrambling.
    ASSERT_TRUE(forms.has_value());
    EXPECT_NE(forms->find("Everything"), std::string::npos);
}

}  // namespace
