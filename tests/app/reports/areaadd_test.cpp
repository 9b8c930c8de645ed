// The area editor's adding of items: the placement rule and the keys of new
// figures and charts by tables, then the window offscreen with the dialogs
// played by the test: AddItem over every type with its answers and
// cancels, the one-kind group, the full area, the chart refused by the
// record area, the add bars and the Items menu, and the item tool bar.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "charts/reportchart.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "reports/areaadd.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui_harness.h"

namespace {

// The scroll offsets are zero or negative and go into the sum before it is halved: scrolled down,
// y = (5000 + 2000 - 400) / 2 = 3300; scrolled right, x = (10000 + 1000 - 1000) / 2 = 5000.
TEST(AreaAddRules, ANewItemIsCentredInTheVisibleCanvasWithinItsLimits) {
    struct Case {
        // The seven numbers after the name are the arguments in call order, and the last two are
        // the expected place. In the third case the centred y of 3300 is cut to 3000 - 400 = 2600,
        // so the item ends at the area's bottom. The item of 12000 would start at x = -1000 and is
        // held at 0.
        const char* what;
        int32_t left, top, w, h, areaH, itemW, itemH;
        int32_t x, y;
    } cases[] = {
        {"unscrolled", 0, 0, 10000, 5000, 5000, 1000, 400, 4500, 2300},
        {"scrolled down", 0, -2000, 10000, 5000, 9000, 1000, 400, 4500, 3300},
        {"held above the area's bottom", 0, -2000, 10000, 5000, 3000, 1000, 400, 4500, 2600},
        {"scrolled right", -1000, 0, 10000, 5000, 5000, 1000, 400, 5000, 2300},
        // The lower limit is tested first: an item taller than the area
        // goes to the (negative) upper limit.
        {"taller than the area", 0, 0, 10000, 5000, 300, 1000, 400, 4500, -100},
        {"wider than the canvas", 0, 0, 10000, 5000, 5000, 12000, 400, 0, 2300},
        {"a half goes to even", 0, 0, 10001, 5001, 5001, 1000, 400, 4500, 2300},
    };
    for (const Case& c : cases) {
        const ArPlace p = arNewItemPlace(c.left, c.top, c.w, c.h, c.areaH, c.itemW, c.itemH);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

// The figure's settings live in the item's parameter text, so numbers and colours alike are
// compared as decimal strings.
TEST(AreaAddRules, ANewFigureHasItsColoursAndShape) {
    ReportItem it;
    arMakeNewFigure(it, 3);
    for (const auto& [key, value] : std::vector<std::pair<const char*, const char*>>{
             {"fig_i", "3"}, {"fig_vertex", "5"}, {"fig_star", "4"}, {"linew", "1"}, {"bordercol", "0"},
             {"bkcol", "16724530"}})
        EXPECT_EQ(ParGet(it.props, key), value) << key;
}

// Gives each test a model of one form and one report, and dialogs that record what they are asked
// and answer from the fixture's fields. The model and the dialogs are global state, so whatever
// SetUp installs has to be undone in TearDown. The editor is not opened here, because some tests
// change the model first.
class AreaAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        lookupHooks().databaseReady = [] { return true; };
        // Expected wordings are read with txtGet from this same table, so the tests don't depend
        // on the exact texts. A failed load ends SetUp, and the test body is then not run.
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        ProgramOptions = {};
        ProgramOptions.isgrid = false;
        for (const char* key : {"arsel", "arnosel", "ar", "new", "copy", "delete", "up", "down", "prop", "frm"}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::darkGreen);
            images_.Add(key, icon);
        }
        // The menus get a pointer to a member of the fixture, which is why TearDown passes nullptr
        // before the images are destroyed.
        uiSetMenuImages(&images_);
        Head.formCount = 1;
        FormRec& form = FormsTable[1];
        // The id differs from the table index 1 on purpose of the checks below: a dialog that is
        // handed 7 was given the form's id and not its position.
        form.id = 7;
        form.name = "Orders";
        for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{{11, "Total"}, {12, "Pages"}}) {
            ElementRec el;
            el.id = id;
            el.name = name;
            form.elements.push_back(el);
        }
        // The count is kept apart from the vector and must be set to match it.
        form.elementCount = static_cast<int16_t>(form.elements.size());
        repResetModel();
        // The model was just emptied, so the new report becomes item 0 of the list; rep() relies
        // on that.
        repNewFormReport(7, "A1");
        ParSet(rep().props, "width", "10000");
        // Only the two areas the tests open get a height. Each area id must exist in the list,
        // since the looked-up index is dereferenced unchecked.
        for (int slot : {kRepSlotRecord, kRepSlotPageHeader})
            ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep().areaIds[slot]))].size = 5000;
        repDrawContext() = RepDrawContext{};
        arPanelDialogs().message = [this](const std::string& t) { messages.push_back(t); };
        // Stands in for the list dialog. It notes the texts, the preselected key and the caption,
        // then returns the key in listAnswer. An empty listAnswer plays the cancel and hands back
        // the current key.
        arPanelDialogs().selectFromList = [this](const std::vector<std::string>& texts, std::vector<std::string>& keys,
                                                 const std::vector<std::string>&, const std::string& current,
                                                 const std::string& caption, bool& cancelled) {
            listTexts = texts;
            listCurrent = current;
            listCaption = caption;
            ++lists;
            cancelled = listAnswer.empty();
            if (cancelled) return current;
            // The answer must be among the keys offered, so a test that expects an entry the list
            // lacks fails here instead of passing a made-up key on.
            for (const std::string& k : keys)
                if (k == listAnswer) return k;
            ADD_FAILURE() << "no key " << listAnswer;
            return current;
        };
    }
    void TearDown() override {
        // The editor goes first, while the dialogs, menu images and model it was opened on are
        // still in place.
        f.reset();
        arResetPanelDialogs();
        dialogTargetsReset();
        uiSetMenuImages(nullptr);
        repDrawContext() = RepDrawContext{};
        WizardExchange = {};
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }
    ReportTemplate& rep() { return ReportTemplateList.items[0]; }
    // Opens the area of the given slot, the record area by default. The size is set twice, in
    // pixels for the widget and in twips at 15 per pixel, before Open. A second call destroys the
    // earlier editor, so references from the first are then dead.
    AreaForm& open(int slot = kRepSlotRecord) {
        f = std::make_unique<AreaForm>();
        f->resize(1300, 860);
        f->ResizeTo(1300 * 15, 820 * 15);
        f->Open(rep().areaIds[slot]);
        f->show();
        return *f;
    }
    // Goes by itemCount and not by the vector's end, because the vector can hold slots beyond the
    // count. With no items the index would be -1, so tests assert the count first.
    const ReportItem& last() const { return f->ArWork.items[static_cast<size_t>(f->ArWork.itemCount - 1)]; }

    ImageList images_;
    std::unique_ptr<AreaForm> f;
    kzmtest::FakeMessageBox box;
    std::vector<std::string> messages;
    std::vector<std::string> listTexts;
    // listAnswer is the key the next list returns, such as "ffff5" for kind 5; left empty, the
    // list is cancelled.
    std::string listCurrent, listCaption, listAnswer;
    int lists = 0;
};

// Runs AddItem twice for each type, first cancelled and then answered. The items pile up in one
// area, so their indexes later in the test follow the order of the table.
TEST_F(AreaAddTest, EachTypeAsksItsQuestionAndACancelAddsNothing) {
    // Every answer the dialogs give: a cancel when the flag is set.
    bool cancel = false;
    AreaPanelDialogs& d = arPanelDialogs();
    std::string prompt;
    d.inputBox = [&](const std::string& p, const std::string& def, bool& c) {
        prompt = p;
        c = cancel;
        return cancel ? def : std::string("Total due");
    };
    d.pickNewField = [&](int32_t formId, bool& c) {
        EXPECT_EQ(formId, 7);
        c = cancel;
        return cancel ? 0 : 11;
    };
    d.editNewFormula = [&](int32_t, bool& c) {
        c = cancel;
        return cancel ? std::string() : std::string("[Total]*2");
    };
    // This dialog has no cancel flag; an empty picture name is the cancel.
    d.pickPicture = [&](const std::string&) { return cancel ? std::string() : std::string("pic3"); };
    // The wizard talks through WizardExchange: the form's id comes in as text in text2, the chosen
    // keys go back in text1, and false means cancelled.
    d.newChartWizard = [&] {
        EXPECT_EQ(WizardExchange.text2, "7");
        if (cancel) return false;
        // The literal is split because a hex escape swallows every hex digit after it: unsplit,
        // the "c" of chart_type and the "ba" of bar would become part of the escapes.
        WizardExchange.text1 = "\x07\x06" "chart_type\x07" "bar\x07";
        return true;
    };
    AreaForm& e = open();
    // key is the group handed to AddItem, and listKey is what the list answers for types that show
    // one. The formula has no paramKey because its text is stored in text2, which is checked after
    // the loop.
    struct Case {
        int16_t type;
        const char* key;
        const char* listKey;
        const char* paramKey;
        const char* want;
    } cases[] = {{kRepItemText, "", "", "text", "Total due"},
                 {kRepItemData, "", "", "field", "11"},
                 {kRepItemFormula, "", "", nullptr, nullptr},
                 {kRepItemSpecial, "d", "ffff5", "spec", "5"},
                 {kRepItemImage, "", "", "static_image", "pic3"},
                 {kRepItemFigure, "", "ffff2", "fig_i", "2"},
                 {kRepItemChart, "", "", "chart_type", "bar"}};
    for (const Case& c : cases) {
        const int16_t before = e.ArWork.itemCount;
        // Both ways to cancel are set together, since some types ask through a dialog with a flag
        // and others through the list, which cancels on an empty answer.
        cancel = true;
        listAnswer.clear();
        e.AddItem(c.type, c.key);
        EXPECT_EQ(e.ArWork.itemCount, before) << "cancelled type " << c.type;
        cancel = false;
        listAnswer = c.listKey;
        e.AddItem(c.type, c.key);
        ASSERT_EQ(e.ArWork.itemCount, before + 1) << "type " << c.type;
        EXPECT_EQ(last().kind, c.type);
        // The new item is appended, so its index equals the count from before.
        EXPECT_EQ(e.ElNow, before) << "the new item is selected";
        if (c.paramKey) {
            EXPECT_EQ(ParGet(last().props, c.paramKey), c.want) << c.type;
        }
    }
    EXPECT_EQ(prompt, txtGet(499, 5));
    // Item 1 is the data item and item 2 the formula. In the record area the data item takes its
    // source without a question; the page-header test covers the other case.
    EXPECT_EQ(ParGet(e.ArWork.items[1].props, "rec_source"), "0");
    EXPECT_EQ(e.ArWork.items[2].text2, "[Total]*2");
    // The figure list: five kinds, the first preselected, its own caption.
    EXPECT_EQ(listTexts.size(), 5u);
    // The figure list was the last one opened, so the recorded values are its own and not those of
    // the special item before it.
    EXPECT_EQ(listCurrent, "ffff0");
    EXPECT_EQ(listCaption, txtGet(1656, 0));
    // An empty text adds nothing either.
    d.inputBox = [](const std::string&, const std::string&, bool& c) {
        c = false;
        return std::string();
    };
    const int16_t n = e.ArWork.itemCount;
    e.AddItem(kRepItemText, "");
    EXPECT_EQ(e.ArWork.itemCount, n);
    // Cancels and the empty text are dropped silently; none of them led to a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(AreaAddTest, ANewItemLandsInTheMiddleOfTheCanvas) {
    arPanelDialogs().inputBox = [](const std::string&, const std::string& def, bool& c) {
        c = false;
        return def;
    };
    // A canvas of whole pixels: 600 x 300.
    ParSet(rep().props, "width", "9000");
    // Width and height are set before open(), so that the canvas is built from them: 9000 / 15 =
    // 600 and 4500 / 15 = 300 pixels.
    ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep().areaIds[kRepSlotRecord]))].size = 4500;
    AreaForm& e = open();
    ASSERT_EQ(e.ViewPic.Width(), 9000);
    ASSERT_EQ(e.ViewPic.Height(), 4500);
    e.AddItem(kRepItemText, "");
    ASSERT_EQ(e.ArWork.itemCount, 1);
    // (9000 - 1000) / 2 = 4000 across and (4500 - 400) / 2 = 2050 down.
    EXPECT_EQ(last().x, 4000);
    EXPECT_EQ(last().y, 2050);
    EXPECT_EQ(last().width, 1000);
    EXPECT_EQ(last().height, 400);
    // The input box returned its default unchanged, so this is the text the editor proposes.
    EXPECT_EQ(ParGet(last().props, "text"), "Hello");
}

TEST_F(AreaAddTest, SpecialKindsByGroup) {
    AreaForm& e = open();
    // The "t" group has one kind: no list, and the text-formula editor.
    std::string asked;
    arPanelDialogs().editNewTextFormula = [&](int32_t formId, bool& c) {
        asked = std::to_string(formId);
        c = false;
        return std::string("[%total%]");
    };
    e.AddElBar[1].Press("t");
    ASSERT_EQ(e.ArWork.itemCount, 1);
    EXPECT_EQ(lists, 0);
    EXPECT_EQ(asked, "7");
    EXPECT_EQ(ParGet(last().props, "spec"), "14");
    EXPECT_EQ(ParGet(last().props, "specvar"), "[%total%]");
    // The "u" group lists its two kinds; kind 0 gets its name.
    listAnswer = "ffff0";
    e.AddElBar[1].Press("u");
    ASSERT_EQ(e.ArWork.itemCount, 2);
    EXPECT_EQ(lists, 1);
    // The list shows table texts 0 and 8 without their first character, hence the substr(1).
    EXPECT_EQ(listTexts, (std::vector<std::string>{txtGet(1505, 0).substr(1), txtGet(1505, 8).substr(1)}));
    EXPECT_EQ(listCaption, txtGet(499, 4));
    EXPECT_EQ(ParGet(last().props, "specname"), "Variable Text");
    // The special button of the first bar lists all fifteen.
    listAnswer = "ffff3";
    e.AddElBar[0].Press("3");
    EXPECT_EQ(listTexts.size(), 15u);
    EXPECT_EQ(ParGet(last().props, "spec"), "3");
    // A cancelled text-formula editor adds nothing.
    arPanelDialogs().editNewTextFormula = [](int32_t, bool& c) {
        c = true;
        return std::string();
    };
    // The count stays at 3, the number reached by the three items added above.
    e.AddElBar[1].Press("t");
    EXPECT_EQ(e.ArWork.itemCount, 3);
}

TEST_F(AreaAddTest, ADataItemOutsideTheRecordAreaAsksForItsRecord) {
    std::vector<std::string> choices;
    int answer = 1;  // the record a variable names
    std::string variable;
    AreaPanelDialogs& d = arPanelDialogs();
    d.askTwoOptions = [&](const std::string& p, const std::string& a, const std::string& b) {
        choices = {p, a, b};
        return answer;
    };
    // Both lambdas read the test's variables by reference, so changing answer or variable below
    // changes the next run of the dialogs.
    d.inputTextFormula = [&](const std::string&) { return variable; };
    d.pickForm = [](int32_t) { return 7; };
    // Element 12 is given only for form 7, so the final check also shows that the picked form was
    // passed on to the field picker.
    d.pickField = [](int32_t formId, int32_t) { return formId == 7 ? 12 : 0; };
    AreaForm& e = open(kRepSlotPageHeader);
    // No variable named: nothing added, nothing left behind.
    e.AddItem(kRepItemData, "");
    EXPECT_EQ(choices, (std::vector<std::string>{txtGet(1503, 1), txtGet(1501, 2), txtGet(1501, 3)}));
    EXPECT_EQ(e.ArWork.itemCount, 0);
    // The slot past the count must be blank again, or a half-filled item could show up in the next
    // one added there.
    EXPECT_EQ(e.ArWork.items[0], ReportItem{});
    // A cancelled question asks nothing more.
    answer = -1;
    // With a variable ready, only the answer -1 can stop the addition.
    variable = "client";
    e.AddItem(kRepItemData, "");
    EXPECT_EQ(e.ArWork.itemCount, 0);
    // Completed: the variable, its form and the field.
    answer = 1;
    e.AddItem(kRepItemData, "");
    ASSERT_EQ(e.ArWork.itemCount, 1);
    // The stored source is "2", although the dialog's answer was 1.
    EXPECT_EQ(ParGet(last().props, "rec_source"), "2");
    EXPECT_EQ(ParGet(last().props, "rec_source_var"), "client");
    EXPECT_EQ(ParGet(last().props, "rec_source_form"), "7");
    EXPECT_EQ(ParGet(last().props, "field"), "12");
}

TEST_F(AreaAddTest, ANewChartTakesTheDefaultsAndTheWizardsKeys) {
    arPanelDialogs().newChartWizard = [] {
        std::string w;
        ParSet(w, "chart_type", "pie");
        ParSet(w, "chart_bar_orient", "1");
        ParSet(w, "chart_arg", "12");
        // Element 11 is "Total" and names the first series. No element has id 99, so the second
        // series falls back to the same text as a series without a value.
        ParSet(w, "chart_val0", "11");
        ParSet(w, "chart_val1", "99");
        ParSet(w, "chart_sort", "1");
        WizardExchange.text1 = w;
        return true;
    };
    // The page header is used because the add bar refuses charts in the record area.
    AreaForm& e = open(kRepSlotPageHeader);
    e.AddElBar[0].Press("6");
    ASSERT_EQ(e.ArWork.itemCount, 1);
    const ReportItem& c = last();
    EXPECT_EQ(c.kind, kRepItemChart);
    EXPECT_EQ(c.width, 6000);
    EXPECT_EQ(c.height, 4000);
    // The settings: old layout, the wizard's kind, the series names, the
    // pie's legend keys.
    EXPECT_NE(c.text2.rfind("\x07", 0), 0u) << "old layout";
    for (const auto& [key, value] : std::vector<std::pair<const char*, std::string>>{
             {"type", "pie"}, {"bar_orient", "1"}, {"ser0_text", "Total"}, {"ser1_text", txtGet(1875, 3)},
             {"ser3_text", txtGet(1875, 3)}, {"leg_custom", "DataName, ValYPercS"}, {"leg", "0"}, {"labd", "1"},
             {"internalback", "0"}})
        EXPECT_EQ(ParGet(c.text2, key), value) << key;
    // Every key of the wizard, in its order.
    std::vector<std::string> names, values;
    ParParse(c.props, names, values);
    const std::vector<std::string> want{"chart_type", "chart_bar_orient", "chart_arg", "chart_val0", "chart_val1",
                                        "chart_sort"};
    std::vector<std::string> got;
    // Other keys may stand in the item's parameters, so only those with the chart_ prefix are
    // compared, and in order.
    for (const std::string& n : names)
        if (n.rfind("chart_", 0) == 0) got.push_back(n);
    EXPECT_EQ(got, want);
    // Another kind gets the series-name legend.
    ReportItem bar;
    arMakeNewChart(bar, cdReportChartDefaults(), "\x07\x06" "chart_type\x07" "bar\x07", 7, "none");
    EXPECT_EQ(ParGet(bar.text2, "leg_custom"), "SerName");
}

TEST_F(AreaAddTest, ARecordAreaRefusesAChartAndAFullAreaRefusesAnyItem) {
    int wizards = 0;
    // Counts the call and then returns false, so a wizard that did open would show in the counter.
    // It stays 0, which means the refusal comes before any dialog.
    arPanelDialogs().newChartWizard = [&] { return ++wizards, false; };
    AreaForm& e = open();
    e.AddElBar[0].Press("6");
    EXPECT_EQ(wizards, 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], txtGet(1653, 7));
    // The Items menu's chart entry goes the same way.
    e.mnuAddEl->Item(3).trigger();
    EXPECT_EQ(messages.size(), 2u);
    // 4048 items: the next is refused with the limit named.
    for (int32_t i = 0; i < kArMaxItems; ++i) {
        // repNewItem fills the slot but leaves the count alone, so the caller raises it.
        repNewItem(e.ArWork, e.ArWork.itemCount);
        ++e.ArWork.itemCount;
    }
    // The input box accepts, so the limit is the only thing that can stop the text.
    arPanelDialogs().inputBox = [](const std::string&, const std::string& def, bool& c) {
        c = false;
        return def;
    };
    e.mnuAddEl->Item(5).trigger();
    EXPECT_EQ(e.ArWork.itemCount, kArMaxItems);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].find("4048"), std::string::npos) << messages[2];
}

TEST_F(AreaAddTest, TheItemToolBarFollowsTheSelectionAndTheClipboard) {
    AreaForm& e = open();
    arPanelDialogs().inputBox = [](const std::string&, const std::string& def, bool& c) {
        c = false;
        return def;
    };
    for (const char* key : {"cut", "copy", "paste", "delete", "front", "back"})
        EXPECT_FALSE(e.ElOpBar.ButtonEnabled(key)) << key;
    e.mnuAddEl->Item(5).trigger();   // a text, selected
    e.mnuAddEl->Item(5).trigger();   // another above it
    ASSERT_EQ(e.ArWork.itemCount, 2);
    ASSERT_EQ(e.ElNow, 1);
    for (const char* key : {"cut", "copy", "delete", "front", "back"}) EXPECT_TRUE(e.ElOpBar.ButtonEnabled(key)) << key;
    EXPECT_FALSE(e.ElOpBar.ButtonEnabled("paste"));
    const int32_t id1 = e.ArWork.items[1].id;
    e.ElOpBar.Press("back");
    // A higher index is further in front: sent back, the item moves from index 1 to 0, and brought
    // forward it returns to 1.
    EXPECT_EQ(e.ArWork.items[0].id, id1);
    e.ElOpBar.Press("front");
    EXPECT_EQ(e.ArWork.items[1].id, id1);
    e.ElOpBar.Press("copy");
    EXPECT_TRUE(e.ElOpBar.ButtonEnabled("paste"));
    e.ElOpBar.Press("paste");
    ASSERT_EQ(e.ArWork.itemCount, 3);
    // A pasted copy is shifted 300 twips, 20 pixels, to the right, so it does not cover its
    // source.
    EXPECT_EQ(e.ArWork.items[2].x, e.ArWork.items[1].x + 300);
    EXPECT_TRUE(e.ElOpBar.ButtonEnabled("paste"));
    e.ElOpBar.Press("delete");
    EXPECT_EQ(e.ArWork.itemCount, 2);
    EXPECT_EQ(e.ElNow, -1);
    EXPECT_FALSE(e.ElOpBar.ButtonEnabled("delete"));
    // Deleting clears the selection but leaves the clipboard, so only paste stays enabled of the
    // two checked.
    EXPECT_TRUE(e.ElOpBar.ButtonEnabled("paste"));
    // Cut takes the item away and keeps it for pasting.
    e.ElNow = 0;
    // The selection was set directly, so the editor has to be refreshed before the bar's buttons
    // follow it.
    e.RefreshEditor(true);
    e.ElOpBar.Press("cut");
    EXPECT_EQ(e.ArWork.itemCount, 1);
    e.ElOpBar.Press("paste");
    EXPECT_EQ(e.ArWork.itemCount, 2);
}

TEST_F(AreaAddTest, ChangingASpecialItemsContentPicksFromTheList) {
    AreaForm& e = open();
    listAnswer = "ffff4";
    e.AddElBar[0].Press("3");
    ASSERT_EQ(e.ArWork.itemCount, 1);
    listAnswer = "ffff6";
    e.mnuEdit2->Item(0).trigger();
    // The list opens on the item's present kind, 4, before the answer changes it to 6.
    EXPECT_EQ(listCurrent, "ffff4");
    EXPECT_EQ(ParGet(last().props, "spec"), "6");
    // A cancel changes nothing.
    listAnswer.clear();
    e.EditItemContent(0);
    EXPECT_EQ(ParGet(last().props, "spec"), "6");
}

}  // namespace
