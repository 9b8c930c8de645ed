// The rescue of a damaged database into a new file: a database of a few
// hundred records in nested folders, with a real head and forms, is
// damaged in one place per case (the head, the forms, the main folder, a
// folder, a record, the layout table, a zeroed file head, a cut end, a
// commit cut short). For each, the check names the damage, and the rescue's
// new file passes the check, opens (head and forms load) and holds every
// record the damage did not touch, value by value, in its folder; the
// damaged file is not changed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <array>

#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "dbadmin/dbcheck.h"
#include "dbadmin/dbrescue.h"
#include "fake_services.h"
#include "maint_fixture.h"
#include "persist/damagedtext.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "core/codec.h"
#include "core/partext.h"
#include "persist/dbcreate.h"
#include "persist/dbdamage.h"
#include "persist/dbpassword.h"
#include "core/pwhash.h"
#include "persist/defaults.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/textstore.h"
#include "persist/newobjects.h"
#include "persist/lookups.h"

namespace kzmtest {
namespace rescuetest {

constexpr int32_t kRecordCount = 300;
// Folders 4 to 12 under the main folder 3: 4 {6, 7}, 5 {8, 9}, 8 {10},
// 10 {11}, 11 {12}.
const std::map<int32_t, std::pair<int32_t, std::vector<int32_t>>> kTree = {
    {3, {-2, {4, 5}}}, {4, {3, {6, 7}}}, {5, {3, {8, 9}}}, {6, {4, {}}},   {7, {4, {}}},
    {8, {5, {10}}},    {9, {5, {}}},      {10, {8, {11}}}, {11, {10, {12}}}, {12, {11, {}}}};

int32_t u32At(const QByteArray& b, qsizetype at) {
    int32_t v = 0;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}

// The bytes of the file that an element's slot and blocks take, by id
// (single-part elements; a part of several parts counts as all of its
// blocks), from the layout table as the file holds it.
std::map<int32_t, std::vector<std::pair<qsizetype, qsizetype>>> elementRanges(const QByteArray& b) {
    std::map<int32_t, std::vector<std::pair<qsizetype, qsizetype>>> out;
    const int32_t slotCount = u32At(b, 144);
    struct Slot { int32_t id, next, parent; qsizetype slot, address, size; };
    std::map<int32_t, Slot> byId;
    for (int32_t k = 0; k < slotCount; ++k) {
        const qsizetype s = 4264 + 28 * qsizetype(k);
        const int32_t id = u32At(b, s);
        if (id == -1) continue;
        byId.try_emplace(id, Slot{id, u32At(b, s + 20), u32At(b, s + 24), s, u32At(b, s + 4), u32At(b, s + 12)});
    }
    for (const auto& [id, s] : byId) {
        if (s.parent != 0) continue;
        for (int32_t part = id, guard = 0; part != 0 && byId.count(part) && guard < 100; ++guard) {
            const Slot& p = byId[part];
            out[id].push_back({p.slot, p.slot + 28});
            out[id].push_back({p.address, p.address + p.size + 8});
            part = p.next;
        }
    }
    return out;
}

bool touches(const std::vector<std::pair<qsizetype, qsizetype>>& ranges, qsizetype from, qsizetype to) {
    for (const auto& [a, e] : ranges)
        if (a < to && from < e) return true;
    return false;
}

QByteArray rescueNoise(int n, uint32_t seed) {
    QByteArray b(n, '\0');
    for (char& c : b) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return b;
}

QByteArray bytesOfFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace rescuetest

using namespace rescuetest;

class DbRescue : public MaintDb {
protected:
    void SetUp() override {
        MaintDb::SetUp();
        // A real head and real forms: two forms with the fields 1 and 2.
        Head = DbHead{};
        neInitNewHead(Head);
        neDefaultUsersAndGroups(Head);
        neSetUserGroupIndexes();
        neClearFormsModel();
        for (int16_t index = 0; index < 2; ++index) {
            neInitNewForm(index);
            neInitNewElement(index, 1, ekText);
            FormRec& f = FormsTable[static_cast<size_t>(index) + 1];
            f.elementCount = 2;
            f.name = index == 0 ? "Clients" : "Orders";
        }
        Head.formCount = 2;
        neSaveHead(Head);
        // Saved again, as the program's later saves do: with the groups'
        // abilities the first save gave them.
        neSaveHead(Head);
        neSaveForms();
        // The records, spread over the folders and both forms.
        std::map<int32_t, std::vector<int32_t>> lists;
        for (int32_t i = 0; i < kRecordCount; ++i) {
            const int32_t id = createEl(std::string(4, '\0'));
            const int32_t folderId = 3 + i % 10;
            const int32_t form = FormsTable[1 + static_cast<size_t>(i % 2)].id;
            record(id, folderId, form,
                   {{1, "Name " + std::to_string(i)}, {2, "Note " + std::to_string(i) + std::string(i % 7 * 9, 'x')}});
            lists[folderId].push_back(id);
            original_[id] = stored(id);
        }
        for (const auto& [id, node] : kTree) folder({id, node.first, node.second, lists[id]});
        api().ffClose();
        source_ = QString::fromStdString(path_);
        sound_ = bytesOfFile(source_);
    }
    void TearDown() override {
        f2CloseDB();
        neClearModel();
        Head = DbHead{};
        MaintDb::TearDown();
    }

    QString file(const QString& name) { return QString::fromStdString(dir_.path().toStdString()) + "/" + name; }

    std::map<int32_t, RecordRec> original_;
    QString source_;
    QByteArray sound_;
};

TEST_F(DbRescue, TheSoundFileChecksCleanAndOpens) {
    EXPECT_TRUE(dpCheckFile(source_, {}).damaged.empty()) << dpCheckSummary(dpCheckFile(source_, {}));
    f2OpenDB(source_);
    EXPECT_NE(neLoadHead(Head), 0);
    int16_t quiet = 1, keep = -1;
    EXPECT_EQ(neLoadAllFR(quiet, keep), -1);
}

struct RescueCase {
    const char* name;
    // Makes the damaged bytes from the sound ones; sets the byte range the
    // damage covers (to = from for a cut: everything from there on).
    std::function<QByteArray(const QByteArray& sound, qsizetype& from, qsizetype& to)> damage;
    bool headLost = false, formsLost = false;
    // A record whose read must tell the user that the database is damaged.
    int32_t readTold = 0;
    // The head reads, but bytes were written over its users' and groups'
    // texts: the opening and the check of the open database name them.
    bool usersAndGroups = false;
};

// The file offset of content byte `at` of element id (its parts followed
// through the layout table, their free bytes left out).
qsizetype contentOffset(const QByteArray& b, int32_t id, int32_t at) {
    std::map<int32_t, std::array<int32_t, 4>> parts;  // address, size, free, next
    for (int32_t k = 0; k < u32At(b, 144); ++k) {
        const qsizetype s = 4264 + 28 * qsizetype(k);
        parts.try_emplace(u32At(b, s), std::array<int32_t, 4>{u32At(b, s + 4), u32At(b, s + 12), u32At(b, s + 16),
                                                              u32At(b, s + 20)});
    }
    for (int32_t part = id; part != 0 && parts.count(part); part = parts[part][3]) {
        const auto& p = parts[part];
        if (at < p[1] - p[2]) return p[0] + 4 + at;
        at -= p[1] - p[2];
    }
    return 0;
}

// The byte the file stores for content byte `at` holding c: contents are
// stored scrambled with the format's key.
char storedByte(int32_t at, char c) {
    static const char key[] = "302-61-47*0*0*0*0*0*0*219-04-96";  // and its zero: 32 bytes
    return at % 35 == 7 ? c : static_cast<char>(c ^ key[at % 32]);
}

QByteArray overElement(const QByteArray& sound, int32_t id, int32_t at, int n, qsizetype& from, qsizetype& to) {
    from = contentOffset(sound, id, at);
    EXPECT_GT(from, 0) << "element " << id << " has no byte " << at;
    EXPECT_EQ(contentOffset(sound, id, at + n - 1), from + n - 1) << "the damage spans two parts";
    to = from + n;
    QByteArray b = sound;
    b.replace(from, n, rescueNoise(n, static_cast<uint32_t>(id) * 7u + 1u));
    return b;
}

TEST_F(DbRescue, EveryDamagedCopyGivesBackEveryUntouchedRecord) {
    // The 24th record: its element id.
    const int32_t someRecord = std::next(original_.begin(), 24)->first;
    const int32_t lastRecord = original_.rbegin()->first;
    // Where the administrators' abilities lie in the head.
    f2OpenDB(source_);
    const int32_t abilities = static_cast<int32_t>(readEl(1).find("ability17"));
    f2CloseDB();
    ASSERT_GT(abilities, 0);
    const std::vector<RescueCase> cases = {
        {"head", [](const QByteArray& s, qsizetype& f, qsizetype& t) { return overElement(s, 1, 40, 64, f, t); }, true},
        {"forms", [](const QByteArray& s, qsizetype& f, qsizetype& t) { return overElement(s, 2, 60, 64, f, t); }, false, true},
        {"main folder", [](const QByteArray& s, qsizetype& f, qsizetype& t) { return overElement(s, 3, 10, 16, f, t); }},
        // The counts of folder 5's lists (its name "F5" read whole).
        {"folder", [](const QByteArray& s, qsizetype& f, qsizetype& t) { return overElement(s, 5, 39, 8, f, t); }},
        {"record", [someRecord](const QByteArray& s, qsizetype& f, qsizetype& t) {
             return overElement(s, someRecord, 8, 16, f, t);
         }, false, false, someRecord},
        {"users and groups", [abilities](const QByteArray& s, qsizetype& f, qsizetype& t) {
             QByteArray b = overElement(s, 1, abilities - 2, 16, f, t);
             b[f + 5] = storedByte(abilities + 3, '\x02');  // noise holds such codes nearly always
             return b;
         }, false, false, 0, true},
        {"layout table", [](const QByteArray& s, qsizetype& f, qsizetype& t) {
             f = 4264 + 28 * 40 + 3;
             t = f + 100;
             QByteArray b = s;
             b.replace(f, t - f, rescueNoise(100, 5));
             return b;
         }},
        {"zeroed file head", [](const QByteArray& s, qsizetype& f, qsizetype& t) {
             f = 0;
             t = 0;  // the table is left whole: nothing is touched
             QByteArray b = s;
             b.replace(0, 512, QByteArray(512, '\0'));
             return b;
         }},
        {"cut end", [](const QByteArray& s, qsizetype& f, qsizetype& t) {
             f = t = s.size() - 100;
             return s.left(f);
         }},
        {"commit cut short", [this, lastRecord](const QByteArray& s, qsizetype& f, qsizetype& t) {
             // One more record and its folder's longer list, cut where the
             // old file ended plus a few bytes: the layout table already
             // names the new block.
             const QString grown = file("grown.zqd");
             EXPECT_TRUE(writeFile(grown, s));
             f2OpenDB(grown);
             const int32_t id = createEl(std::string(4, '\0'));
             record(id, 9, FormsTable[1].id, {{1, "New"}});
             std::vector<int32_t> list = listOf(9);
             list.push_back(id);
             folder({9, 5, {}, list});
             f2CloseDB();
             (void)lastRecord;
             const QByteArray b = bytesOfFile(grown);
             f = t = s.size() + 10;
             return b.left(f);
         }},
    };
    // The main folder's place and name in the sound file (it has no name).
    f2OpenDB(source_);
    const FolderRec soundMain = storedFolder(3);
    f2CloseDB();
    for (const RescueCase& c : cases) {
        SCOPED_TRACE(c.name);
        qsizetype from = 0, to = 0;
        neClearModel();
        const QByteArray damagedBytes = c.damage(sound_, from, to);
        const bool cut = from == to && from > 0;
        const QString damaged = file(QString("damaged-%1.zqd").arg(c.name).replace(' ', '_'));
        ASSERT_TRUE(writeFile(damaged, damagedBytes));

        // The check names the damage.
        // (A head or forms whose blocks hold together are named by their
        // failing read, as the check window adds it.)
        const DbCheckFindings found = dpCheckFile(damaged, {});
        if (c.usersAndGroups) {
            // The head loads, and the opening and Check of the open file name
            // its users and groups.
            f2OpenDB(damaged);
            DbPath = damaged;
            ASSERT_NE(neLoadHead(Head), 0);
            EXPECT_EQ(ParGetNum(GroupList.items[0].props, "ability17"), 0) << "the damage missed the abilities";
            EXPECT_NE(dpOpenedStructureDamage().find("the users and groups"), std::string::npos);
            const DbCheckFindings open = dpCheckFile(damaged, {});
            ASSERT_FALSE(open.damaged.empty());
            EXPECT_EQ(open.damaged.front().what, "the database's head") << dpCheckSummary(open);
            EXPECT_NE(open.damaged.front().reason.find("users and groups"), std::string::npos);
            f2CloseDB();
            neClearModel();
            Head = DbHead{};
            DbPath = source_;
        } else if (c.headLost || c.formsLost) {
            f2OpenDB(damaged);
            DamageQuiet quiet;
            int16_t q = 1, keep = -1;
            EXPECT_TRUE(neLoadHead(Head) == 0 || neLoadAllFR(q, keep) == 0);
            f2CloseDB();
            neClearModel();
            Head = DbHead{};
        } else {
            EXPECT_FALSE(found.damaged.empty() && found.readable) << dpCheckSummary(found);
        }

        if (c.readTold) {
            // Reading the damaged record tells the user once, in the plain
            // sentence naming the file and the folder; the record comes back
            // empty and marked damaged, and nothing is written.
            f2OpenDB(damaged);
            DbPath = damaged;
            neForgetOpenedDamage();
            // Its folder is the one shown.
            FolderRec listing;
            neLoadFolder(original_.at(c.readTold).folderId, listing, false, false);
            RootNow = listing;
            FakeMessageBox box;
            box.answerAllWithDefault();
            for (int twice = 0; twice < 2; ++twice) {
                RecordRec read;
                neLoadAdRec(c.readTold, read, false, false);
                EXPECT_TRUE(RecordLoadFailed && RecordLoadDamaged);
                EXPECT_EQ(read.fieldCount, 0);
                EXPECT_EQ(read.id, c.readTold);
                EXPECT_EQ(read.folderId, listing.id) << "a damaged record stays in the folder shown";
                QCoreApplication::processEvents();
            }
            RecordRec sound;
            neLoadAdRec(original_.rbegin()->first, sound, false, false);
            EXPECT_FALSE(RecordLoadFailed || RecordLoadDamaged);
            ASSERT_EQ(box.messages().size(), 1u);
            const std::string& said = box.messages()[0].text;
            EXPECT_NE(said.find("damaged-record.zqd"), std::string::npos) << said;
            EXPECT_NE(said.find("record " + std::to_string(c.readTold) + " of F" +
                                std::to_string(listing.id)), std::string::npos) << said;
            EXPECT_NE(said.find("Check, Rescue and Restore"), std::string::npos) << said;
            EXPECT_TRUE(neOpenedDatabaseDamaged());
            RootNow = FolderRec{};
            f2CloseDB();
            neClearModel();
            DbPath = source_;
            EXPECT_EQ(bytesOfFile(damaged), damagedBytes) << "reading the damaged file wrote it";
        }

        // The rescue.
        const QString rescued = dpRescueName(damaged);
        const DbRescueResult r = dpRescueFile(damaged, rescued, {});
        ASSERT_TRUE(r.written) << r.failure;
        EXPECT_EQ(r.headRebuilt, c.headLost) << dpRescueSummary(r, rescued);
        EXPECT_EQ(r.formsRebuilt, c.formsLost) << dpRescueSummary(r, rescued);
        EXPECT_EQ(bytesOfFile(damaged), damagedBytes) << "the damaged file was written";

        // The new file checks clean and opens.
        const DbCheckFindings again = dpCheckFile(rescued, {});
        EXPECT_TRUE(again.readable && again.damaged.empty()) << dpCheckSummary(again);
        f2OpenDB(rescued);
        ASSERT_EQ(DbFile.mode, 1);
        EXPECT_NE(neLoadHead(Head), 0);
        int16_t quiet = 1, keep = -1;
        EXPECT_EQ(neLoadAllFR(quiet, keep), -1);
        // Its users and groups are sound, and the administrators may reach
        // Security and backup (ability 17) again.
        EXPECT_EQ(neDamagedUsersAndGroups(), 0);
        EXPECT_EQ(ParGetNum(GroupList.items[0].props, "ability17"), 1);

        // Every record the damage did not touch, value by value, listed by
        // its own folder.
        const auto ranges = elementRanges(damagedBytes.size() > sound_.size() ? damagedBytes : sound_);
        int32_t expected = 0;
        for (const auto& [id, before] : original_) {
            const auto it = ranges.find(id);
            const bool touched = it == ranges.end() ||
                                 (cut ? touches(it->second, from, std::numeric_limits<qsizetype>::max())
                                      : touches(it->second, from, to));
            if (touched) continue;
            ++expected;
            const RecordRec now = stored(id);
            EXPECT_EQ(now.fieldIds, before.fieldIds) << "record " << id;
            EXPECT_EQ(now.texts, before.texts) << "record " << id;
            EXPECT_EQ(now.formId, before.formId) << "record " << id;
            EXPECT_EQ(now.folderId, before.folderId) << "record " << id;
            const std::vector<int32_t> list = listOf(before.folderId);
            EXPECT_NE(std::find(list.begin(), list.end(), id), list.end()) << "record " << id << " not listed";
        }
        EXPECT_GE(r.records, expected);
        EXPECT_GT(expected, kRecordCount - 30);
        // Every folder of the tree is there, under its parent.
        for (const auto& [id, node] : kTree) {
            const FolderRec f = storedFolder(id);
            EXPECT_EQ(f.hidden, 0) << "folder " << id;
            if (id != 3) EXPECT_EQ(f.parentId, node.first) << "folder " << id;
            // The main folder keeps its place and its name, unless the
            // damage took its own head.
            if (id == 3 && std::string(c.name) != "main folder") {
                EXPECT_EQ(f.parentId, soundMain.parentId);
                EXPECT_EQ(f.name, soundMain.name);
            }
            for (const int32_t sub : node.second)
                EXPECT_NE(std::find(f.subfolderIds.begin(), f.subfolderIds.begin() + f.subfolderCount, sub),
                          f.subfolderIds.begin() + f.subfolderCount)
                    << "folder " << sub << " not under " << id;
        }
        f2CloseDB();
        neClearModel();
        Head = DbHead{};
    }
}

// Records whose folder is lost altogether (no folder names it any more) go
// into "Rescued records", one subfolder per form.
// A copy cut where a folder's list begins: the folder's head is before the
// cut and still counts its records, its list and the records themselves
// lie behind it. The rescue rebuilds the folder by its name and counts its
// records as lost to the damage, by that folder, in its last words' first
// line; a sound copy loses nothing.
TEST_F(DbRescue, ACutCopyCountsTheRecordsOfAFolderWhoseListItTook) {
    const QString grown = file("lost-list.zqd");
    ASSERT_TRUE(writeFile(grown, sound_));
    f2OpenDB(grown);
    // Three records' elements first (their content comes last), then
    // folder "F<id>" under the main folder, its head alone; then its list
    // of the three (a part chained at the end); then the records' content
    // (parts chained behind that).
    std::vector<int32_t> gone;
    for (int k = 0; k < 3; ++k) gone.push_back(createEl(std::string(4, '\0')));
    const int32_t lost = createEl(std::string(4, '\0'));
    folder({lost, 3, {}, {}});
    std::vector<int32_t> mainList = listOf(3);
    folder({3, -2, {4, 5, lost}, mainList});
    folder({lost, 3, {}, gone});
    for (const int32_t id : gone) record(id, lost, FormsTable[1].id, {{1, "Gone " + std::to_string(id)}});
    f2CloseDB();
    const QByteArray whole = bytesOfFile(grown);
    const auto ranges = elementRanges(whole);
    ASSERT_GE(ranges.at(lost).size(), 4u) << "the folder's list is not in a part of its own";
    const qsizetype cut = ranges.at(lost)[3].first;  // the block of its second part
    for (const int32_t id : gone) ASSERT_GE(ranges.at(id).back().first, cut) << "record " << id;
    const QString damaged = file("lost-list-cut.zqd");
    ASSERT_TRUE(writeFile(damaged, whole.left(cut)));

    // The check names the folder by its name, from its head.
    const DbCheckFindings found = dpCheckFile(damaged, {});
    bool named = false;
    for (const DbDamage& d : found.damaged)
        if (d.id == lost) named = d.what == "folder " + std::to_string(lost) + " \"F" + std::to_string(lost) + "\"";
    EXPECT_TRUE(named) << dpCheckSummary(found);

    const QString rescued = dpRescueName(damaged);
    const DbRescueResult r = dpRescueFile(damaged, rescued, {});
    ASSERT_TRUE(r.written) << r.failure;
    EXPECT_EQ(r.recordsLost, 3) << dpRescueSummary(r, rescued);
    EXPECT_EQ(r.lostCounted, std::vector<std::string>{"3 records of F" + std::to_string(lost)});
    EXPECT_EQ(r.elementsLost, 0) << "the lost records counted twice";
    const JobMessage end = jobOutcomeMessage(dpRescueOutcome(r, rescued));
    EXPECT_EQ(end.text.rfind("The rescue is done, but 3 records were lost to the damage.\r\n"
                             "Lost to the damage: 3 records of F" + std::to_string(lost) + ".\r\n", 0),
              0u)
        << end.text;
    EXPECT_EQ(end.icon, vbExclamation);
    // The folder is back by its name, under the main folder, empty.
    f2OpenDB(rescued);
    const FolderRec back = storedFolder(lost);
    EXPECT_EQ(back.name, "F" + std::to_string(lost));
    EXPECT_EQ(back.parentId, 3);
    EXPECT_EQ(back.recordCount, 0);
    f2CloseDB();
    neClearModel();

    // The sound file loses nothing, and says so.
    const QString whole2 = file("sound-rescued.zqd");
    const DbRescueResult all = dpRescueFile(source_, whole2, {});
    ASSERT_TRUE(all.written) << all.failure;
    EXPECT_EQ(all.recordsLost, 0);
    const JobMessage fine = jobOutcomeMessage(dpRescueOutcome(all, whole2));
    EXPECT_EQ(fine.text.rfind("The rescue is done.\r\n", 0), 0u) << fine.text;
    EXPECT_EQ(fine.icon, vbInformation);
}

TEST_F(DbRescue, RecordsWhoseFolderIsLostGoIntoRescuedRecords) {
    // Folder 12 is lost with its parent's list naming it: bytes over its
    // block's leading id and over folder 11's list.
    QByteArray b = sound_;
    const auto ranges = elementRanges(sound_);
    b.replace(ranges.at(12)[1].first, 8, rescueNoise(8, 3));
    b.replace(ranges.at(11)[1].first, 8, rescueNoise(8, 4));
    const QString damaged = file("lost-folder.zqd");
    ASSERT_TRUE(writeFile(damaged, b));
    const QString rescued = dpRescueName(damaged);
    const DbRescueResult r = dpRescueFile(damaged, rescued, {});
    ASSERT_TRUE(r.written) << r.failure;
    EXPECT_GT(r.recordsRefiled, 0);
    const std::string summary = dpRescueSummary(r, rescued);
    EXPECT_NE(summary.find("Rescued records"), std::string::npos) << summary;
    EXPECT_TRUE(dpCheckFile(rescued, {}).damaged.empty());
    f2OpenDB(rescued);
    const FolderRec main = storedFolder(3);
    int32_t rescuedId = 0;
    for (int32_t k = 0; k < main.subfolderCount; ++k)
        if (storedFolder(main.subfolderIds[static_cast<size_t>(k)]).name == "Rescued records")
            rescuedId = main.subfolderIds[static_cast<size_t>(k)];
    ASSERT_NE(rescuedId, 0);
    const FolderRec top = storedFolder(rescuedId);
    std::set<std::string> names;
    int32_t refiled = 0;
    for (int32_t k = 0; k < top.subfolderCount; ++k) {
        const FolderRec byForm = storedFolder(top.subfolderIds[static_cast<size_t>(k)]);
        names.insert(byForm.name);
        for (int32_t i = 0; i < byForm.recordCount; ++i) {
            const RecordRec now = stored(byForm.recordIds[static_cast<size_t>(i)]);
            EXPECT_EQ(now.folderId, byForm.id);
            EXPECT_EQ(now.texts, original_.at(now.id).texts);
            ++refiled;
        }
    }
    EXPECT_EQ(refiled, r.recordsRefiled);
    // Folder 12 held records of the second form only.
    EXPECT_EQ(names, (std::set<std::string>{"Orders"}));
}

// A rescued file that cannot be written names the file and the reason, and
// leaves nothing under the rescued file's name (or beside it).
TEST_F(DbRescue, ARescueThatCannotBeWrittenSaysWhy) {
    QByteArray b = sound_;
    const auto ranges = elementRanges(sound_);
    b.replace(ranges.at(12)[1].first, 8, rescueNoise(8, 3));
    const QString damaged = file("cannot-write.zqd");
    ASSERT_TRUE(writeFile(damaged, b));
    const QString gone = file("gone") + "/rescued.zqd";
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Unlock {
        QString folder;
        ~Unlock() { QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
    } unlock{locked};
    struct Case {
        QString target;
        std::string reason;
    };
    std::vector<Case> cases{{gone, "the folder " + file("gone").toStdString() + " does not exist"}};
    // The superuser writes into any folder.
    if (::geteuid() != 0) cases.push_back({locked + "/rescued.zqd", "permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const DbRescueResult r = dpRescueFile(damaged, c.target, {});
        EXPECT_FALSE(r.written);
        EXPECT_EQ(r.failure, "the new file " + c.target.toStdString() + " could not be written: " + c.reason);
        EXPECT_FALSE(QFileInfo::exists(c.target));
        EXPECT_EQ(dpRescueSummary(r, c.target).rfind("Nothing could be rescued: the new file ", 0), 0u);
    }
    EXPECT_TRUE(QDir(locked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace kzmtest

namespace kzmtest {

// The opening's look at the folder tree: nothing on a sound file; a folder
// whose lists no longer fit is named with its name, and the folders under
// it are not reached through it.
TEST_F(DbRescue, TheOpeningNamesADamagedFolderOfTheTree) {
    f2OpenDB(source_);
    EXPECT_EQ(dpOpenedStructureDamage(), "");
    f2CloseDB();
    qsizetype from = 0, to = 0;
    const QByteArray b = overElement(sound_, 5, 39, 8, from, to);
    const QString damaged = file("tree.zqd");
    ASSERT_TRUE(writeFile(damaged, b));
    f2OpenDB(damaged);
    const std::string said = dpOpenedStructureDamage();
    EXPECT_NE(said.find("5 \"F5\""), std::string::npos) << said;
    EXPECT_NE(said.find("cannot be read"), std::string::npos) << said;
    EXPECT_EQ(said.find("F8"), std::string::npos) << said;
    f2CloseDB();
}

}  // namespace kzmtest

namespace kzmtest {
namespace rescuetest {

// Answers the database password question with answer (nullopt: cancelled).
class RescuePassword final : public DbPasswordService {
public:
    explicit RescuePassword(std::optional<std::string> answer) : answer_(std::move(answer)) {
        setDbPasswordService(this);
    }
    ~RescuePassword() override { setDbPasswordService(nullptr); }
    std::optional<std::string> askPassword(const std::string&) override {
        ++asked;
        return answer_;
    }
    void showNoDatabase() override {}
    void rebuildDependencies() override {}
    int asked = 0;

private:
    std::optional<std::string> answer_;
};

}  // namespace rescuetest

// A database protected by a password is rescued only with it: without it
// nothing is written (forms made anew would hand its records out without
// the password); with it the forms are the database's own.
TEST_F(DbRescue, AProtectedDatabaseIsRescuedOnlyWithItsPassword) {
    f2OpenDB(source_);
    ASSERT_NE(neLoadHead(Head), 0);
    Head.passwordProtected = -1;
    Head.passwordCheck = *glStrHash("Secret", 0);
    Head.enteredPassword = "Secret";
    neSaveHead(Head);
    neSaveForms();
    f2CloseDB();
    neClearModel();
    Head = DbHead{};
    const QByteArray protectedBytes = bytesOfFile(source_);
    // The folder 5's counts damaged: something to rescue.
    qsizetype from = 0, to = 0;
    const QByteArray damagedBytes = overElement(protectedBytes, 5, 39, 8, from, to);
    const QString damaged = file("protected.zqd");
    ASSERT_TRUE(writeFile(damaged, damagedBytes));
    for (const std::optional<std::string>& answer : {std::optional<std::string>(), std::optional<std::string>("Wrong")}) {
        RescuePassword ask(answer);
        FakeMessageBox box;
        box.answerAllWithDefault();
        const QString rescued = dpRescueName(damaged);
        const DbRescueResult r = dpRescueFile(damaged, rescued, {});
        EXPECT_FALSE(r.written);
        EXPECT_NE(r.failure.find("password"), std::string::npos) << r.failure;
        EXPECT_FALSE(QFileInfo::exists(rescued));
        neClearModel();
        Head = DbHead{};
    }
    RescuePassword ask(std::string("Secret"));
    const QString rescued = dpRescueName(damaged);
    const DbRescueResult r = dpRescueFile(damaged, rescued, {});
    ASSERT_TRUE(r.written) << r.failure;
    EXPECT_FALSE(r.formsRebuilt);
    EXPECT_EQ(r.foldersRebuilt, 1);
    EXPECT_EQ(bytesOfFile(damaged), damagedBytes);

    // Its forms lost with the password they hold: not rescued.
    neClearModel();
    Head = DbHead{};
    const QByteArray noForms = overElement(protectedBytes, 2, 60, 64, from, to);
    const QString formsGone = file("protected-forms.zqd");
    ASSERT_TRUE(writeFile(formsGone, noForms));
    const QString target = dpRescueName(formsGone);
    const DbRescueResult lost = dpRescueFile(formsGone, target, {});
    EXPECT_FALSE(lost.written);
    EXPECT_NE(lost.failure.find("protected by a password"), std::string::npos) << lost.failure;
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace kzmtest

namespace kzmtest {

// Forms rebuilt from the records: each field stands in one column with its
// name in a label on its left, and the labels take no field number a record
// uses.
TEST_F(DbRescue, RebuiltFormsLabelEachFieldInOneColumn) {
    qsizetype from = 0, to = 0;
    const QString damaged = file("forms-gone.zqd");
    ASSERT_TRUE(writeFile(damaged, overElement(sound_, 2, 60, 64, from, to)));
    const QString rescued = dpRescueName(damaged);
    const DbRescueResult r = dpRescueFile(damaged, rescued, {});
    ASSERT_TRUE(r.written) << r.failure;
    ASSERT_TRUE(r.formsRebuilt);
    neClearModel();
    Head = DbHead{};
    f2OpenDB(rescued);
    ASSERT_NE(neLoadHead(Head), 0);
    int16_t quiet = 1, keep = -1;
    ASSERT_EQ(neLoadAllFR(quiet, keep), -1);
    ASSERT_EQ(Head.formCount, 2);
    for (int16_t index = 1; index <= Head.formCount; ++index) {
        const FormRec& form = FormsTable[static_cast<size_t>(index)];
        SCOPED_TRACE(form.name);
        std::vector<const ElementRec*> fields, labels;
        for (int16_t k = 0; k < form.elementCount; ++k) {
            const ElementRec& e = form.elements[static_cast<size_t>(k)];
            (e.kind == ekLabel ? labels : fields).push_back(&e);
        }
        ASSERT_EQ(fields.size(), 2u);  // the records use the fields 1 and 2
        ASSERT_EQ(labels.size(), fields.size());
        for (size_t i = 0; i < fields.size(); ++i) {
            const ElementRec& field = *fields[i];
            EXPECT_EQ(field.kind, ekText);
            EXPECT_EQ(field.left, fields[0]->left);
            if (i > 0) EXPECT_GE(field.top, fields[i - 1]->top + fields[i - 1]->height);
            const auto label = std::find_if(labels.begin(), labels.end(),
                                            [&](const ElementRec* l) { return l->name == field.name + ":"; });
            ASSERT_NE(label, labels.end()) << field.name;
            EXPECT_EQ((*label)->top, field.top);
            EXPECT_LE((*label)->left + (*label)->width, field.left);
            EXPECT_GT((*label)->width, 0);
            EXPECT_GT((*label)->id, 2) << "a label took a field number the records use";
            EXPECT_LE(field.top + field.height, form.designHeight);
        }
        EXPECT_GT(form.nextElementId, labels.back()->id);
    }
    f2CloseDB();
}

}  // namespace kzmtest

namespace kzmtest {

// A stored file whose packed bytes were written over: writing it out (a
// picture box, an export, an attachment opened) tells the user once, in the
// plain damaged-database sentence instead of the store's words, writes no
// file and leaves the database as it was.
TEST_F(DbRescue, AStoredFileThatDoesNotUnpackIsToldOnce) {
    const QString picture = file("picture.bmp");
    QByteArray pictureBytes;
    for (int i = 0; i < 4000; ++i) pictureBytes += QByteArray::number(i % 97) + ' ';
    ASSERT_TRUE(writeFile(picture, pictureBytes));
    f2OpenDB(source_);
    int32_t id = 0;
    const QByteArray from = picture.toUtf8();
    api().ffOutFile(&id, from.constData());
    f2CloseDB();
    ASSERT_GT(id, 0);
    qsizetype at = 0, to = 0;
    const QByteArray damagedBytes = overElement(bytesOfFile(source_), id, 40, 16, at, to);
    const QString damaged = file("stored.zqd");
    ASSERT_TRUE(writeFile(damaged, damagedBytes));

    f2OpenDB(damaged);
    DbPath = damaged;
    neForgetOpenedDamage();
    FakeMessageBox box;
    box.answerAllWithDefault();
    const QString out = file("out");
    ASSERT_TRUE(QDir().mkpath(out));
    for (int twice = 0; twice < 2; ++twice) {
        const QString written = neExtractFile(id, "picture.bmp", out, "");
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(written)) << written.toStdString();
    }
    ASSERT_EQ(box.messages().size(), 1u);
    const std::string& said = box.messages()[0].text;
    EXPECT_NE(said.find("stored.zqd"), std::string::npos) << said;
    EXPECT_NE(said.find("stored file " + std::to_string(id) + " cannot be read"), std::string::npos) << said;
    EXPECT_NE(said.find("Check, Rescue and Restore"), std::string::npos) << said;
    EXPECT_NE(box.messages()[0].title, "Protection system");
    f2CloseDB();
    DbPath = source_;
    EXPECT_EQ(bytesOfFile(damaged), damagedBytes);
}

}  // namespace kzmtest

namespace kzmtest {

// A record whose texts were written over still reads (its other values stay
// at hand), and the user is told once that it holds damaged texts.
TEST_F(DbRescue, ARecordWithDamagedTextsReadsAndIsToldOnce) {
    const auto& [id, before] = *std::next(original_.begin(), 7);
    const int32_t n = before.fieldCount;
    ASSERT_GE(n, 2);
    // Its last text (the note), behind the head (18 bytes), the fields'
    // tables and the other texts.
    const auto last = static_cast<size_t>(n - 1);
    ASSERT_GE(before.texts[last].size(), 4u);
    int32_t texts = 18 + 8 * n;
    for (size_t k = 0; k < last; ++k) texts += static_cast<int32_t>(before.texts[k].size());
    QByteArray bytes = sound_;
    const char written[] = "\x02\x03" "AB";
    for (int32_t k = 0; k < 4; ++k) {
        const qsizetype at = contentOffset(sound_, id, texts + k);
        ASSERT_GT(at, 0);
        bytes[at] = storedByte(texts + k, written[k]);
    }
    const QString damaged = file("texts.zqd");
    ASSERT_TRUE(writeFile(damaged, bytes));
    f2OpenDB(damaged);
    DbPath = damaged;
    neForgetOpenedDamage();
    FakeMessageBox box;
    box.answerAllWithDefault();
    RecordRec read;
    neLoadAdRec(id, read, false, false);
    EXPECT_FALSE(RecordLoadFailed || RecordLoadDamaged);
    ASSERT_EQ(read.fieldCount, n);
    for (size_t k = 0; k < last; ++k) EXPECT_EQ(read.texts[k], before.texts[k]);
    EXPECT_EQ(read.texts[last].substr(0, 4), std::string("\x02\x03" "AB", 4));
    RecordRec again;
    neLoadAdRec(id, again, true, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find("record " + std::to_string(id)), std::string::npos);
    EXPECT_NE(box.messages()[0].text.find("holds damaged texts"), std::string::npos) << box.messages()[0].text;
    f2CloseDB();
    DbPath = source_;
}

// The head names how the texts are stored; when it is lost, the rescued
// file takes the store its texts tell: UTF-8 letters beyond ASCII make it a
// Unicode database, single bytes of an older one keep it one. Either way
// the texts keep their bytes.
TEST_F(DbRescue, ALostHeadTakesTheTextStoreItsTextsTell) {
    struct Case {
        const char* why;
        std::string name, note;
        bool unicode;
    };
    const Case cases[] = {
        {"UTF-8", "\xC3\x9C""bersetzungen", "\xE2\x82\xAC""5; na\xC3\xAF""ve caf\xC3\xA9", true},
        {"code page 1252", "\xDC""bersetzungen", "\x80""5; na\xEF""ve caf\xE9", false},
        {"ASCII only", "Name", "Note", false},
    };
    const int32_t changed = original_.begin()->first;
    const RecordRec before = original_.begin()->second;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const QString source = file(QString("store-%1.zqd").arg(c.unicode ? 1 : (c.name == "Name" ? 3 : 2)));
        ASSERT_TRUE(writeFile(source, sound_));
        f2OpenDB(source);
        record(changed, before.folderId, before.formId, {{1, c.name}, {2, c.note}});
        f2CloseDB();
        qsizetype from = 0, to = 0;
        const QString damaged = source + "-damaged.zqd";
        ASSERT_TRUE(writeFile(damaged, overElement(bytesOfFile(source), 1, 40, 64, from, to)));
        neClearModel();
        const QString rescued = dpRescueName(damaged);
        const DbRescueResult r = dpRescueFile(damaged, rescued, {});
        ASSERT_TRUE(r.written) << r.failure;
        ASSERT_TRUE(r.headRebuilt);
        f2OpenDB(rescued);
        ASSERT_EQ(DbFile.mode, 1);
        EXPECT_NE(neLoadHead(Head), 0);
        EXPECT_EQ(neStoresUnicode(Head), c.unicode);
        const RecordRec now = stored(changed);
        EXPECT_EQ(adGetData(now, 1), c.name);
        EXPECT_EQ(adGetData(now, 2), c.note);
        f2CloseDB();
        neClearModel();
        Head = DbHead{};
        codecSetUnicode(false);
    }
    DbPath = source_;
}

}  // namespace kzmtest

namespace kzmtest {

// The head and the main folder lost together: the new head lists the
// default icons (so that no folder or record shows a missing one) and knows
// the Recycle Bin by its icon; the main folder made anew is named as the
// program keeps it, with the Recycle Bin below the other folders.
TEST_F(DbRescue, ALostHeadAndMainFolderGiveDefaultIconsAndTheBinLast) {
    // The program folder with the default icon files a new head takes in.
    FakeFolders folders;
    for (const char* icon : kDefaultIconFiles) folders.writeProgramFile(QString::fromLatin1(icon), std::string(64, 'i'));
    const QString source = file("bin.zqd");
    ASSERT_TRUE(writeFile(source, sound_));
    // Folder 4, the first under the main folder, is the Recycle Bin here.
    f2OpenDB(source);
    Bytes bin;
    bin.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>recycle").i4(4);
    bin.str("Recycle Bin").i4(4).i4(0).i4(2).i4(3).i4(-2).i4(6).i4(7);
    writeEl(4, bin.b);
    f2CloseDB();
    qsizetype from = 0, to = 0;
    const QByteArray headLost = overElement(bytesOfFile(source), 1, 40, 64, from, to);
    const QString damaged = file("bin-damaged.zqd");
    ASSERT_TRUE(writeFile(damaged, overElement(headLost, 3, 10, 16, from, to)));
    neClearModel();
    const QString rescued = dpRescueName(damaged);
    const DbRescueResult r = dpRescueFile(damaged, rescued, {});
    ASSERT_TRUE(r.written) << r.failure;
    ASSERT_TRUE(r.headRebuilt);

    f2OpenDB(rescued);
    ASSERT_EQ(DbFile.mode, 1);
    Head = DbHead{};
    ASSERT_NE(neLoadHead(Head), 0);
    EXPECT_EQ(Head.recycleBinId, 4);
    for (const char* code : {"<ico>root", "<ico>record", "<ico>recycle", "<ico>noico"}) {
        const auto end = Head.iconCodes.begin() + Head.iconCount;
        const auto at = std::find(Head.iconCodes.begin(), end, code);
        ASSERT_NE(at, end) << code << " is not among the icons";
        EXPECT_TRUE(neIsFileElement(Head.iconIds[static_cast<size_t>(at - Head.iconCodes.begin())])) << code;
    }
    const FolderRec main = storedFolder(3);
    // A lost main folder comes back as a new database has it: no name (the
    // stored parent, -2, reads as -1 for the main folder).
    EXPECT_EQ(main.name, "");
    ASSERT_EQ(main.subfolderCount, 2);
    EXPECT_EQ(main.subfolderIds[0], 5);
    EXPECT_EQ(main.subfolderIds[1], 4);
    f2CloseDB();
    neClearModel();
    Head = DbHead{};
    DbPath = source_;
}

}  // namespace kzmtest

namespace {

// The rescue's last words through the one routine for a job's end: done
// with its summary, a warning counting and naming what the damage took, and a
// new file that could not be written said as a stop with nothing written.
TEST(DbRescueEnd, EachEndOfTheRescueIsToldByTheOneRoutine) {
    const QString target = QStringLiteral("/r/db-rescued.zqd");
    DbRescueResult whole;
    whole.written = true;
    whole.records = 5;
    whole.folders = 2;
    whole.forms = 1;
    DbRescueResult lossy = whole;
    lossy.recordsLost = 2;
    lossy.lostRecordNames = {"record 7 of Clients"};
    lossy.foldersLost = 1;
    DbRescueResult refused;
    refused.failure = "no space left on device";
    struct EndCase {
        const char* what;
        const DbRescueResult& result;
        std::string head;   // the first lines
        int icon;
    };
    const EndCase cases[] = {
        {"whole", whole, "The rescue is done.\r\nThe rescue wrote db-rescued.zqd: 5 records, 2 folders and 1 form.",
         vbInformation},
        {"records and a folder lost", lossy,
         "The rescue is done, but 2 records were lost to the damage.\r\nLost to the damage: record 7 of Clients "
         "and 1 more record; 1 folder.\r\nThe rescue wrote db-rescued.zqd",
         vbExclamation},
        {"not written", refused,
         "The rescue stopped: no space left on device.\r\nNothing was written to /r/db-rescued.zqd; it is as it "
         "was.\r\nThe damaged file has not been changed.",
         vbCritical},
    };
    for (const EndCase& c : cases) {
        const JobMessage m = jobOutcomeMessage(dpRescueOutcome(c.result, target));
        EXPECT_EQ(m.text.rfind(c.head, 0), 0u) << c.what << ": " << m.text;
        EXPECT_EQ(m.icon, c.icon) << c.what;
    }
}

}  // namespace
