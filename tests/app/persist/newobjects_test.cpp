// Defaults of new forms, elements of each kind, sheets, folders and cleared
// records.
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/headhooks.h"
#include "persist/model.h"
#include "persist/newobjects.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Checks the values that the init functions write into forms, elements, sheets, folders and
// records. The functions work on shared global tables and counters (Head, FormsTable, UserList),
// so the fixture resets the model before and after each test. A test first sets the counters it
// depends on, then makes the call and compares the result, including how far the counter moved.
class NewObjectsTest : public ::testing::Test {
protected:
    void SetUp() override { resetPersistModel(); }
    void TearDown() override { resetPersistModel(); }
};

// One colour channel per byte: 255 in each of the three gives 0xFFFFFF, or 16777215.
constexpr int32_t kWhite = 255 + 256 * 255 + 65536 * 255;

TEST_F(NewObjectsTest, FirstFormOfADatabase) {
    Head.nextFormId = 1;
    int16_t i = 0;
    // Index 0 fills FormsTable[1]: the table position is one above the index passed in. The
    // element calls below follow the same rule.
    neInitNewForm(i);
    const FormRec& f = FormsTable[1];
    EXPECT_EQ(f.id, 1);
    EXPECT_EQ(Head.nextFormId, 2);
    EXPECT_EQ(f.name, txtGet(14, 0));
    ASSERT_EQ(f.elementCount, 1);
    // The array is longer than elementCount, so loops over a form's elements must stop at
    // elementCount, not at size().
    EXPECT_EQ(f.elements.size(), 5u);
    EXPECT_EQ(f.elements[0].kind, ekText);
    EXPECT_EQ(f.elements[0].id, 1);
    EXPECT_EQ(f.elements[0].name, txtGet(14, 1));
    EXPECT_EQ(f.nextElementId, 2);
    EXPECT_EQ(f.legacyTextA, "Form 0");
    EXPECT_EQ(f.legacyTextB, "Table 0");
    EXPECT_EQ(f.designWidth, 6000);
    EXPECT_EQ(f.designHeight, 4500);
    EXPECT_EQ(f.icon, "<ico>record");
    EXPECT_EQ(f.border, 1);
    EXPECT_EQ(f.backColour, kWhite);
    EXPECT_EQ(f.titleElementId, 1);
    EXPECT_EQ(f.frameStyle, 1);
    EXPECT_EQ(f.chooserFlagA, -1);
    EXPECT_EQ(f.chooserFlagB, -1);
    EXPECT_EQ(f.legacyFlagA, -1);
    EXPECT_EQ(f.legacyFlagD, 0);
    EXPECT_EQ(f.legacyNumC, 200);
    EXPECT_EQ(f.legacyTextC, "Forms");
    EXPECT_EQ(f.legacyFontC, (FontRec{"Arial Black", 24, false, true}));
    EXPECT_EQ(f.legacyFontA, f.legacyFontC);
    EXPECT_EQ(f.legacyFontB, headHooks().defaultFont());
    EXPECT_EQ(f.legacyColourA, 240 + 256 * 240 + 65536 * 240);
    EXPECT_EQ(f.legacyNumE, 270);
    EXPECT_EQ(f.legacyNumH, 1000);
    EXPECT_EQ(f.legacyTextD, "Report");
    EXPECT_EQ(f.legacyShort, 1);
    // The expected text is built with ParSet, so the test does not depend on how parameters are
    // encoded. Comparing the whole text also shows that no other parameter was set.
    EXPECT_EQ(f.props, [] { std::string p; ParSet(p, "just_created", "1"); return p; }());
    ASSERT_EQ(f.sheetCount, 1);
    EXPECT_EQ(f.sheets[0], (SheetRec{1, "Sheet A", ""}));
    EXPECT_EQ(f.nextSheetId, 2);
    EXPECT_EQ(f.defaultCount, 0);
    EXPECT_EQ(f.defaultIds.size(), 1u);
}

TEST_F(NewObjectsTest, ElementDefaultsOfEveryKind) {
    struct Row {
        int16_t kind;
        int32_t width, height, left;
        // option1AtFirst holds for position 0; the element made at position 3 must have 0 instead,
        // whatever its kind.
        int16_t option1AtFirst, option2, border, transparent;
        const char* key;     // a key the kind sets ("" none)
        const char* value;
    };
    const Row rows[] = {
        {ekImage, 1000, 1000, 100, 0, 0, 2, 0, "imsize", "1"},
        {ekLabel, 2000, 250, 100, 0, 0, 0, -1, "", ""},
        {ekText, 3000, 250, 800, -1, -1, 2, 0, "ttype", "0"},
        {ekLink, 1500, 250, 100, -1, -1, 0, -1, "doing", "1"},
        {ekCombo, 1000, 300, 100, -1, 0, 2, 0, "liststr", "Value A\r\nValue B"},
        {ekFlag, 1000, 300, 100, -1, 0, 2, 0, "fstyle", "1"},
        {ekMultiLine, 3000, 500, 800, -1, -1, 2, 0, "tlimit", "32767"},
        {ekList, 2000, 500, 100, -1, 0, 2, 0, "selcol", "255"},
        {ekButton, 1500, 400, 100, 0, 0, 2, 0, "", ""},
        {ekRelGrid, 1500, 1000, 100, 0, 0, 2, 0, "", ""},
        {ekActionText, 2000, 250, 100, 0, 0, 2, 0, "", ""},
        {ekShape, 1000, 500, 100, 0, 0, 1, 0, "gr_shape", "4"},
        {ekStaticImage, 1000, 1000, 100, 0, 0, 0, 0, "", ""},
        {ekRichText, 3000, 1000, 100, 0, -1, 2, 0, "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        // Without this reset, elements of the previous kind would still be in the form when the
        // next row runs.
        resetPersistModel();
        FormsTable[1].backColour = 0x123456;
        FormsTable[1].nextElementId = 7;
        neInitNewElement(0, 0, r.kind);
        // Ids follow the order of the calls, not the position: the first call takes 7 and this one
        // takes 8, although it fills position 3.
        neInitNewElement(0, 3, r.kind);
        const ElementRec& e = FormsTable[1].elements[0];
        const ElementRec& later = FormsTable[1].elements[3];
        EXPECT_EQ(e.kind, r.kind);
        EXPECT_EQ(e.id, 7);
        EXPECT_EQ(later.id, 8);
        EXPECT_EQ(e.width, r.width);
        EXPECT_EQ(e.height, r.height);
        EXPECT_EQ(e.left, r.left);
        EXPECT_EQ(e.top, 500);
        EXPECT_EQ(e.option1, r.option1AtFirst);
        EXPECT_EQ(later.option1, 0) << "option flag 1 only for the first three";
        EXPECT_EQ(e.option2, r.option2);
        EXPECT_EQ(e.borderStyle, r.border);
        EXPECT_EQ(e.transparent, r.transparent);
        EXPECT_EQ(e.hScaling, 4);
        EXPECT_EQ(e.vScaling, 4);
        EXPECT_EQ(e.sheetId, 0);
        if (*r.key) {
            EXPECT_EQ(ParGet(e.props, r.key), r.value);
        }
        // These two kinds copy the form's background. 0x123456 differs from the other expected
        // colours, so a copied value cannot be mistaken for a default.
        const bool formBack = r.kind == ekLink || r.kind == ekFlag;
        // The cast is needed because 0x80000005 does not fit a positive int32_t; it is stored as
        // -2147483643.
        EXPECT_EQ(e.backColour, formBack                ? 0x123456
                                : r.kind == ekImage     ? kWhite
                                                        : static_cast<int32_t>(0x80000005u));
        EXPECT_EQ(e.foreColour, r.kind == ekLink ? 200 * 65536 : static_cast<int32_t>(0x80000008u));
        EXPECT_EQ(e.font.bold, r.kind == ekLink);
        // The number in the name is the element's id, here 7, not its position 0.
        EXPECT_EQ(e.name, r.kind == ekShape         ? "shape7"
                          : r.kind == ekStaticImage ? "image7"
                                                    : "");
    }
}

TEST_F(NewObjectsTest, ElementBeyondTheArrayGrowsItKeepingElements) {
    // With two elements the last valid position is 1, so initialising position 2 has to enlarge
    // the array without losing what it holds.
    FormsTable[1].elements.resize(2);
    FormsTable[1].elements[0].name = "kept";
    neInitNewElement(0, 2, ekText);
    EXPECT_EQ(FormsTable[1].elements.size(), 5u);
    EXPECT_EQ(FormsTable[1].elements[0].name, "kept");
    EXPECT_EQ(FormsTable[1].elements[2].option1, -1) << "position 2 is among the first three";
}

TEST_F(NewObjectsTest, SheetFolderAndRecord) {
    FormRec f;
    // Id 4 differs from position 1, which shows that both the id and the number in the name come
    // from nextSheetId.
    f.nextSheetId = 4;
    neInitNewSheet(f, 1);
    EXPECT_EQ(f.sheets[1], (SheetRec{4, "Sheet 4", ""}));
    EXPECT_EQ(f.nextSheetId, 5);

    UserList.count = 2;
    UserList.items = {UserRec{}, UserRec{}, UserRec{}};
    // The id 42 differs from the list position 1, so the check of "!o" shows which of them is
    // stored.
    UserList.items[1].id = 42;
    // The highest number handed out: the folder still gets 2147482999, then the counter restarts
    // at 1, short of the int32_t limit of 2147483647.
    Head.nextFolderNumber = 2147482999;
    FolderRec folder;
    folder.recordIds = {1, 2};
    neInitNewFolder(folder, "1");
    EXPECT_EQ(folder.sequence, 2147482999);
    EXPECT_EQ(Head.nextFolderNumber, 1) << "the counter wraps";
    EXPECT_EQ(ParGet(folder.props, "!o"), "42");
    EXPECT_EQ(folder.parentId, 3);
    EXPECT_EQ(folder.icon, "<ico>root");
    EXPECT_EQ(folder.name, txtGet(12, 1));
    EXPECT_EQ(folder.tableSheetId, -2);
    EXPECT_EQ(folder.backColour, 240 + 256 * 240 + 65536 * 240);
    EXPECT_EQ(folder.recordCount, 0);
    neInitNewFolder(folder, "1");
    EXPECT_EQ(folder.sequence, 1);
    EXPECT_EQ(Head.nextFolderNumber, 2);

    RecordRec rec;
    // Values unlike the defaults go in first, so the checks show that each was overwritten. A
    // cleared record is not all zeros: folderId becomes 3 and editSlot -1.
    rec.id = 9, rec.folderId = 12, rec.formId = 3, rec.fieldCount = 4, rec.editSlot = 2;
    neInitRecord(rec);
    EXPECT_EQ(rec.id, 0);
    EXPECT_EQ(rec.folderId, 3);
    EXPECT_EQ(rec.formId, 0);
    EXPECT_EQ(rec.fieldCount, 0);
    EXPECT_EQ(rec.editSlot, -1);
}

}  // namespace
}  // namespace kzmtest
