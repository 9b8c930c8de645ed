// The field chooser: which elements each filter kind offers, "None" of the
// import kind, the "table" check list writing the column flags, and the
// empty lists with their messages, through the real pick-list window.
//
// Form 4: 1 "Title" (text, title element), 2 "Note" (multitext), 3 "Calc"
// (text, formula), 4 "People" (multi-relational), 5 "Photo" (image),
// 6 "Doc" (link, file), 7 "Rel" (link, relational), 8 "Go" (button),
// 9 "Kind" (combo), 10 "Hint" (label), 11 "Act" (action text, import).
#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/fieldpick.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace {

// Builds one element with at most one property. Key and value go together: without a key the
// properties stay empty, and a key needs a value that is not null.
ElementRec fieldEl(int32_t id, int16_t kind, const char* name, const char* key = nullptr,
                   const char* value = nullptr) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    if (key) ParSet(e.props, key, value);
    return e;
}

// Builds the form in the global model anew for each test, because the table mode writes its flags
// back into it. Windows and messages are answered from scripts, and a counter shows whether the
// folder was reopened.
class FieldPickTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        kzmtest::resetPersistModel();
        dialogTargetsReset();
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 1;
        // The form lies in slot 1 but has the id 4. The tests pass the id, so the chooser has to
        // find the slot itself.
        FormRec& f = FormsTable[1];
        f.id = 4;
        f.titleElementId = 1;
        f.elements = {fieldEl(1, ekText, "Title", "ttype", "0"),  fieldEl(2, ekMultiLine, "Note"),
                      fieldEl(3, ekText, "Calc", "ttype", "3"),   fieldEl(4, ekRelGrid, "People"),
                      fieldEl(5, ekImage, "Photo"),               fieldEl(6, ekLink, "Doc", "doing", "7"),
                      fieldEl(7, ekLink, "Rel", "doing", "3"),    fieldEl(8, ekButton, "Go"),
                      fieldEl(9, ekCombo, "Kind"),                fieldEl(10, ekLabel, "Hint"),
                      fieldEl(11, ekActionText, "Act")};
        f.elementCount = 11;
        // Spare slots past the count, as a form read from a file has them.
        f.elements.resize(14);
        // Indexes count from 0 and ids from 1, so elements[1] is Note (2) and elements[10] is Act
        // (11). A flag that is set holds -1.
        f.elements[1].option2 = -1;  // Note and Act may be imported into
        f.elements[10].option2 = -1;
        f.elements[0].option1 = -1;  // Title and Note are table columns
        f.elements[1].option1 = -1;
        // Starts set, so that the table test can see it being cleared.
        f.chooserFlagA = -1;
        dialogTargets().reopenCurrentFolder = [this] { ++reopened; };
    }
    void TearDown() override {
        // The window is one shared object that keeps its state after closing, such as the Tag of
        // its Cancel button. Unloading it gives the next test a fresh one.
        suUnloadSelectFieldForm();
        dialogTargetsReset();
        kzmtest::resetPersistModel();
    }
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    int reopened = 0;
};

TEST_F(FieldPickTest, KindsOfferTheirElements) {
    struct Case {
        const char* name;
        const char* kindText;
        int32_t code;
        std::vector<std::string> keys;
    };
    // A code other than -1 decides alone; with -1 the text does. The keys are "ffff" and the
    // element id: code 133 gives Photo (5) and Doc (6), but not Rel (7), a link of another sort.
    // The label (10) is in none of the lists, and button and action text come only with 143. Act
    // carries the import flag like Note but is still not offered for import.
    const Case cases[] = {
        {"code 108 whatever the text", "combo", 108, {"ffff1", "ffff2", "ffff3", "ffff9"}},
        {"code -1 takes the text", "combo", -1, {"ffff9"}},
        {"code 5 filters nothing (but data)", "mr", 5,
         {"ffff1", "ffff2", "ffff3", "ffff4", "ffff5", "ffff6", "ffff7", "ffff9"}},
        {"editable", "", 112, {"ffff1", "ffff2", "ffff3", "ffff5", "ffff6", "ffff7", "ffff9"}},
        {"editable+mr", "", 113, {"ffff1", "ffff2", "ffff3", "ffff4", "ffff5", "ffff6", "ffff7", "ffff9"}},
        {"mr", "", 114, {"ffff4"}},
        {"image with a file link", "", 133, {"ffff5", "ffff6"}},
        {"onlyrel", "", 121, {"ffff4", "ffff7"}},
        {"spelltext", "", 132, {"ffff1", "ffff2"}},
        {"selctable_field with buttons", "", 143,
         {"ffff1", "ffff2", "ffff3", "ffff4", "ffff5", "ffff6", "ffff7", "ffff8", "ffff9", "ffff11"}},
        {"import ends with None", "import", -1, {"ffff2", "ffff0"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> shown;
        modals.expect("SelectFieldForm", [&](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            // Sorting is turned off so that the keys come in form order, as the expected lists
            // have them.
            f.SortCheck.SetValue(0);
            for (int i = 0; i < f.lv1.Count(); ++i) shown.push_back(f.lv1.Key(i));
            // Takes the last entry, which is never the current field 1, so a result left unchanged
            // would be noticed. For import this is None, whose key "ffff0" gives 0.
            f.lv1.Select(f.lv1.Count() - 1);
            f.OkButt.Press();
        });
        const int32_t got = suPickField(4, 1, "", "", c.kindText, c.code);
        EXPECT_EQ(shown, c.keys) << c.name;
        EXPECT_EQ(got, std::stoi(c.keys.back().substr(4))) << c.name;
    }
    modals.verifyAllConsumed();
}

TEST_F(FieldPickTest, CancelKeepsTheCurrentField) {
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_EQ(suPickField(4, 3, "", "", "", 112), 3);
    // The return value alone cannot tell a cancel from picking the same field again; the Tag can,
    // with "1" for a cancel and "2" when there was nothing to offer.
    EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "1");
}

TEST_F(FieldPickTest, NothingToOffer) {
    struct Case {
        const char* kind;
        int16_t line;
    };
    // A form of labels only.
    FormsTable[1].elements = {fieldEl(10, ekLabel, "Hint")};
    for (const Case& c : {Case{"editable", 0}, Case{"mr", 1}, Case{"onlyrel", 2}}) {
        box.expect(txtGet(508, c.line), vbOK);
        // No window is scripted: with an empty list only the message appears, and the current
        // field 10 comes back.
        EXPECT_EQ(suPickField(4, 10, "", "", c.kind, -1), 10) << c.kind;
        EXPECT_EQ(suSelectFieldForm().CancelButt.Tag, "2") << c.kind;
    }
    box.verifyAllConsumed();
}

TEST_F(FieldPickTest, TableModeWritesTheColumnFlags) {
    std::vector<std::string> texts;
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        // The Tag shows that the window is in its check-list mode, where the grid is used instead
        // of the pick list.
        EXPECT_EQ(f.actText.Tag, "checks");
        const GridStore& m = f.ListGrid.Model();
        // Data rows count from 1. Column 2 holds the name, column 1 the tick.
        for (int32_t r = 1; r <= m.DataRows(); ++r) texts.push_back(m.CellText(r, 2));
        f.CancelButt.Press();
    });
    // Table mode returns 0 after OK as well; its result lies in the flags of the form.
    EXPECT_EQ(suPickField(4, 0, "", "", "table", -1), 0);
    // Form order without the title element, then the two extra columns.
    ASSERT_EQ(texts.size(), 9u);
    // Seven elements are listed, ids 2 to 7 and 9, since title, button, label and action text are
    // left out. They take indexes 0 to 6, and the extra columns 7 and 8.
    EXPECT_EQ(texts[0], "Note");
    EXPECT_EQ(texts[6], "Kind");
    EXPECT_EQ(texts[7], txtGet(1180, 1));
    EXPECT_EQ(reopened, 0);  // cancelled: nothing written
    EXPECT_NE(FormsTable[1].elements[1].option1, 0);

    // Unticking everything clears every flag, the title's too.
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        GridStore& m = f.ListGrid.Model();
        for (int32_t r = 1; r <= m.DataRows(); ++r) m.SetCell(r, 1, GridValue(int32_t{0}));
        f.OkButt.Press();
    });
    EXPECT_EQ(suPickField(4, 0, "", "", "table", -1), 0);
    // The title has no row in the grid, so its flag can be cleared only by the writing itself, not
    // by a tick taken away.
    for (const ElementRec& el : FormsTable[1].elements) EXPECT_EQ(el.option1, 0) << el.name;
    EXPECT_EQ(FormsTable[1].chooserFlagA, 0);
    EXPECT_EQ(FormsTable[1].chooserFlagB, 0);
    // Still counted from the start of the test: the cancel added nothing, and OK reopened the
    // folder once for all the columns together.
    EXPECT_EQ(reopened, 1);
    modals.verifyAllConsumed();
}

}  // namespace
