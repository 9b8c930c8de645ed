// Element lookups and their caches on the real store library.
#include <gtest/gtest.h>

#include "core/idmap.h"
#include "core/partext.h"
#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// The lookup caches and hooks are global, so each test starts with empty caches and a hook that
// reports the database as ready. Both are put back before the base fixture takes its own part
// down.
class LookupsTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        clearCaches();
        lookupHooks().databaseReady = [] { return true; };
    }
    void TearDown() override {
        lookupHooksReset();
        clearCaches();
        PersistDbTest::TearDown();
    }
    static void clearCaches() {
        txtIdMapClear(ElementTypeCache);
        txtIdMapClear(RecordReadableCache);
        txtIdMapClear(CacheSlotMap);
    }
    // Creates an element whose first int32 is the type word that the lookups read, followed by
    // filler bytes, and returns its id.
    int32_t typed(int32_t type, size_t extra = 4) {
        return createEl(Bytes{}.i4(type).b + std::string(extra, 'x'));
    }
};

TEST_F(LookupsTest, TypeChecksByTypeWord) {
    const int32_t rec = typed(kTypeRecord);
    const int32_t folder = typed(kTypeFolder);
    const int32_t oldFolder = typed(kTypeFolderOld);
    const int32_t raw = typed(kTypeFileRaw);
    const int32_t packed = typed(kTypeFileCompressed);
    const int32_t other = typed(0x20000001);
    struct Row { int32_t id; bool record, folder, file; };
    const Row rows[] = {
        {rec, true, false, false},   {folder, false, true, false},
        {oldFolder, false, true, false}, {raw, false, false, true},
        {packed, false, false, true}, {other, false, false, false},
        {0, false, false, false},    {-5, false, false, false},
        {9999, false, false, false},
    };
    // Old and current folder types both count as folders, and raw and compressed files both as
    // files. The ids 0, -5 and 9999 have no element and must answer false to everything.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(neIsElOfType(r.id, kTypeRecord), r.record);
        EXPECT_EQ(neIsFolderId(r.id), r.folder);
        EXPECT_EQ(neIsFileElement(r.id), r.file);
    }
    // The type is compared exactly: an otherwise unknown type matches itself, and a nearby number
    // does not match.
    EXPECT_TRUE(neIsElOfType(other, 0x20000001));
    EXPECT_FALSE(neIsElOfType(oldFolder, kTypeFolderOld + 5));
    EXPECT_EQ(neGetElType(oldFolder), kTypeFolderOld);
}

TEST_F(LookupsTest, TypeIsCachedAndDroppedByElementOperations) {
    const int32_t id = typed(kTypeRecord);
    EXPECT_EQ(neGetElType(id), kTypeRecord);
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, id), kTypeRecord);
    // The store changes behind the cache: the cached answer stays.
    writeEl(id, Bytes{}.i4(kTypeFolder).b);
    EXPECT_EQ(neGetElType(id), kTypeRecord);
    // Deleting through the wrapper drops the cached type.
    f2DeleteEl(id);
    EXPECT_EQ(neGetElType(id), 0);
}

TEST_F(LookupsTest, ContinuationPartHasTypeZero) {
    // An element that grows past its first block gets a continuation part
    // (while another block ends the file: the last block grows in place).
    const int32_t id = typed(kTypeRecord);
    // This second element takes the end of the file, so the first can no longer grow in place and
    // has to continue elsewhere.
    createEl(Bytes{}.i4(kTypeRecord).b);
    writeEl(id, Bytes{}.i4(kTypeRecord).b + std::string(300000, 'x'));
    // The layout call takes the id through a pointer, so it is handed a copy and id stays usable
    // for the checks below.
    int32_t q = id, bs = 0, fb = 0, parent = 0, next = 0, exists = 0;
    api().ffProGetLayoutEl(&q, &bs, &fb, &parent, &next, &exists);
    ASSERT_GT(next, 0) << "the element should span more than one part";
    EXPECT_EQ(neGetElType(id), kTypeRecord);
    EXPECT_EQ(neGetElType(next), 0);
    // Zero is a real cached answer, different from the -1 that the map gives for an id it does not
    // hold.
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, next), 0);
}

TEST_F(LookupsTest, NothingAnsweredWithoutADatabase) {
    const int32_t id = typed(kTypeRecord);
    lookupHooks().databaseReady = [] { return false; };
    EXPECT_EQ(neGetElType(id), 0);
    EXPECT_FALSE(neIsRecordReadable(id));
    // The 0 given while the database is not ready must not be cached, or it would still be served
    // once the database is there.
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, id), -1);
}

TEST_F(LookupsTest, ImportLeavesCachesAlone) {
    const int32_t id = typed(kTypeRecord);
    // A deliberately wrong type is planted in the cache, so the result shows where the answer came
    // from. During an import the cache must be neither read nor overwritten.
    txtIdMapSet(ElementTypeCache, id, kTypeFolder);
    lookupHooks().importSwitched = [] { return true; };
    EXPECT_EQ(neGetElType(id), kTypeRecord);  // from the store, not the cache
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, id), kTypeFolder);
}

TEST_F(LookupsTest, RecordReadableByFolderAccessAndCached) {
    // A record element: its folder is the fourth int32.
    const int32_t rec = createEl(Bytes{}.i4(kTypeRecord).i4(0).i4(0).i4(77).i4(0).b);
    const int32_t rec2 = createEl(Bytes{}.i4(kTypeRecord).i4(0).i4(0).i4(78).i4(0).b);
    // The hook captures level by reference, so later assignments change what the user may do
    // without installing a new hook.
    int16_t level = kAccessNone;
    int32_t askedFolder = 0;
    lookupHooks().folderAccess = [&](int32_t f) { askedFolder = f; return level; };
    // The store returns the folder, but the user may not read it.
    EXPECT_FALSE(neIsRecordReadable(rec));
    EXPECT_EQ(askedFolder, 77);
    // A refusal is cached as 0 just as a permission is cached as 1.
    EXPECT_EQ(txtIdMapGet(RecordReadableCache, rec), 0);
    level = kAccessRead;
    EXPECT_TRUE(neIsRecordReadable(rec2));
    EXPECT_EQ(txtIdMapGet(RecordReadableCache, rec2), 1);
    // Deleting the record drops its answer.
    f2DeleteEl(rec2);
    // The level still allows reading, so false can only mean that the cached 1 was dropped
    // together with the record.
    EXPECT_FALSE(neIsRecordReadable(rec2));
    // A cached answer stays until the cache is emptied.
    level = kAccessFull;
    // Full access changes nothing here, because the earlier refusal is still cached. Planting a 1
    // by hand then flips the answer, which confirms that it comes from the cache.
    EXPECT_FALSE(neIsRecordReadable(rec));
    txtIdMapSet(RecordReadableCache, rec, 1);
    EXPECT_TRUE(neIsRecordReadable(rec));
    EXPECT_FALSE(neIsRecordReadable(0));
}

TEST_F(LookupsTest, FormsElementsAndQueries) {
    // FormsTable is filled from index 1, while the queries and a form's elements start at 0.
    // Entries past each count are filled in as well, to show that the count is the limit and not
    // the size of the storage.
    Head.formCount = 2;
    FormsTable[1].id = 4;
    FormsTable[2].id = 9;
    FormsTable[2].elements.resize(3);
    FormsTable[2].elementCount = 2;
    FormsTable[2].elements[0].id = 11;
    FormsTable[2].elements[1].id = 12;
    FormsTable[2].elements[2].id = 13;  // beyond the count
    FormsTable[3].id = 20;              // beyond the form count
    Head.queryCount = 1;
    Head.queries[0].id = 5;
    Head.queries[1].id = 6;
    EXPECT_TRUE(neFormExists(4));
    EXPECT_TRUE(neFormExists(9));
    EXPECT_FALSE(neFormExists(20));
    EXPECT_EQ(frFormIndex(9), 2);
    EXPECT_EQ(frFormIndex(20), -1);
    EXPECT_TRUE(neFormHasElement(9, 12));
    // Element 13 is in the vector but beyond elementCount, form 4 has no elements, and form 7 does
    // not exist.
    EXPECT_FALSE(neFormHasElement(9, 13));
    EXPECT_FALSE(neFormHasElement(4, 11));
    EXPECT_FALSE(neFormHasElement(7, 11));
    EXPECT_TRUE(neQueryExists(5));
    EXPECT_FALSE(neQueryExists(6));
    // The tables are still filled, yet without a database nothing may be reported as existing.
    lookupHooks().databaseReady = [] { return false; };
    EXPECT_FALSE(neFormExists(4));
    EXPECT_FALSE(neQueryExists(5));
}

TEST_F(LookupsTest, ElementHoldsDataByKind) {
    struct Row { int16_t kind; const char* doing; bool loose, strict; };
    // The strict answer is narrower for two entries: a link whose "doing" is 4 and a relation grid
    // hold data in the loose sense only. A link with "doing" 1 passes both.
    const Row rows[] = {
        {ekImage, "", true, true},      {ekLabel, "", false, false},
        {ekText, "", true, true},       {ekLink, "1", true, true},
        {ekLink, "4", true, false},     {ekCombo, "", true, true},
        {ekFlag, "", true, true},       {ekMultiLine, "", true, true},
        {ekList, "", true, true},       {ekButton, "", false, false},
        {ekRelGrid, "", true, false},   {ekActionText, "", false, false},
        {ekShape, "", false, false},    {ekStaticImage, "", false, false},
        {ekRichText, "", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.kind << " " << r.doing);
        ElementRec e;
        e.kind = r.kind;
        // An empty column leaves the key out altogether, so those rows test an element without the
        // property.
        if (*r.doing) ParSet(e.props, "doing", r.doing);
        EXPECT_EQ(neElementHoldsData(e, false), r.loose);
        EXPECT_EQ(neElementHoldsData(e, true), r.strict);
    }
}

TEST_F(LookupsTest, PictureByName) {
    // With no pictures the fallback index 0 has nothing to point at, so the answer is -1.
    EXPECT_EQ(nePictureIdByName("a", 0), -1);  // empty library
    Head.pictureCount = 2;
    Head.pictureCodes[0] = "<ico>sun";
    Head.pictureIds[0] = 40;
    Head.pictureCodes[1] = "<ico>Moon";
    Head.pictureIds[1] = 41;
    EXPECT_EQ(nePictureIdByName("<ico>Moon", -1), 41);
    EXPECT_EQ(nePictureIdByName("<ico>moon", -1), -1);
    // The second argument is the index to fall back on when the name is not found. Names are
    // case-sensitive, so "moon" misses and entry 0 gives 40; a match ignoring case would have
    // given 41.
    EXPECT_EQ(nePictureIdByName("<ico>moon", 0), 40);
}

TEST_F(LookupsTest, TextOutKeys) {
    Head.formCount = 1;
    FormsTable[1].id = 4;
    FormsTable[1].templates.resize(3);
    FormsTable[1].templateCount = 2;
    FormsTable[1].templates[0].number = 7;
    FormsTable[1].templates[1].number = 2;
    FormsTable[1].templates[2].number = 3;  // beyond the count
    EXPECT_EQ(neTextOutKey(4, 2), "4*2");
    struct Row { const char* key; int32_t form, index, formIndex; };
    // A key is a form id, a star and a template number. The index is the template's position from
    // 0, so "4*2" gives 1, while the form index counts from 1. "5*2" still yields form 5 although
    // no such form exists; a key without a form id or a star yields -1 throughout.
    const Row rows[] = {
        {"4*2", 4, 1, 1},  {"4*7", 4, 0, 1},  {"4*3", 4, -1, 1},
        {"5*2", 5, -1, -1}, {"*5", -1, -1, -1}, {"45", -1, -1, -1},
        {"", -1, -1, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // Starting from 99 shows that both outputs are set even when the key cannot be parsed.
        int32_t form = 99, index = 99;
        neParseTextOutKey(r.key, form, index);
        EXPECT_EQ(form, r.form);
        EXPECT_EQ(index, r.index);
        EXPECT_EQ(neTextOutIndex(r.key), r.index);
        EXPECT_EQ(neTextOutFormIndex(r.key), r.formIndex);
        EXPECT_EQ(neTextOutExists(r.key), r.index >= 0);
    }
}

TEST(LookupsText, TrueTexts) {
    struct Row { const char* text; bool truth; };
    // False is a short list: blank text, "0", "-" and "false" in any case, with surrounding spaces
    // ignored. Everything else here counts as true, including "no" and "00".
    const Row rows[] = {
        {"0", false}, {"-", false}, {"", false}, {" ", false}, {"  ", false},
        {"false", false}, {"False", false}, {"FALSE", false}, {" false ", false},
        {"no", true}, {"1", true}, {"00", true}, {"true", true}, {"falsely", true},
    };
    for (const Row& r : rows) EXPECT_EQ(neIsTrueText(r.text), r.truth) << '"' << r.text << '"';
}

}  // namespace
}  // namespace kzmtest
