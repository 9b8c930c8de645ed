// The report model on the two program-wide tables: ids that only grow, the
// defaults of new reports, areas and items (in key order), deleting,
// areas built from a designed form in the three sheet modes, the table
// defaults of multi-relational items, captions and data kinds.
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTemporaryDir>

#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "persist/headhooks.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "reports/install.h"
#include "reports/repdatakind.h"
#include "reports/repmodel.h"
#include "reports/repprinter.h"
#include "ui/printer.h"

namespace {

// Every pair of a parameter string as "name=value" lines, in order.
std::string pairs(const std::string& params) {
    // ParParse fills two lists that run side by side. Keeping their order lets a test compare the
    // order of the keys as well as their values.
    std::vector<std::string> names, values;
    ParParse(params, names, values);
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += names[i] + "=" + values[i] + "\n";
    return out;
}

class ReportModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The forms, the printer and the report tables are shared by the whole program, so they
        // are set back before this fixture writes its own form.
        kzmtest::resetPersistModel();
        // No printer unless a test names a PDF file.
        prnSetPrinterListSource([] { return QStringList(); });
        prnCurrentPrinter().setOutputFileName(QString());
        ProgramOptions.areafont = FontRec{"Arial", 10, true, false};
        // Names such as "Simple Area" and "Page number" are expected in English, so the English
        // texts must be loaded. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        Head.formCount = 1;
        // Forms are counted from 1: with formCount 1 the only form is FormsTable[1]. Its id 7
        // differs from its index on purpose, so that a mix-up of the two shows.
        FormsTable[1].id = 7;
        repResetModel();
    }
    void TearDown() override {
        // The printer object outlives the test. A PDF name left in it would make the next test
        // look as if a printer had been chosen.
        prnCurrentPrinter().setOutputFileName(QString());
        prnSetPrinterListSource({});
        kzmtest::resetPersistModel();
    }

    // Takes an index into the table, counted from 0, and not an area id; it does not check the
    // index against count.
    ReportArea& area(int32_t i) { return ReportAreaList.items[static_cast<size_t>(i)]; }
    ReportTemplate& report(int32_t i) { return ReportTemplateList.items[static_cast<size_t>(i)]; }
};

// The first record gets index 0 but id 2, so index and id are never interchangeable here. Reports
// and areas count their ids separately.
TEST_F(ReportModelTest, ResetEmptiesTheTablesAndIdsStartAtTwo) {
    EXPECT_EQ(ReportAreaList.count, 0);
    EXPECT_EQ(ReportTemplateList.count, 0);
    EXPECT_EQ(ReportAreaList.nextId, 2);
    EXPECT_EQ(ReportTemplateList.nextId, 2);
    const int32_t r = repAppendReport();
    const int32_t a = repAppendArea();
    EXPECT_EQ(r, 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(report(r).id, 2);
    EXPECT_EQ(area(a).id, 2);
    EXPECT_EQ(ReportAreaList.count, 1);
    EXPECT_EQ(ReportTemplateList.count, 1);
    // An area's defaults.
    EXPECT_EQ(area(a).name, "Simple Area");
    EXPECT_EQ(area(a).formId, 7);
    EXPECT_EQ(area(a).size, 1000);
    EXPECT_EQ(area(a).itemCount, 0);
    EXPECT_EQ(area(a).nextItemId, 1);
    // The array holds six slots while none is in use, so loops over items must stop at itemCount
    // and not at the size of the array.
    EXPECT_EQ(area(a).items.size(), 6u);
    EXPECT_EQ(area(a).props, "");
}

TEST_F(ReportModelTest, ANewReportsKeysWithoutAndWithAPrinter) {
    repAppendReport();
    EXPECT_EQ(report(0).name, "Report");
    EXPECT_EQ(report(0).areaIds, (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1}));
    // This report is added before repCheckPrinter has run, so it has margins, form and width but
    // no prn_ keys. The order of the keys is part of what is compared.
    EXPECT_EQ(pairs(report(0).props),
              "margin0=1000\nmargin1=1000\nmargin2=1000\nmargin3=1000\nformid=7\nwidth=10000\n");
    // Without an installed printer reports print into a PDF file; a new
    // report keeps no printer keys for it.
    EXPECT_TRUE(repCheckPrinter());
    EXPECT_TRUE(RepPrinterAvailable);
    EXPECT_EQ(prnCurrentPrinter().outputFormat(), QPrinter::PdfFormat);

    // A PDF file to print into is a printer.
    QTemporaryDir dir;
    // This is a reference to the shared printer, so what is set on it here is what repCheckPrinter
    // and repAppendReport read afterwards.
    QPrinter& printer = prnCurrentPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    printer.setDuplex(QPrinter::DuplexNone);
    EXPECT_TRUE(repCheckPrinter());
    EXPECT_TRUE(RepPrinterAvailable);
    repAppendReport();
    EXPECT_EQ(report(1).id, 3);
    // With a printer the prn_ keys stand before the margins. The resolution is asked of the
    // printer, and prn_source is taken from the report itself, so for the latter just its presence
    // at this place is tested and not its value.
    const std::string expected = "prn_name=\nprn_orient=2\nprn_copies=1\nprn_duplex=1\nprn_color=2\nprn_quality=" +
                                 std::to_string(printer.resolution()) +
                                 "\nprn_size=9\nprn_source=" + ParGet(report(1).props, "prn_source") +
                                 "\nmargin0=1000\nmargin1=1000\nmargin2=1000\nmargin3=1000\nformid=7\nwidth=10000\n";
    EXPECT_EQ(pairs(report(1).props), expected);
    // No file written by asking.
    EXPECT_FALSE(QFile::exists(dir.filePath("out.pdf")));
}

TEST_F(ReportModelTest, AFormReportHasSixAreasOfItsOwnAndDeletingItGivesNoIdBack) {
    // This area takes index 0 and id 2, so the six areas of the form report follow at indexes 1 to
    // 6 with ids 3 to 8.
    const int32_t before = repAppendArea();  // an area of another report
    const int32_t r = repNewFormReport(7, "Tmp");
    EXPECT_EQ(report(r).id, 2);
    EXPECT_EQ(report(r).name, "Tmp");
    EXPECT_EQ(ParGet(report(r).props, "formid"), "7");
    EXPECT_EQ(report(r).areaIds, (std::array<int32_t, 6>{3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(ReportAreaList.count, 7);
    for (int32_t i = 1; i <= 6; ++i) {
        EXPECT_EQ(area(i).formId, 7) << i;
        // Of the six areas just the first one is filled from the form and marked onlyform; the
        // other five belong to the form but lack the key.
        EXPECT_EQ(ParGet(area(i).props, "onlyform"), i == 1 ? "1" : "") << i;
    }
    // Deleting a report takes its own six areas with it and leaves the area that belongs to no
    // report of this test. The next ids stay at 9 and 3, so an id kept somewhere can never come to
    // mean a newer record.
    repDeleteReport(r);
    EXPECT_EQ(ReportTemplateList.count, 0);
    ASSERT_EQ(ReportAreaList.count, 1);
    EXPECT_EQ(area(before).id, 2);
    EXPECT_EQ(ReportAreaList.nextId, 9);
    EXPECT_EQ(ReportTemplateList.nextId, 3);
    EXPECT_EQ(repAppendArea(), 1);
    EXPECT_EQ(area(1).id, 9);
}

TEST_F(ReportModelTest, DeletionsOutsideTheTablesChangeNothing) {
    repNewFormReport(7, "A");
    const auto areas = ReportAreaList;
    const auto reports = ReportTemplateList;
    // repDeleteReport wants an index and repDeleteArea an id. With one report the index 1 is the
    // first one past the end; the areas in use have ids 2 to 7, so 1 is not theirs either.
    for (const int32_t index : {-1, 1, 99}) repDeleteReport(index);
    for (const int32_t id : {-1, 0, 1, 99}) repDeleteArea(id);
    EXPECT_EQ(ReportAreaList, areas);
    EXPECT_EQ(ReportTemplateList, reports);
}

TEST_F(ReportModelTest, ANewItemsDefaultsAndTheArrayGrowingBeyondIt) {
    const int32_t a = repAppendArea();
    ReportArea& ar = area(a);
    ar.nextItemId = 5;
    // Slot 30 lies beyond the six that exist, so the array grows to 56 before the item is written.
    // repNewItem raises nextItemId but not itemCount: bringing the item into use is left to the
    // caller.
    repNewItem(ar, 30);
    EXPECT_EQ(ar.items.size(), 56u);
    EXPECT_EQ(ar.itemCount, 0);
    EXPECT_EQ(ar.nextItemId, 6);
    // The reference is taken after the array has grown, since growing may move the items and leave
    // an older reference dangling.
    const ReportItem& it = ar.items[30];
    EXPECT_EQ(it.id, 5);
    EXPECT_EQ(it.kind, 0);
    EXPECT_EQ(std::tie(it.x, it.y, it.width, it.height), std::make_tuple(100, 100, 1000, 400));
    EXPECT_EQ(pairs(it.props), "bkcol=-2147483633\ncol=0\nbordercol=0\nlinew=0\ntext=Hello\nfont=" +
                                   suFontToText(ProgramOptions.areafont) +
                                   "\nlinespace=1\npicscx=100\npicscy=100\n");
    // A new item starts with a valid formula of 0 and not with an empty string, so it can be
    // turned into a formula item as it stands.
    EXPECT_TRUE(neIsMathValue(it.text2));
    EXPECT_EQ(neMathValueText(it.text2), "0");
    // Inside the array nothing grows.
    repNewItem(ar, 2);
    EXPECT_EQ(ar.items.size(), 56u);
    EXPECT_EQ(ar.items[2].id, 6);
}

TEST_F(ReportModelTest, DeletingItemsAndFindingThemByKey) {
    ReportArea& ar = area(repAppendArea());
    for (int32_t i = 0; i < 3; ++i) {
        // itemCount serves as the first free slot and is raised after each item, which gives ids
        // 1, 2 and 3 at indexes 0, 1 and 2.
        repNewItem(ar, ar.itemCount);
        ++ar.itemCount;
    }
    ParSet(ar.items[1].props, "specname", "Group_Header");
    ParSet(ar.items[2].props, "specname", "group_header");
    // Values are compared with their case: "Group_Header" at index 1 is passed over and index 2 is
    // found.
    EXPECT_EQ(repFindItemByKey(ar, "specname", "group_header"), 2);
    EXPECT_EQ(repFindItemByKey(ar, "specname", "box"), -1);
    // Looks up by id and gives an index: id 3 stands at index 2. A missing id gives an empty
    // optional, whereas the search by key above gives -1.
    EXPECT_EQ(repItemIndex(ar, 3), 2);
    EXPECT_FALSE(repItemIndex(ar, 4).has_value());

    const ReportArea copy = ar;
    // Index 3 still lies within the six slots of the array but equals itemCount, so it must be
    // refused like the others.
    for (const int32_t index : {-1, 3, 40}) repDeleteItem(ar, index);
    EXPECT_EQ(ar, copy);
    // The items behind the deleted one move down a place and keep their ids, so after this call an
    // index held by a caller may point to another item.
    repDeleteItem(ar, 0);
    EXPECT_EQ(ar.itemCount, 2);
    EXPECT_EQ(ar.items[0].id, 2);
    EXPECT_EQ(ar.items[1].id, 3);
    // Beyond the items in use a key is never found.
    EXPECT_EQ(repFindItemByKey(ar, "text", "Hello"), 0);
    ar.itemCount = 0;
    EXPECT_EQ(repFindItemByKey(ar, "text", "Hello"), -1);
}

TEST_F(ReportModelTest, LookupsByIdReportMissingOnes) {
    // Report A takes id 2 with areas 2 to 7, and report B id 3 with areas 8 to 13. Report id 3 is
    // therefore at index 1, and area id 4 at index 2.
    repNewFormReport(7, "A");
    repNewFormReport(7, "B");
    EXPECT_EQ(repReportIndex(3, false), 1);
    // A missing report is told by -1 and a missing area by an empty optional, so callers have to
    // test the two in different ways.
    EXPECT_EQ(repReportIndex(9, true), -1);
    EXPECT_EQ(repAreaIndex(4), 2);
    EXPECT_FALSE(repAreaIndex(1).has_value());  // the uncounted default
}

TEST_F(ReportModelTest, ValueItemsAreDataFormulaAndSpecial) {
    ReportArea& ar = area(repAppendArea());
    // The value kinds 1, 2 and 3 stand at the indexes 1, 3 and 5, with other kinds between them.
    const int16_t kinds[] = {0, 1, 4, 2, 5, 3, 6};
    for (const int16_t k : kinds) {
        repNewItem(ar, ar.itemCount);
        ar.items[static_cast<size_t>(ar.itemCount++)].kind = k;
    }
    EXPECT_EQ(repCountValueItems(ar), 3);
    // The search takes in the start itself, so from 1 it finds 1; to go on, a caller passes the
    // index found plus one. A negative start counts as the beginning, and -1 tells that none is
    // left.
    const std::pair<int32_t, int32_t> next[] = {{0, 1}, {1, 1}, {2, 3}, {4, 5}, {6, -1}, {-3, 1}};
    for (const auto& [start, found] : next) EXPECT_EQ(repNextValueItem(ar, start), found) << start;
}

TEST_F(ReportModelTest, CaptionsByTypeWithThePrefixOnlyInTipMode) {
    FormRec& form = FormsTable[1];
    form.elements.resize(1);
    form.elementCount = 1;
    form.elements[0].id = 4;
    form.elements[0].name = "Amount";
    ReportArea& ar = area(repAppendArea());
    struct Case {
        int16_t kind;
        std::string key, value;
        std::string plain, tip;
    } cases[] = {
        {0, "text", "Total", "Total", "TEXT: Total"},
        {1, "field", "4", "Amount", "DATA: Amount"},
        {1, "field", "99", "", "DATA: "},
        {3, "spec", "2", "Page number", "SPEC: Page number"},
        {3, "spec", "0", "", "SPEC: "},
        {4, "", "", "Image", "IMAG: Image"},
        {5, "", "", "Figura", "FIGU: Figura"},
        {6, "", "", "", ""},
        {9, "", "", "", ""},
    };
    for (const Case& c : cases) {
        // Slot 0 is written anew in each pass, so no key of an earlier case is left in it.
        // itemCount is set because repNewItem does not raise it.
        repNewItem(ar, 0);
        ar.itemCount = 1;
        ar.items[0].kind = c.kind;
        if (!c.key.empty()) ParSet(ar.items[0].props, c.key, c.value);
        EXPECT_EQ(repItemCaption(0, ar, ""), c.plain) << c.kind << " " << c.value;
        EXPECT_EQ(repItemCaption(0, ar, "tip"), c.tip) << c.kind << " " << c.value;
        // The mode is compared with its case: "Tip" gives the plain caption without a prefix.
        EXPECT_EQ(repItemCaption(0, ar, "Tip"), c.plain) << c.kind;
    }
    // Special kinds 0 and 8 show their name, 14 its variable text.
    ar.items[0] = ReportItem{};
    ar.items[0].kind = 3;
    ParSet(ar.items[0].props, "specname", "Sign");
    ParSet(ar.items[0].props, "specvar", "[Name]");
    for (const auto& [kind, caption] : {std::pair{"0", "Sign"}, {"8", "Sign"}, {"14", "[Name]"}}) {
        ParSet(ar.items[0].props, "spec", kind);
        EXPECT_EQ(repItemCaption(0, ar, ""), caption) << kind;
    }
    // A formula shows its formula text.
    CompiledFormula f;
    ar.items[0].kind = 2;
    // text2 must hold a wrapped formula and not the bare text; neMakeMathValue makes it and fills
    // f along the way. The caption unwraps it again.
    ar.items[0].text2 = neMakeMathValue("1+2", f);
    EXPECT_EQ(repItemCaption(0, ar, "tip"), "MATH: 1+2");
    // Index 1 is past the one item in use, so there is no caption and not even a prefix.
    EXPECT_EQ(repItemCaption(1, ar, "tip"), "");
}

// A form of design size 4000 x 5000 with two sheets (ids 1 and 2):
//   label "Title" on every sheet (sheet 0), left 100, top 100
//   text field "Name" (id 11) on sheet 1, border style 3
//   text field "City" (id 12) on sheet 2, top 100
//   label "Far" on sheet 1, left 4100: right of the design width
class AreaFromFormTest : public ReportModelTest {
protected:
    void SetUp() override {
        // The base has to run first: it clears the forms, and would wipe out the sheets and
        // elements set below.
        ReportModelTest::SetUp();
        FormRec& f = FormsTable[1];
        f.designWidth = 4000;
        f.designHeight = 5000;
        f.sheets.resize(2);
        f.sheets[0].id = 1;
        f.sheets[1].id = 2;
        f.sheetCount = 2;
        // Makes an element with one common look. borderStyle keeps its default, so the border of
        // "Name" is set separately below.
        auto el = [](int32_t id, int32_t sheet, int16_t kind, const char* name, int32_t left, int32_t top) {
            ElementRec e;
            e.id = id;
            e.sheetId = sheet;
            e.kind = kind;
            e.name = name;
            e.left = left;
            e.top = top;
            e.width = 900;
            e.height = 300;
            e.font = FontRec{"Liberation Sans", 9, false, true};
            e.foreColour = 255;
            e.backColour = 65280;
            e.alignment = 2;
            return e;
        };
        f.elements = {el(10, 0, ekLabel, "Title", 100, 100), el(11, 1, ekText, "Name", 200, 700),
                      el(12, 2, ekText, "City", 300, 100), el(13, 1, ekLabel, "Far", 4100, 50)};
        f.elements[1].borderStyle = 3;
        // The count is kept beside the vector and has to be brought in line by hand whenever
        // elements are added.
        f.elementCount = 4;
    }
    // "name@x,y" of every item in use.
    std::string places(const ReportArea& a) {
        std::string out;
        for (int32_t i = 0; i < a.itemCount; ++i) {
            const ReportItem& it = a.items[static_cast<size_t>(i)];
            // Data items are named by the id of their field with a # before it, all others by
            // their text, so a wrong kind also shows in the string.
            const std::string name = it.kind == 1 ? "#" + ParGet(it.props, "field") : ParGet(it.props, "text");
            out += name + "@" + std::to_string(it.x) + "," + std::to_string(it.y) + " ";
        }
        return out;
    }
};

// Mode -2 puts the sheets below each other: "City" on the second sheet moves down by one design
// height, 100 + 5000 = 5100. Mode -1 lays all sheets over each other and moves everything down by
// 300, so "City" is at 400. From 0 on the mode is the index of one sheet, without the label that
// stands on every sheet. "Far" starts at 4100, past the width of 4000, and never appears.
TEST_F(AreaFromFormTest, TheThreeSheetModes) {
    struct Case {
        int32_t mode;
        std::string places;
    } cases[] = {
        {-2, "Title@100,100 #11@200,700 #12@300,5100 "},
        {-1, "Title@100,400 #11@200,1000 #12@300,400 "},
        {0, "#11@200,1000 "},
        {1, "#12@300,400 "},
        {5, ""},
    };
    for (const Case& c : cases) {
        ReportArea a;
        a.formId = -1;
        // The first argument is the index in FormsTable and not the form id; the area receives the
        // id 7 in exchange for its -1.
        repAreaFromForm(1, a, c.mode);
        EXPECT_EQ(places(a), c.places) << c.mode;
        // These hold for mode 5 as well, which names no sheet: the area has no items but still
        // belongs to the form and has its height.
        EXPECT_EQ(a.formId, 7);
        EXPECT_EQ(a.size, 5000);
        EXPECT_EQ(ParGet(a.props, "onlyform"), "1");
    }
}

TEST_F(AreaFromFormTest, ItemsTakeTheElementsLook) {
    ReportArea a;
    repAreaFromForm(1, a, -1);
    ASSERT_EQ(a.itemCount, 3);
    const ReportItem& name = a.items[1];
    EXPECT_EQ(name.kind, 1);
    EXPECT_EQ(std::tie(name.width, name.height), std::make_tuple(900, 300));
    EXPECT_EQ(ParGet(name.props, "font"), suFontToText(FontRec{"Liberation Sans", 9, false, true}));
    EXPECT_EQ(ParGet(name.props, "talign"), "2");
    EXPECT_EQ(ParGet(name.props, "col"), "255");
    EXPECT_EQ(ParGet(name.props, "bkcol"), "65280");
    EXPECT_EQ(ParGet(name.props, "linew"), "1");  // border style 3 clamped
    EXPECT_EQ(ParGet(a.items[0].props, "linew"), "0");
    EXPECT_EQ(a.items[0].kind, 0);
    // Three items took the ids 1 to 3, so the next one is 4; "Far" did not use up an id.
    EXPECT_EQ(a.nextItemId, 4);
}

// Frames become plain figures, pictures image items and action texts
// value items (empty when printed); frames and pictures come first so the
// items drawn after them stay visible. A label keeps its caption.
TEST_F(AreaFromFormTest, FramesPicturesAndActionTextsPrintAsTheFormShowsThem) {
    FormRec& f = FormsTable[1];
    // Returns a reference into the vector, which the next push_back may move. Each element has to
    // be finished before add is called again, as is done with frame and oval below.
    auto add = [&f](int32_t id, int16_t kind, const char* name) -> ElementRec& {
        ElementRec e;
        e.id = id;
        e.kind = kind;
        e.name = name;
        e.width = 900;
        e.height = 300;
        e.borderStyle = 1;
        e.foreColour = 255;
        e.backColour = 65280;
        f.elements.push_back(e);
        f.elementCount = static_cast<int16_t>(f.elements.size());
        return f.elements.back();
    };
    ElementRec& frame = add(30, ekShape, "Frame");
    ParSet(frame.props, "gr_shape", "4");
    ParSet(frame.props, "gr_borderwidth", "1");
    frame.transparent = 1;
    ElementRec& oval = add(31, ekShape, "Oval");
    ParSet(oval.props, "gr_shape", "2");
    ParSet(add(32, ekStaticImage, "Logo").props, "stim_pic", "logo");
    add(33, ekActionText, "Status text");
    ReportArea a;
    repAreaFromForm(1, a, -1);
    // The three elements inside the design width and the four added here make seven; "Far" is left
    // out again.
    ASSERT_EQ(a.itemCount, 7);
    const ReportItem& box = a.items[0];
    EXPECT_EQ(box.kind, kRepItemFigure);
    EXPECT_EQ(ParGet(box.props, "fig_i"), "1");
    // The width of a form's frame and that of a figure are not the same number: gr_borderwidth 1
    // becomes linew 2. The shape is translated too: gr_shape 4 gives fig_i 1 and gr_shape 2 gives
    // fig_i 0.
    EXPECT_EQ(ParGet(box.props, "linew"), "2");
    EXPECT_EQ(ParGet(box.props, "bordercol"), "255");
    EXPECT_EQ(ParGet(box.props, "bkcol"), "0");  // transparent: no fill
    EXPECT_EQ(ParGet(box.props, "text"), "Hello");  // the default, never drawn for a figure
    EXPECT_EQ(a.items[1].kind, kRepItemFigure);
    EXPECT_EQ(ParGet(a.items[1].props, "fig_i"), "0");
    // The oval is not transparent, so it keeps the back colour of the element as its fill.
    EXPECT_EQ(ParGet(a.items[1].props, "bkcol"), "65280");
    EXPECT_EQ(a.items[2].kind, kRepItemImage);
    EXPECT_EQ(ParGet(a.items[2].props, "static_image"), "logo");
    EXPECT_EQ(a.items[3].kind, kRepItemText);  // the label "Title"
    EXPECT_EQ(ParGet(a.items[3].props, "text"), "Title");
    // The action text was added last and comes after Title, Name and City at 3, 4 and 5. Like a
    // field it holds the id of its element and not a text.
    const ReportItem& status = a.items[6];
    EXPECT_EQ(status.kind, kRepItemData);
    EXPECT_EQ(ParGet(status.props, "field"), "33");
}

// A printout shows values, not controls: a button is left out, and a
// framed picture field prints its picture without the control's frame (an
// empty one prints nothing), while a framed text keeps its frame.
TEST_F(AreaFromFormTest, ButtonsAreLeftOutAndPictureFieldsHaveNoFrame) {
    FormRec& f = FormsTable[1];
    auto add = [&f](int32_t id, int16_t kind, const char* name) {
        ElementRec e;
        e.id = id;
        e.kind = kind;
        e.name = name;
        e.width = 900;
        e.height = 300;
        // Button and picture field both get a border, so that the linew of 0 checked below is a
        // choice made for the picture and not a missing style.
        e.borderStyle = 1;
        f.elements.push_back(e);
        f.elementCount = static_cast<int16_t>(f.elements.size());
    };
    add(40, ekButton, "Done");
    add(41, ekImage, "Photo");
    ReportArea a;
    repAreaFromForm(1, a, -1);
    ASSERT_EQ(a.itemCount, 4);  // Title, Name, City, Photo
    EXPECT_EQ(places(a).find("Done"), std::string::npos) << places(a);
    const ReportItem& photo = a.items[3];
    EXPECT_EQ(photo.kind, kRepItemData);
    EXPECT_EQ(ParGet(photo.props, "field"), "41");
    EXPECT_EQ(ParGet(photo.props, "linew"), "0");
    EXPECT_EQ(ParGet(a.items[1].props, "linew"), "1");  // the framed text Name
}

TEST_F(AreaFromFormTest, TableDefaultsOnlyForMultiRelationalFields) {
    FormRec& f = FormsTable[1];
    ElementRec grid;
    grid.id = 20;
    grid.kind = ekRelGrid;
    // The column ids 31 and 32 stand under numbered keys, ts_col_id0 and ts_col_id1, and ts_col_n
    // tells how many there are. "other" is put in to see that not every key is copied.
    for (const auto& [key, value] : {std::pair{"ts_id", "5"}, {"ts_col_n", "2"}, {"ts_col_id0", "31"},
                                      {"ts_col_id1", "32"}, {"ts_sort", "1"}, {"other", "x"}})
        ParSet(grid.props, key, value);
    f.elements.push_back(grid);
    f.elementCount = 5;

    ReportItem plain;
    ParSet(plain.props, "field", "11");
    const ReportItem before = plain;
    // The second argument is the form id 7, unlike the table index that repAreaFromForm takes. The
    // item is changed in place, so a copy made before shows that a plain text field adds no key.
    repTableItemDefaults(plain, 7);
    EXPECT_EQ(plain, before);
    ReportItem missing;
    ParSet(missing.props, "field", "99");
    repTableItemDefaults(missing, 7);
    EXPECT_EQ(ParGet(missing.props, "ts_grid3d"), "");

    ReportItem table;
    ParSet(table.props, "field", "20");
    repTableItemDefaults(table, 7);
    // The fonts of the table are the program's area font brought down to size 8.
    FontRec small = ProgramOptions.areafont;
    small.size = 8;
    const std::string font = suFontToText(small);
    EXPECT_EQ(ParGet(table.props, "ts_col_n"), "2");
    EXPECT_EQ(ParGet(table.props, "ts_sort"), "1");
    EXPECT_EQ(ParGet(table.props, "other"), "");
    // The font keys end in the column's id and not in its position, so they stay with their column
    // if the order changes.
    EXPECT_EQ(ParGet(table.props, "ts_col_font31"), font);
    EXPECT_EQ(ParGet(table.props, "ts_col_font32"), font);
    EXPECT_EQ(ParGet(table.props, "ts_header_font"), font);
    EXPECT_EQ(ParGet(table.props, "ts_grid3d"), "0");
}

TEST_F(AreaFromFormTest, DataKindsAndSourceForms) {
    FormRec& f = FormsTable[1];
    auto add = [&](int32_t id, int16_t kind) {
        ElementRec e;
        e.id = id;
        e.kind = kind;
        f.elements.push_back(e);
        f.elementCount = static_cast<int16_t>(f.elements.size());
    };
    add(30, ekImage);
    add(31, ekRelGrid);
    add(32, ekRichText);
    ReportArea a;
    a.formId = 7;
    struct Case {
        // Kinds 4, 5 and 6 give data kind 2 whatever their field says. A data item takes its kind
        // from the element: 1 for the picture, 3 for the grid and 4 for rich text. A text field
        // gives 0, and so does a field that does not exist.
        int16_t kind;
        std::string field;
        int16_t dataKind;
    } cases[] = {{4, "", 2}, {5, "", 2}, {6, "", 2}, {0, "", 0}, {2, "", 0}, {1, "30", 1},
                 {1, "31", 3},  {1, "32", 4}, {1, "11", 0}, {1, "99", 0}};
    for (const Case& c : cases) {
        a.items.push_back({});
        a.items.back().kind = c.kind;
        ParSet(a.items.back().props, "field", c.field);
    }
    // The items were added straight to the vector, so the count is set here, before any of them is
    // asked for by index.
    a.itemCount = static_cast<int16_t>(a.items.size());
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(repItemDataKind(a, static_cast<int32_t>(i)), cases[i].dataKind) << i;
    EXPECT_EQ(repItemDataKind(a, -1), 0);

    // An item with its own record source reads another form.
    ReportItem item;
    EXPECT_EQ(repItemSourceForm(item, 7), 7);
    ParSet(item.props, "rec_source", "1");
    // The form id is read as a whole number, so 8.5 gives 8. No form 8 is set up in this test: the
    // id is handed on without being looked up.
    ParSet(item.props, "rec_source_form", "8.5");
    EXPECT_EQ(repItemSourceForm(item, 7), 8);
    // The related form of a link element.
    Head.formCount = 2;
    // The link's rel_rectype holds the form id 9, while the answer is that form's index, 2. The
    // text field 11 is no link and gives -1.
    FormsTable[2].id = 9;
    ElementRec link;
    link.id = 40;
    link.kind = ekLink;
    ParSet(link.props, "rel_rectype", "9");
    f.elements.push_back(link);
    f.elementCount = static_cast<int16_t>(f.elements.size());
    std::string params;
    ParSet(params, "field", "40");
    EXPECT_EQ(repRelatedFormIndex(params, 7), 2);
    ParSet(params, "field", "11");
    EXPECT_EQ(repRelatedFormIndex(params, 7), -1);
}

TEST_F(ReportModelTest, InstalledRoutinesReplaceTheDefaults) {
    headHooksReset();
    repInstallHooks();
    // A false count is put in so that the call through the hook can be seen to work: only the
    // report model's own reset brings it back to 0.
    ReportAreaList.count = 3;
    headHooks().reportResetModel();
    EXPECT_EQ(ReportAreaList.count, 0);
    EXPECT_EQ(ReportAreaList.nextId, 2);
    EXPECT_EQ(ReportTemplateList.count, 0);
    // The pickers' tips find the item's area for a data item's field name.
    FormsTable[1].elements = {ElementRec{}};
    FormsTable[1].elements[0].id = 4;
    FormsTable[1].elements[0].name = "Amount";
    FormsTable[1].elementCount = 1;
    ReportArea& ar = area(repAppendArea());
    repNewItem(ar, 0);
    ar.itemCount = 1;
    ar.items[0].kind = 1;
    ParSet(ar.items[0].props, "field", "4");
    // The item handed over is the very one in the table, not a copy, and its form's element gives
    // the name.
    EXPECT_EQ(dialogTargets().reportItemTip(ar.items[0]), "DATA: Amount");
    // This item stands in no area. A text needs no form to be named, so its tip works all the
    // same.
    ReportItem loose;
    loose.kind = 0;
    ParSet(loose.props, "text", "Hi");
    EXPECT_EQ(dialogTargets().reportItemTip(loose), "TEXT: Hi");
    // Both sets of routines are shared by the program and are put back, so that later tests find
    // the defaults. The checks above do not end the test when they fail, so these lines are still
    // reached.
    dialogTargetsReset();
    headHooksReset();
}

}  // namespace
