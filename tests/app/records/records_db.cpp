// The records layer's test database.
#include "records_db.h"

#include "core/idmap.h"
#include "core/partext.h"
#include "core/txtutil.h"
#include "persist/access.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/recaccess.h"
#include "records_fixture.h"

namespace kzmtest {

namespace {

// Builds a small database on the store that PersistDbTest provides and gives tests the means to
// load from it. SetUp puts two forms into FormsTable in memory, reserves element ids, then writes
// folders and records as raw bytes through writeEl, which keeps the loading code under test apart
// from the code that made the data. The caches are emptied at the end, so what load returns comes
// from those bytes. A test that changes access rights or the logged-in user needs the caches
// emptied again before it loads.
std::string packed(const std::vector<int32_t>& ids) {
    Bytes b;
    for (int32_t id : ids) b.i4(id);
    return b.b;
}

// The formula text and its compiled form are encoded because the result becomes the mathformula
// property of an element. Formulas stored as a record's field value use mathValue without
// txtEncode.
std::string ownFormula(const std::string& number) {
    return txtEncode(neMakeMathValue(number, neMathValueCompiled(number)));
}

}  // namespace

// The base class goes first because the store has to exist before ids are created. The hook
// overrides come after resetRecordsLayer, which installs the layer's own hooks.
void RecordsDbTest::SetUp() {
    PersistDbTest::SetUp();
    resetRecordsLayer();
    lookupHooks().databaseReady = [] { return true; };
    // Folder 4 answers 0 (no access) and other folders 3. Tests replace this function to open the
    // hidden folder, and must call forgetCaches afterwards.
    lookupHooks().folderAccess = [](int32_t folder) -> int16_t { return folder == kHidden ? 0 : 3; };
    addForm(kPerson, "Person",
            {makeElement(1, ekText, "Name", {{"ttype", "0"}}),
             makeElement(2, ekLink, "Friend", {{"doing", "3"}, {"rel_rectype", "1"}, {"rel_recfield", "1"}}),
             makeElement(3, ekLink, "Loop", {{"doing", "3"}, {"rel_rectype", "1"}, {"rel_recfield", "3"}}),
             makeElement(4, ekLink, "Place", {{"doing", "6"}}),
             makeElement(5, ekText, "Born", {{"ttype", "3"}}),
             makeElement(6, ekText, "Seven", {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", ownFormula("7")}}),
             makeElement(7, ekRelGrid, "Items", {{"rel_rectype", "2"}, {"link_id", "1"}}),
             makeElement(8, ekLink, "ItemTitles", {{"doing", "4"}, {"rel2_rel", "7"}, {"rel2_field", "1"}}),
             makeElement(9, ekCombo, "Pick",
                         {{"combo_type", "2"}, {"base_formid", "2"}, {"base_fieldid", "1"},
                          {"base_recss", "3 all"}, {"combo_sort", "2"}}),
             makeElement(10, ekText, "Total", {{"ttype", "2"}}),
             makeElement(11, ekText, "A", {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("field(12)+1"))}}),
             makeElement(12, ekText, "B", {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", txtEncode(mathValue("field(11)+1"))}})});
    // Person is added first and Item second, so their ids 1 and 2 are also their positions in
    // FormsTable. Tests rely on this when they index FormsTable[1] directly.
    FormsTable[1].titleElementId = 1;
    addForm(kItem, "Item",
            {makeElement(1, ekText, "Title", {{"ttype", "0"}}),
             makeElement(2, ekText, "Qty", {{"ttype", "5"}}),
             makeElement(3, ekText, "Calc", {{"ttype", "2"}, {"mathstatic", "1"}, {"mathformula", ownFormula("5")}}),
             makeElement(4, ekText, "Total", {{"ttype", "2"}})});
    FormsTable[2].titleElementId = 1;

    api().ffBatchBegin();
    // Folders and records below are written under fixed ids, so ids 2 to 20 must be handed out in
    // sequence. The assertion stops the set-up if the store starts elsewhere.
    for (int32_t id = 2; id <= 20; ++id) ASSERT_EQ(createEl(Bytes{}.i4(0x60000001).i4(0).b), id);
    api().ffBatchEnd();
    // The order of the record list matters: record 11 stands second, which is the "Record Index:
    // 2" expected in the calculation error message.
    putFolder(kMain, -1, "Main", {kHidden}, {10, 11, 12, 13, 14});
    putFolder(kHidden, kMain, "Hidden", {}, {20});
    // Gives -300002 here and -300001 for toPeople. The relation is stored on both sides: Ann lists
    // 13 and 14, and both items list 10.
    const int32_t toItems = -(200000 + 100000 * 1 + kItem);  // set 1, to form 2
    const int32_t toPeople = -(200000 + 100000 * 1 + kPerson);
    // Total comes to (2 + 3) * 10 + 2 = 52 from the quantities of the two related items. Loop
    // points to Bob, whose Loop points back to Ann, which makes the cycle.
    putRecord(10, kPerson, kMain,
              {{1, "Ann"}, {2, "11"}, {3, "11"}, {4, "3"}, {5, "2024-01-14"},
               {10, mathValue("relatedagg(7,2,0)*10+relatedcount(7,2)")}, {toItems, packed({13, 14})}});
    // Bob has no related records, so his Total is 0, and no Place, which shows as "-".
    putRecord(11, kPerson, kMain, {{1, "Bob"}, {3, "10"}, {10, mathValue("relatedcount(7,2)")}});
    // While record 20 is hidden Total is 0 * 10 + 2 = 2. With access it is 45305 * 10 + 2 =
    // 453052, where 45305 is the day number of 2024-01-14.
    putRecord(12, kPerson, kMain,
              {{1, "Cy"}, {2, "20"}, {10, mathValue("recordfield(20,5)*10+recordfield(13,2)")}});
    // The folder total covers field 4, which is this very field. Its own record is left out, so
    // the 10 of record 14 is the result.
    putRecord(13, kItem, kMain,
              {{1, "x"}, {2, "2"}, {4, mathValue("folderagg(3,2,4,0)")}, {toPeople, packed({10})}});
    putRecord(14, kItem, kMain, {{1, "y"}, {2, "3"}, {4, "10"}, {toPeople, packed({10})}});
    putRecord(20, kPerson, kHidden, {{1, "Zed"}, {5, "2024-01-14"}});
    forgetCaches();
}

// Undoes SetUp from the top down: the records layer and its hooks are put back before the base
// class takes down the store beneath them.
void RecordsDbTest::TearDown() {
    forgetCaches();
    resetRecordsLayer();
    lookupHooksReset();
    PersistDbTest::TearDown();
}

void RecordsDbTest::putRecord(int32_t id, int32_t form, int32_t folder,
                              std::vector<std::pair<int32_t, std::string>> fields) {
    RecordRec r;
    r.id = id;
    r.formId = form;
    r.folderId = folder;
    // Storing through adStoreData leaves the field ids and texts laid out as the record code keeps
    // them. The bytes below follow that layout.
    for (const auto& [f, t] : fields) adStoreData(r, f, t, -1);
    Bytes b;
    b.i4(kTypeRecord).i4(id).i4(form).i4(folder).i2(r.fieldCount);
    // The end offsets are running totals, not lengths: texts of 3, 2 and 4 bytes are written as 3,
    // 5 and 9. The texts then follow without separators.
    int32_t end = 0;
    for (int16_t i = 0; i < r.fieldCount; ++i) b.i4(r.fieldIds[static_cast<size_t>(i)]);
    for (int16_t i = 0; i < r.fieldCount; ++i) b.i4(end += static_cast<int32_t>(r.texts[static_cast<size_t>(i)].size()));
    for (int16_t i = 0; i < r.fieldCount; ++i) b.b += r.texts[static_cast<size_t>(i)];
    writeEl(id, b.b);
}

void RecordsDbTest::putFolder(int32_t id, int32_t parent, const std::string& name,
                              const std::vector<int32_t>& subfolders, const std::vector<int32_t>& records) {
    Bytes b;
    b.i4(kTypeFolder).str("").i4(0xF0F0F0).str("<ico>root").i4(id);
    b.str(name).i4(id);
    // The two counts stand in the opposite order to the lists: records are counted first, but the
    // subfolder ids are written before the record ids.
    b.i4(static_cast<int32_t>(records.size())).i4(static_cast<int32_t>(subfolders.size()));
    b.i4(parent).i4(-2);
    for (int32_t s : subfolders) b.i4(s);
    for (int32_t r : records) b.i4(r);
    writeEl(id, b.b);
}

RecordRec RecordsDbTest::load(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, false, false);
    return r;
}

// Needed after putRecord, putFolder or a new folderAccess hook, since answers cached earlier would
// otherwise still be used.
void RecordsDbTest::forgetCaches() {
    neClearFolderCache();
    neClearRecordCache();
    txtIdMapClear(ElementTypeCache);
    txtIdMapClear(RecordReadableCache);
}

void RecordsDbTest::logInOnlyUser(int32_t userId, int32_t groupId, int32_t access) {
    GroupRec g;
    g.id = groupId;
    g.name = "Staff";
    g.access = access;
    GroupList.count = 1;
    GroupList.items = {g};
    UserRec u;
    u.id = userId;
    u.groupId = groupId;
    u.login = "u" + std::to_string(userId);
    u.active = 1;
    UserList.count = 1;
    UserList.items = {u};
    // Runs once both lists are filled and before groupIndex is read below, because it works out
    // the user's position in GroupList from groupId.
    neUpdateUserGroupIndexes();
    // This is a position in UserList, not the user's id; the single user stands at 0.
    CurrentUserIndex = 0;
    CurrentGroupIndex = UserList.items[0].groupIndex;
    adClearAccessCache();
    forgetCaches();
}

}  // namespace kzmtest
