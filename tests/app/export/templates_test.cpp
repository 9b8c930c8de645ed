// New export templates, template groups and the template list.
#include <gtest/gtest.h>

#include "../records/records_fixture.h"
#include "core/partext.h"
#include "export/templatelist.h"
#include "export/templates.h"
#include "ui/controls.h"

namespace kzmtest {
namespace {

// Gives each test one form, "Goods", without templates and with its template counter at zero.
// Templates are then added through toAddTemplate or put into the form's list directly.
class TemplatesTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        formIndex_ = addForm(10, "Goods", {makeElement(3, ekText, "Name")});
        FormsTable[static_cast<size_t>(formIndex_)].nextTemplateNumber = 0;  // never had one
        // Each string lists the kinds of one template group, a digit per kind: group 0 shows kinds
        // 0 to 3, group 1 shows kinds 7 and 8.
        setText(3655, {"0123", "78"});
    }
    // Looked up on each call, so the reference is right even after FormsTable has been
    // reallocated.
    FormRec& form() { return FormsTable[static_cast<size_t>(formIndex_)]; }
    int32_t formIndex_ = 0;
};

TEST_F(TemplatesTest, NewTemplateDefaultsByKind) {
    struct Case {
        int16_t kind;
        std::string settings;
    };
    // Builds the expected text with the same ParSet the settings are read and written with. The
    // result is compared as a whole, so a surplus key in a new template fails too.
    const auto settings = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        std::string s;
        for (const auto& [k, v] : pairs) ParSet(s, k, v);
        return s;
    };
    const std::string html =
        settings({{"wordcreate", "1"}, {"brreturn", "1"}, {"ext", "html"}, {"brtext", "<BR>"}, {"htmlrep", "1"}});
    const std::string text = settings({{"wordcreate", "1"}, {"ext", "txt"}});
    // Kinds 0 and 1 get the HTML defaults, the others the plain text ones. The templates pile up
    // on the same form, so the numbers run from 1 to 6 across the kinds.
    const Case cases[] = {{0, html}, {1, html}, {2, text}, {5, text}, {7, text}, {8, text}};
    int32_t number = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(toAddTemplate(formIndex_, c.kind));
        ++number;
        // Fetched anew in each round, because adding a template may move the earlier ones in
        // memory.
        const TextOutTemplate& t = form().templates.back();
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.number, number) << "the first template gets number 1";
        EXPECT_EQ(t.name, "mTextOut Template " + std::to_string(number));
        EXPECT_EQ(t.settings, c.settings) << "kind " << c.kind;
        for (const std::string& p : t.parts) EXPECT_TRUE(p.empty());
    }
    EXPECT_EQ(form().templateCount, 6);
    EXPECT_EQ(form().templates.size(), 6u);
}

// The next number comes from a counter on the form and not from the templates present: with the
// list emptied after number 1, the next template is still number 2.
TEST_F(TemplatesTest, NumbersAreNeverReused) {
    ASSERT_TRUE(toAddTemplate(formIndex_, 2));
    EXPECT_EQ(form().templates[0].number, 1);
    form().templates.clear();  // deleted, as the template editor does
    // The count is kept beside the vector and has to be changed together with it.
    form().templateCount = 0;
    ASSERT_TRUE(toAddTemplate(formIndex_, 2));
    EXPECT_EQ(form().templates[0].number, 2);
    EXPECT_EQ(form().templates[0].name, "mTextOut Template 2");
}

// Item data packs a choice as form position * 700 + template position, so a template position has
// to stay below 700. The last one allowed here is 698, and it must decode back unchanged.
TEST_F(TemplatesTest, AFormHoldsAt699Templates) {
    for (int i = 0; i < 699; ++i) ASSERT_TRUE(toAddTemplate(formIndex_, 2)) << i;
    EXPECT_FALSE(toAddTemplate(formIndex_, 2));
    EXPECT_EQ(form().templateCount, 699);
    int32_t f = 0, t = 0;
    toDecodeItemData(toTemplateItemData(formIndex_, 698), f, t);
    EXPECT_EQ(f, formIndex_);
    EXPECT_EQ(t, 698);
    EXPECT_FALSE(toAddTemplate(0, 2)) << "no form at position 0";
}

TEST_F(TemplatesTest, ListFillAndDecode) {
    // A form at position 50 with templates of kinds 0, 1, 7, 2, 8.
    FormRec& far = FormsTable[50];
    far.name = "Far";
    // The order mixes the groups, so that a row in a list differs from the template's position:
    // "K2" is at position 3 but in row 2 of group 0.
    for (int16_t kind : {0, 1, 7, 2, 8}) {
        TextOutTemplate t;
        t.kind = kind;
        t.name = "K" + std::to_string(kind);
        far.templates.push_back(t);
    }
    far.templateCount = 5;

    ComboBox files;
    // The arguments are the list to fill, the form, the group, and then the form and template to
    // select.
    toFillTemplateCombo(files, 50, 0, 50, 3);
    ASSERT_EQ(files.ListCount(), 3);
    EXPECT_EQ(files.List(0), "Far::K0");
    EXPECT_EQ(files.List(2), "Far::K2");
    EXPECT_EQ(files.ItemData(2), 50 * 700 + 3);
    EXPECT_EQ(files.ListIndex(), 2) << "the current template is selected";
    int32_t f = 0, t = 0;
    toDecodeTemplateChoice(files, f, t);
    EXPECT_EQ(f, 50);
    EXPECT_EQ(t, 3);

    // Group 1 shows only kinds 7 and 8; the kind-1 template is left out.
    ComboBox mail;
    // The template to select is not in this list, so no row is selected and decoding yields form
    // -1.
    toFillTemplateCombo(mail, 50, 1, 0, 0);
    ASSERT_EQ(mail.ListCount(), 2);
    EXPECT_EQ(mail.List(0), "Far::K7");
    EXPECT_EQ(mail.List(1), "Far::K8");
    EXPECT_EQ(mail.ListIndex(), -1);
    toDecodeTemplateChoice(mail, f, t);
    EXPECT_EQ(f, -1);
    mail.SetListIndex(1);
    toDecodeTemplateChoice(mail, f, t);
    EXPECT_EQ(f, 50);
    // Row 1 of the mail list is "K8", which sits at position 4 among the form's templates.
    EXPECT_EQ(t, 4);
}

TEST_F(TemplatesTest, TheSpreadsheetListShowsOnlySpreadsheetTemplates) {
    // Text files and spreadsheets share kind 2: only the templates made as
    // spreadsheets are listed among the spreadsheets, with ".csv" proposed.
    setText(3655, {"23", "78", "01", "26"});
    ASSERT_TRUE(toAddTemplate(formIndex_, 2));
    ASSERT_TRUE(toAddTemplate(formIndex_, 2));
    // Taken after both additions, since a further one could move the templates and leave the
    // reference dangling.
    TextOutTemplate& sheet = form().templates[1];
    toMakeSpreadsheet(sheet);
    EXPECT_EQ(ParGet(sheet.settings, "ext"), "csv");
    EXPECT_EQ(ParGet(sheet.settings, "csv"), "1");
    EXPECT_EQ(ParGet(form().templates[0].settings, "ext"), "txt");

    ComboBox sheets;
    toFillTemplateCombo(sheets, formIndex_, kSpreadsheetGroup, 0, 0);
    // The plain text template has the same kind but lacks the spreadsheet settings, so it is left
    // out.
    ASSERT_EQ(sheets.ListCount(), 1);
    EXPECT_EQ(sheets.List(0), "Goods::" + sheet.name);
    ComboBox texts;
    toFillTemplateCombo(texts, formIndex_, 0, 0, 0);
    // The separation works one way only: group 0 goes by kind, so the spreadsheet is listed there
    // as well.
    EXPECT_EQ(texts.ListCount(), 2);
}

}  // namespace
}  // namespace kzmtest
