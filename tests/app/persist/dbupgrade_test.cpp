// Upgrades of older databases on load: icon backgrounds, form backgrounds
// and forms turned into reports, old default lists, report areas shared by
// reports, and the sort and table-sheet keys of old queries.
#include "persist/records.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>

#include "core/partext.h"
#include "persist/dbupgrade.h"
#include "persist/f2dll.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"

namespace {

using kzmtest::Bytes;

// The lookup and upgrade hooks and the element type cache outlive a single test, so the fixture
// clears them around each one; a stub left by one test would otherwise steer the next.
class UpgradeTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooksReset();
        upgradeHooksReset();
        // Must follow the resets, which would discard the stub.
        lookupHooks().databaseReady = [] { return true; };
        // Element 1 is the head, so the first element created here has to receive id 2. ASSERT
        // stops the test early if the database did not start out in that state.
        ASSERT_EQ(createEl(std::string(4, '\0')), 2);  // the forms element
    }
    void TearDown() override {
        lookupHooksReset();
        upgradeHooksReset();
        // Element ids start again from the same numbers in each test, so a type cached for an id
        // here would be wrong for the next test's element with that id.
        txtIdMapClear(ElementTypeCache);
        PersistDbTest::TearDown();
    }

    // Stores image as a BMP file element; returns its id.
    int32_t storePicture(const QImage& image) {
        const QString file = dir_.filePath("pic.bmp");
        EXPECT_TRUE(image.save(file, "BMP"));
        // Named so that the UTF-8 bytes outlive the pointer that constData() hands to ffOutFile.
        const QByteArray p = file.toUtf8();
        int32_t id = 0;
        api().ffOutFile(&id, p.constData());
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_GT(id, 0);
        return id;
    }

    QImage paint(int32_t id) {
        QImage out(16, 16, QImage::Format_ARGB32);
        // QImage memory starts uninitialised. Opaque black also differs from the key colour, so a
        // picture that fails to draw cannot pass for a recoloured one.
        out.fill(Qt::black);
        StrovanePixels px{16, 16, static_cast<int32_t>(out.bytesPerLine()), out.bits()};
        api().ffLoadEltoHDC(&id, &px);
        return out;
    }

    // A record element holding the given fields.
    int32_t storeRecord(const std::vector<std::pair<int32_t, std::string>>& fields) {
        int32_t next = 0;
        // The record carries its own element id in its header, so the id must be known before the
        // bytes are built. The check after createEl confirms that the element really got it.
        api().ffProGetElN(&next);
        Bytes b;
        b.i4(kTypeRecord).i4(next).i4(7).i4(3).i2(static_cast<int16_t>(fields.size()));
        for (const auto& f : fields) b.i4(f.first);
        int32_t end = 0;
        // Each entry is the running end offset of a field's text, not its length. Texts "abc", ""
        // and "last" give 3, 3 and 7; an empty text simply repeats the previous end.
        for (const auto& f : fields) b.i4(end += static_cast<int32_t>(f.second.size()));
        for (const auto& f : fields) b.b += f.second;
        const int32_t id = createEl(b.b);
        EXPECT_EQ(id, next);
        return id;
    }
};

// Grey counts as background only when all three channels lie within 188 to 199 inclusive, so a
// single 187 or 200 disqualifies the colour. White has to be exact: 255,255,254 is refused. The
// key colour 255,0,255 is itself not background.
TEST(IconBackground, GreyBandAndWhiteBecomeTheKeyColour) {
    struct Case {
        int16_t r, g, b;
        bool background;
    } cases[] = {
        {188, 188, 188, true},  {199, 199, 199, true},  {188, 199, 193, true},
        {187, 190, 190, false}, {190, 200, 190, false}, {190, 190, 187, false},
        {255, 255, 255, true},  {255, 255, 254, false}, {192, 192, 192, true},
        {0, 0, 0, false},       {255, 0, 255, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(neIsOldIconBackground(c.r, c.g, c.b), c.background) << c.r << "," << c.g << "," << c.b;
}

TEST_F(UpgradeTest, OldIconsGetTheKeyColourAndOnlyFileElementsAreRewritten) {
    QImage icon(16, 16, QImage::Format_RGB888);
    icon.fill(QColor(190, 195, 198));
    icon.setPixelColor(1, 0, Qt::white);
    // Red 200 is one above the band, so this pixel must survive although green and blue are inside
    // it.
    icon.setPixelColor(2, 0, QColor(200, 190, 190));
    icon.setPixelColor(3, 0, QColor(10, 20, 30));
    const int32_t id = storePicture(icon);
    const std::string headBefore = readEl(1);

    HeadVersion = kHeadVersionFirst;
    Head.iconCount = 2;
    Head.iconIds[0] = id;
    Head.iconCodes[0] = "<ico>a";
    Head.iconIds[1] = 1;  // an old file naming the head: left alone
    Head.iconCodes[1] = "<ico>b";
    neUpgradeIcons();

    const QImage out = paint(id);
    // qRgb sets alpha to 255, so the comparisons also require the painted pixels to be opaque.
    const QRgb key = qRgb(255, 0, 255);
    EXPECT_EQ(out.pixel(0, 0), key);
    EXPECT_EQ(out.pixel(1, 0), key);
    EXPECT_EQ(out.pixel(15, 15), key);
    EXPECT_EQ(out.pixel(2, 0), qRgb(200, 190, 190));
    EXPECT_EQ(out.pixel(3, 0), qRgb(10, 20, 30));
    EXPECT_EQ(readEl(1), headBefore);
}

TEST_F(UpgradeTest, FormBackgroundsGoToThePictureLibraryAndFormsIntoReports) {
    QImage back(4, 4, QImage::Format_RGB888);
    back.fill(Qt::red);
    const int32_t picId = storePicture(back);

    HeadVersion = kHeadVersionFirst;
    Head.formCount = 3;
    FormRec& a = FormsTable[1];
    a.id = 10;
    a.backPicture = "*comment:old*fileid:" + std::to_string(picId) + "*modified:x";
    a.elementCount = 2;
    // One slot more than elementCount: the last entry is spare and does not belong to the form.
    a.elements.resize(3);
    a.elements[0].id = 1;
    a.elements[1].id = 2;
    // The reference is only for filling in the slot. After the upgrade slot 2 holds form 12, which
    // is why the checks index FormsTable afresh.
    FormRec& hiddenPart = FormsTable[2];
    hiddenPart.id = 11;
    hiddenPart.hidden = 10;  // belongs to form 10
    hiddenPart.backPicture = "*fileid:1*";  // names the head: not a picture
    FormsTable[3].id = 12;

    neUpgradeIcons();

    // Backgrounds: only the real stored file joins the library.
    ASSERT_EQ(Head.pictureCount, 1);
    EXPECT_EQ(Head.pictureIds[0], picId);
    EXPECT_EQ(Head.pictureCaptions[0], "Form Back 0");
    EXPECT_EQ(FormsTable[1].backPicture, Head.pictureCodes[0]);
    EXPECT_EQ(Head.pictureCodes[0].substr(0, 2), "pp");
    EXPECT_EQ(Head.pictureCodes[0].back(), '0');

    // The hidden form is gone; the others keep their order.
    ASSERT_EQ(Head.formCount, 2);
    EXPECT_EQ(FormsTable[1].id, 10);
    EXPECT_EQ(FormsTable[2].id, 12);

    // One report per old form, made from the last form to the first.
    ASSERT_EQ(ReportTemplateList.count, 3);
    // The number in each name is the old zero-based form position. Tmp1 comes from hidden form 11
    // but points at 10, the form it belonged to, since form 11 no longer exists; form 10 therefore
    // appears twice.
    const std::pair<std::string, int32_t> expected[] = {{"Tmp2", 12}, {"Tmp1", 10}, {"Tmp0", 10}};
    for (int32_t r = 0; r < 3; ++r) {
        const ReportTemplate& rep = ReportTemplateList.items[static_cast<size_t>(r)];
        EXPECT_EQ(rep.name, expected[r].first);
        EXPECT_EQ(ParGet(rep.props, "formid"), std::to_string(expected[r].second));
        // areaIds holds ids, not positions in ReportAreaList, so the area has to be searched for.
        const ReportArea* area = nullptr;
        for (int32_t i = 0; i < ReportAreaList.count; ++i)
            if (ReportAreaList.items[static_cast<size_t>(i)].id == rep.areaIds[0])
                area = &ReportAreaList.items[static_cast<size_t>(i)];
        ASSERT_NE(area, nullptr) << rep.name;
        EXPECT_EQ(area->formId, expected[r].second);
        EXPECT_EQ(ParGet(area->props, "onlyform"), "1");
    }
}

TEST_F(UpgradeTest, OldDefaultListsAreReadFromTheirRecordWhichIsThenDeleted) {
    const int32_t rec = storeRecord({{3, "abc"}, {9, ""}, {12, "last"}});
    HeadVersion = 0x10000003;
    Head.formCount = 3;
    FormsTable[1].id = 10;
    FormsTable[1].oldDefaultListEl = rec;
    FormsTable[2].id = 11;
    FormsTable[2].oldDefaultListEl = 1;  // the head: never read or deleted
    FormsTable[3].id = 12;
    FormsTable[3].oldDefaultListEl = 0;

    const std::string head = readEl(1);
    neUpgradeFormLists();

    const FormRec& f = FormsTable[1];
    // Fatal, because the checks below index the default lists up to entry 2.
    ASSERT_EQ(f.defaultCount, 3);
    EXPECT_EQ(f.defaultIds[0], 3);
    EXPECT_EQ(f.defaultIds[2], 12);
    EXPECT_EQ(f.defaultTexts[0], "abc");
    // The field with empty text still counts as an entry, so ids and texts stay in step.
    EXPECT_EQ(f.defaultTexts[1], "");
    EXPECT_EQ(f.defaultTexts[2], "last");
    EXPECT_EQ(neGetElType(rec), 0) << "the old list's record is deleted";
    EXPECT_EQ(FormsTable[2].defaultCount, 0);
    EXPECT_EQ(readEl(1), head);
    EXPECT_EQ(FormsTable[3].defaultCount, 0);
}

TEST_F(UpgradeTest, EveryReportSlotGetsAnAreaOfItsOwn) {
    HeadVersion = 0x10000005;
    auto area = [](int32_t id, const std::string& name) {
        ReportArea a;
        a.id = id;
        a.name = name;
        a.itemCount = 1;
        a.items.resize(1);
        a.items[0].id = 7;
        return a;
    };
    ReportAreaList.items = {area(1, "shared"), area(2, "second"), area(3, "unused")};
    ReportAreaList.count = 3;
    ReportAreaList.nextId = 4;
    // Widths run parallel to the areas above. A report ends up with the largest of its own width
    // and those of its areas: the first gets 5000 from max(3000, 5000, 0), the second keeps 8000
    // over 5000. The 9000 belongs to the unused area and must affect neither.
    AreaWidthList = {5000, 0, 9000};
    ReportTemplate r1, r2;
    ParSet(r1.props, "formid", "10");
    ParSet(r1.props, "width", "3000");
    // -1 marks an empty slot.
    r1.areaIds = {1, 2, -1, -1, -1, -1};
    ParSet(r2.props, "formid", "11");
    ParSet(r2.props, "width", "8000");
    r2.areaIds = {1, -1, -1, -1, -1, 77};  // 77 names no area
    ReportTemplateList.items = {r1, r2};
    ReportTemplateList.count = 2;

    neUpgradeReportAreas();

    const ReportTemplate& a = ReportTemplateList.items[0];
    const ReportTemplate& b = ReportTemplateList.items[1];
    EXPECT_EQ(ParGet(a.props, "width"), "5000");
    EXPECT_EQ(ParGet(b.props, "width"), "8000");
    EXPECT_EQ(a.areaIds[0], 1);
    EXPECT_EQ(a.areaIds[1], 2);
    EXPECT_NE(b.areaIds[0], 1) << "a second user of an area gets a copy";

    // Twelve slots, twelve distinct areas, each with its report's form; the
    // unused area 3 is gone.
    ASSERT_EQ(ReportAreaList.count, 12);
    std::set<int32_t> ids;
    for (int r = 0; r < 2; ++r)
        for (int32_t id : ReportTemplateList.items[static_cast<size_t>(r)].areaIds) {
            EXPECT_NE(id, -1);
            EXPECT_NE(id, 3);
            ids.insert(id);
            for (int32_t i = 0; i < ReportAreaList.count; ++i) {
                const ReportArea& ar = ReportAreaList.items[static_cast<size_t>(i)];
                if (ar.id == id) {
                    EXPECT_EQ(ar.formId, r == 0 ? 10 : 11);
                }
            }
        }
    EXPECT_EQ(ids.size(), 12u);
    // The copy must carry over the name and items of the area it was made from, not just receive a
    // new id.
    for (int32_t i = 0; i < ReportAreaList.count; ++i) {
        const ReportArea& ar = ReportAreaList.items[static_cast<size_t>(i)];
        if (ar.id == b.areaIds[0]) {
            EXPECT_EQ(ar.name, "shared");
            EXPECT_EQ(ar.itemCount, 1);
        }
    }
}

// Marks the version boundary: 0x10000005 is upgraded in the test above, while at 0x10000006 empty
// slots stay -1 and no areas are created.
TEST_F(UpgradeTest, ReportAreasOfNewerHeadsAreLeftAlone) {
    HeadVersion = 0x10000006;
    ReportTemplate r;
    r.areaIds = {-1, -1, -1, -1, -1, -1};
    ReportTemplateList.items = {r};
    ReportTemplateList.count = 1;
    neUpgradeReportAreas();
    EXPECT_EQ(ReportAreaList.count, 0);
    EXPECT_EQ(ReportTemplateList.items[0].areaIds[0], -1);
}

TEST_F(UpgradeTest, OldQueriesAndReportTablesGetSortAndTableSheetKeys) {
    headHooks().defaultFont = [] { return FontRec{"Arial", 9, true, false}; };
    // A font is stored as its two flags, then name and size, separated by carriage returns, which
    // differs from the field order of FontRec.
    const std::string font = "True\rFalse\rArial\r9";
    Head.formCount = 1;
    FormsTable[1].id = 5;
    FormsTable[1].elementCount = 2;
    FormsTable[1].elements.resize(3);
    FormsTable[1].elements[0].id = 20;
    FormsTable[1].elements[0].kind = ekRelGrid;
    FormsTable[1].elements[1].id = 21;
    FormsTable[1].elements[1].kind = ekText;
    ReportArea area;
    area.formId = 5;
    area.itemCount = 2;
    area.items.resize(2);
    // Only the first item should gain a sort key: its field 20 is a table element, while field 21
    // of the second is plain text. The area is set up once and checked after the loop, whereas the
    // query is rebuilt for each case.
    area.items[0].kind = 1;
    ParSet(area.items[0].props, "field", "20");
    ParSet(area.items[0].props, "ts_form_id", "6");
    ParSet(area.items[0].props, "ts_sort_id", "9");
    ParSet(area.items[0].props, "ts_sort_za", "True");
    area.items[1].kind = 1;
    ParSet(area.items[1].props, "field", "21");
    ReportAreaList.items = {area};
    ReportAreaList.count = 1;

    // The sort key is the form id, a semicolon and the element id, with "z" added for descending
    // order. Row one shows and sorts by the same element 7, so it is listed once, the second id is
    // -2 and the column number drops from 3 to 2. Row three's newer head gets the sheet keys but
    // no sort key. Row four, with a newer head still and ts_form_id already present, gets neither.
    struct Case {
        int32_t headVersion;
        std::string show, sort, za, tsForm;
        std::string wantSort, wantColN, wantId1, wantId2;
    } cases[] = {
        {0x10000008, "7", "7", "1", "", "5;7z", "2", "7", "-2"},
        {0x10000008, "3", "4", "0", "", "5;4", "3", "3", "4"},
        {0x10000009, "3", "4", "1", "", "", "3", "3", "4"},
        {0x10000012, "3", "4", "1", "5", "", "", "", ""},
    };
    for (const Case& c : cases) {
        HeadVersion = c.headVersion;
        Head.queryCount = 1;
        QueryRec& q = Head.queries[0];
        // Clears the properties written by the previous case, which would otherwise satisfy or
        // spoil this one's checks.
        q = QueryRec{};
        q.formId = 5;
        ParSet(q.props, "show_by_id", c.show);
        ParSet(q.props, "sort_by_id", c.sort);
        ParSet(q.props, "sort_za", c.za);
        if (!c.tsForm.empty()) ParSet(q.props, "ts_form_id", c.tsForm);
        neUpgradeSortAndSheetKeys();
        SCOPED_TRACE(c.show + "/" + c.sort + " version " + std::to_string(c.headVersion));
        EXPECT_EQ(ParGet(q.props, "sort"), c.wantSort);
        EXPECT_EQ(ParGet(q.props, "ts_col_n"), c.wantColN);
        EXPECT_EQ(ParGet(q.props, "ts_col_id1"), c.wantId1);
        EXPECT_EQ(ParGet(q.props, "ts_col_id2"), c.wantId2);
        if (c.tsForm.empty()) {
            EXPECT_EQ(ParGet(q.props, "ts_form_id"), "5");
            EXPECT_EQ(ParGet(q.props, "ts_col_font" + c.show), font);
            EXPECT_EQ(ParGet(q.props, "ts_col_font" + c.sort), font);
            EXPECT_EQ(ParGet(q.props, "ts_col_width" + c.show), "1500");
        } else {
            EXPECT_EQ(ParGet(q.props, "ts_col_font" + c.show), "");
        }
    }
    // Built from form 6, element 9 and a descending flag. Report items spell that flag "True",
    // whereas the queries above use "1".
    EXPECT_EQ(ParGet(ReportAreaList.items[0].items[0].props, "ts_sort"), "6;9z");
    EXPECT_EQ(ParGet(ReportAreaList.items[0].items[1].props, "ts_sort"), "");
}

TEST_F(UpgradeTest, ADataItemsKindComesFromTheFormsElementsOnly) {
    Head.formCount = 1;
    FormRec& f = FormsTable[1];
    f = FormRec{};
    f.id = 10;
    f.elements.resize(3);
    f.elements[0].id = 4;
    f.elements[0].kind = ekImage;
    f.elements[1].id = 5;
    f.elements[1].kind = ekRelGrid;
    f.elementCount = 2;  // slot 2 is spare (id 0, kind Image), as read from a file
    ReportArea area;
    area.formId = 10;
    // Field "0" is the delicate one: a search over the whole elements vector instead of
    // elementCount entries would match the spare slot's id 0 and report an image.
    for (const char* field : {"4", "5", "0", "9"}) {
        ReportItem it;
        it.kind = 1;
        ParSet(it.props, "field", field);
        area.items.push_back(it);
    }
    area.itemCount = static_cast<int16_t>(area.items.size());
    const int16_t expected[] = {1, 3, 0, 0};  // image, table, no field, a missing field
    // The test installs no hook of its own, so this calls the one left in place by the reset in
    // SetUp.
    for (int32_t i = 0; i < area.itemCount; ++i)
        EXPECT_EQ(upgradeHooks().itemDataKind(area, i), expected[i]) << "item " << i;
}

}  // namespace
