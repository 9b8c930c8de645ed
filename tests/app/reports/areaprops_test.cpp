// The area editor's item property panel offscreen on an area built in code:
//
//   form 7 "Orders": 10 Name (text), 11 City (text), 12 Lines (related
//   grid), 13 Photo (image), 14 Notes (rich text); report "A1" on form 7.
//
// The dialogs of the panel's handlers are played through the panel's
// dialog table; the item drawer measures a fixed size. One visibility table
// for the panel, one handler table, the anchors with their loop check, size
// fit and anchored moves as a table (cycles in stored data end), and the
// two chart buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/launchers.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "reports/areaedit.h"
#include "reports/areaform.h"
#include "reports/areaprops.h"
#include "reports/repdrawarea.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui_harness.h"

namespace {

// Tests add items to the stored area first, then open the editor, choose item and page with
// select() or selectMany(), and work the panel's controls. Dialogs answer through the function
// table from arPanelDialogs(), and results are read back from the form's ArWork through key() and
// item(). Changing an item's properties directly does not update the panel, so select it again
// afterwards.
class AreaPropsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        lookupHooks().databaseReady = [] { return true; };
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        ProgramOptions = {};
        // With unit 1 the panel shows 1440 twips as "1", which the margin and fixed position tests
        // rely on. TearDown sets it back to 0, since it is global.
        glSetLengthUnit(1);
        for (const char* key : {"arsel", "arnosel", "ar", "prop", "frm"}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::darkGreen);
            images_.Add(key, icon);
        }
        uiSetMenuImages(&images_);
        Head.formCount = 1;
        FormsTable[1].id = 7;
        FormsTable[1].name = "Orders";
        // Field ids and kinds, paired by position with the names below. The kinds decide which
        // panel pages a data item offers; the ids are what the items' "field" property holds.
        const std::pair<int32_t, int16_t> els[] = {
            {10, ekText}, {11, ekText}, {12, ekRelGrid}, {13, ekImage}, {14, ekRichText}};
        const char* names[] = {"Name", "City", "Lines", "Photo", "Notes"};
        for (size_t i = 0; i < 5; ++i) {
            ElementRec e;
            e.id = els[i].first;
            e.kind = els[i].second;
            e.name = names[i];
            FormsTable[1].elements.push_back(e);
        }
        // The count is kept apart from the vector and has to match the five elements added.
        FormsTable[1].elementCount = 5;
        repResetModel();
        repNewFormReport(7, "A1");
        repDrawContext() = RepDrawContext{};
        // The drawer measures every item at 1500 x 400 (the box when drawn).
        repDrawContext().DrawItem = [this](DrawSurface&, ReportArea&, int32_t, int32_t, int32_t, int32_t w, int32_t h,
                                           const std::string&, bool, bool measure) {
            return measure ? ItemSize{measuredW, measuredH} : ItemSize{w, h};
        };
        AreaEditorActivations = 0;
        arResetPanelDialogs();
        AreaPanelDialogs& d = arPanelDialogs();
        // Collects the panel's messages so that tests can check their number and text.
        // arResetPanelDialogs() drops this collector, so a test that resets the table must install
        // it again.
        d.message = [this](const std::string& t) { messages.push_back(t); };
    }
    // The window is destroyed before the dialog table, menu images and draw context that it uses.
    // The functions stored there point into this fixture, so none may remain for the next test.
    void TearDown() override {
        f.reset();
        arResetPanelDialogs();
        dialogTargetsReset();
        uiSetMenuImages(nullptr);
        repDrawContext() = RepDrawContext{};
        lookupHooksReset();
        glSetLengthUnit(0);
        kzmtest::resetPersistModel();
    }
    ReportArea& area() {
        ReportTemplate& r = ReportTemplateList.items[0];
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(r.areaIds[0]))];
    }
    // Adds an item to the record area (before the editor opens).
    int32_t add(int16_t kind, const std::string& props, int32_t x = 1000, int32_t y = 500, int32_t w = 1200,
                int32_t h = 300) {
        ReportArea& a = area();
        // Prepares the slot at index itemCount; the count itself goes up only after the item is
        // complete.
        repNewItem(a, a.itemCount);
        ReportItem& it = a.items[static_cast<size_t>(a.itemCount)];
        it.kind = kind;
        it.x = x;
        it.y = y;
        it.width = w;
        it.height = h;
        // "name=value" pairs separated by Chr(7).
        size_t from = 0;
        // Walks through the pairs. The last one has no separator after it, so its end becomes the
        // string's length and from then passes it, which ends the loop. A pair without "=" is
        // skipped, a value may itself contain "=", and an empty string adds nothing.
        while (from < props.size()) {
            size_t end = props.find('\x07', from);
            if (end == std::string::npos) end = props.size();
            const std::string pair = props.substr(from, end - from);
            const size_t eq = pair.find('=');
            if (eq != std::string::npos) ParSet(it.props, pair.substr(0, eq), pair.substr(eq + 1));
            from = end + 1;
        }
        ++a.itemCount;
        // Anchors refer to items by id and not by index, so tests keep this value for "alignx" and
        // "aligny".
        return it.id;
    }
    // The window is not shown here. Qt's isVisible is false for the children of a hidden window,
    // so the tests ask Visible() or isVisibleTo() instead.
    AreaForm& open() {
        f = std::make_unique<AreaForm>();
        f->resize(1200, 800);
        f->ResizeTo(1200 * 15, 760 * 15);
        f->Open(ReportTemplateList.items[0].areaIds[0]);
        return *f;
    }
    // Chooses the page first and the item second, so that ShowElProps fills the panel for the
    // right page. Index -1 means that nothing is selected.
    void select(int32_t index, const std::string& page = "prop0") {
        f->Panel->ElPropList.SetSelectedItem(f->Panel->ElPropList.Item(page));
        f->ElNow = index;
        f->ShowElProps();
    }
    // Builds a multi-selection by hand: one flag for each item, the visible frame label, and the
    // first index as the current item. The list must not be empty. The label stays on, so a test
    // that goes on with single items has to hide it.
    void selectMany(std::initializer_list<int32_t> indexes) {
        std::vector<bool>& flags = repDrawContext().MultiSelFlags;
        flags.assign(static_cast<size_t>(f->ArWork.itemCount), false);
        for (int32_t i : indexes) flags[static_cast<size_t>(i)] = true;
        f->MultiSelLab.show();
        f->ElNow = *indexes.begin();
        f->ShowElProps();
    }
    // A property that is not there reads as an empty string, which is how tests check that a key
    // was removed or never written.
    std::string key(int32_t index, const char* k) {
        return ParGet(f->ArWork.items[static_cast<size_t>(index)].props, k);
    }
    // Gives write access to the working copy in the form, used to change an item without going
    // through the panel.
    ReportItem& item(int32_t index) { return f->ArWork.items[static_cast<size_t>(index)]; }

    // What the drawer reports when asked to measure. A fitted item gets this size plus its
    // margins.
    int32_t measuredW = 1500, measuredH = 400;
    std::vector<std::string> messages;
    ImageList images_;
    std::unique_ptr<AreaForm> f;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
};

// ---- The panel's visibility ---------------------------------------------------

TEST_F(AreaPropsTest, NothingSelectedHidesThePanelAndShowsTheOptions) {
    add(kRepItemText, "text=A");
    AreaForm& e = open();
    select(-1);
    EXPECT_FALSE(e.Panel->Box.Visible());
    EXPECT_TRUE(e.RepOptPic.Visible());
    // The frames are checked one by one, and a failure names the frame by its object name.
    for (PicBox* fr : e.Panel->frames) EXPECT_FALSE(fr->Visible()) << fr->objectName().toStdString();
    EXPECT_FALSE(e.mnuEdit2->Item(0).isEnabled());
    EXPECT_FALSE(e.PanelFilling);
}

TEST_F(AreaPropsTest, PagesAndControlsByTypeDataKindAndSelection) {
    // The literal is split after \x07 because a hex escape takes in all hex digits that follow,
    // and the "b" of "bkcol" would become part of it. The id is kept for item 7, which is anchored
    // to this one.
    const int32_t textId = add(kRepItemText, "text=Hello\x07" "bkcol=-2147483633");
    add(kRepItemData, "field=12");                            // 1 table (data kind 3)
    add(kRepItemFigure, "fig_i=3");                           // 2 figure without fig_vertex
    add(kRepItemImage, "varx=1");                             // 3 static image with varx 1
    add(kRepItemSpecial, "spec=14\x07specvar=total");          // 4 special, variable text
    add(kRepItemData, "field=13");                            // 5 image field
    add(kRepItemText, "bkcol=255\x07" "alignx=999");           // 6 anchor naming no item
    add(kRepItemText, "aligny=" + std::to_string(textId));    // 7 anchored to item 0
    AreaForm& e = open();
    AreaPanel& p = *e.Panel;
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The cases share one window and run in order. Selecting an item can write to it: the table
    // gets "vary", the figure "fig_vertex", and the image has its "varx" put back. The two
    // multi-selection cases come last because they leave the frame label showing.
    const Case cases[] = {
        {"text, content page", [&] { select(0); },
         [&] {
             EXPECT_TRUE(p.PubPFrame.Visible());
             EXPECT_TRUE(p.taTextText.Visible());
             EXPECT_EQ(p.taTextText.Text(), "Hello");
             EXPECT_FALSE(p.taFieldButt.Visible());
             EXPECT_FALSE(p.taLabel3f.Visible());
             EXPECT_FALSE(p.MRConfig.Visible());
             EXPECT_TRUE(p.VarXCheck.Enabled());
             EXPECT_TRUE(p.VarYCheck.Enabled());
             // A system back colour disables the clear button.
             EXPECT_FALSE(p.taBkXButt.Enabled());
             EXPECT_EQ(e.mnuEdit2->Caption(0), txtGet(1612, 0));
             EXPECT_TRUE(e.mnuEdit2->Item(0).isEnabled());
             EXPECT_FALSE(e.RepOptPic.Visible());
         }},
        {"text, text page", [&] { select(0, "prop1"); },
         [&] {
             // The text page shows either its own frame or the NoTextFrame notice, never both; the
             // cases below check the other side.
             EXPECT_TRUE(p.PubPFrame4.Visible());
             EXPECT_FALSE(p.NoTextFrame.Visible());
             EXPECT_FALSE(p.PubPFrame.Visible());
         }},
        {"table field, text page", [&] { select(1, "prop1"); },
         [&] {
             EXPECT_FALSE(p.PubPFrame4.Visible());
             EXPECT_TRUE(p.NoTextFrame.Visible());
             // Tables and image fields have no text settings, and the notice says why with a
             // different text for each. The button beside it appears for the table but not for the
             // image field.
             EXPECT_EQ(p.NoTextLab.Caption(), txtGet(1654, 1));
             EXPECT_TRUE(p.NoTextButt.Visible());
             // Selecting it made its height follow the rows.
             EXPECT_EQ(key(1, "vary"), "1");
             EXPECT_EQ(p.VarYCheck.Value(), 1);
             // The box is ticked and locked, so the user cannot switch off the height that follows
             // the rows.
             EXPECT_FALSE(p.VarYCheck.Enabled());
             // The button's tag carries the data kind of the selected field as text, 3 for a
             // table.
             EXPECT_EQ(p.MRConfig.Tag, "3");
         }},
        {"table field, border page", [&] { select(1, "prop3"); },
         [&] {
             EXPECT_FALSE(p.PubPFrame5.Visible());
             EXPECT_TRUE(p.NoTextFrame.Visible());
         }},
        {"table field, content page", [&] { select(1); },
         [&] {
             EXPECT_TRUE(p.MRConfig.Visible());
             EXPECT_EQ(p.taFieldButt.Caption(), "Lines");
             EXPECT_TRUE(p.taLabel3f.Visible());
             // The format label stays in place but is greyed, while the box for the format is
             // hidden: a table has no single value to format.
             EXPECT_FALSE(p.taLabel3f.Enabled());
             EXPECT_FALSE(p.taFormatText.Visible());
         }},
        {"figure without fig_vertex", [&] { select(2); },
         [&] {
             // The item was added without a corner count, and selecting it wrote the default 3.
             EXPECT_EQ(key(2, "fig_vertex"), "3");
             EXPECT_TRUE(p.taFigPic.Visible());
             EXPECT_FALSE(p.LinePic.Visible());
             EXPECT_FALSE(p.StarSlider.isVisibleTo(&p.taFigPic));
             EXPECT_FALSE(p.BorderPartPic[0].Visible());
             EXPECT_FALSE(p.taLabel2[2].Enabled());
         }},
        {"static image with varx 1", [&] { select(3, "prop4"); },
         [&] {
             // A static image cannot follow its content, so the stored "1" is turned to "0" on
             // selection and the box is locked.
             EXPECT_EQ(key(3, "varx"), "0");
             EXPECT_EQ(p.VarXCheck.Value(), 0);
             EXPECT_FALSE(p.VarXCheck.Enabled());
             EXPECT_TRUE(p.PubPFrame2.Visible());
             EXPECT_EQ(p.ElAlignXCheck.Caption(), txtGet(1615, 2) + "...");
         }},
        {"special kind 14", [&] { select(4); },
         [&] {
             // This kind takes its text from a variable: the box is filled from "specvar", and the
             // name and text controls of other special items stay hidden.
             EXPECT_TRUE(p.taVarText.Visible());
             EXPECT_EQ(p.taVarText.Text(), "total");
             EXPECT_TRUE(p.taLabel3b.Visible());
             EXPECT_EQ(p.taLabel3b.Caption(), txtGet(1613, 4));
             EXPECT_FALSE(p.taSpecName.Visible());
             EXPECT_FALSE(p.taSpecText.Visible());
             EXPECT_TRUE(p.taFormatText.Visible());
         }},
        {"image field, text page", [&] { select(5, "prop1"); },
         [&] {
             EXPECT_TRUE(p.NoTextFrame.Visible());
             EXPECT_EQ(p.NoTextLab.Caption(), txtGet(1654, 0));
             EXPECT_FALSE(p.NoTextButt.Visible());
         }},
        {"anchor naming no item, positive back colour", [&] { select(6, "prop4"); },
         [&] {
             // The anchor key is present, so the box is ticked, but 999 names no item and the
             // caption falls back to the plain text with dots. An anchor that can be found shows
             // the other item's text instead, as item 7 does with "Hello".
             EXPECT_EQ(p.ElAlignXCheck.Value(), 1);
             EXPECT_EQ(p.ElAlignXCheck.Caption(), txtGet(1615, 2) + "...");
             // Moves to the colour page inside the check. A back colour of 255 can be cleared, in
             // contrast to the negative system colour of item 0.
             select(6, "prop2");
             EXPECT_TRUE(p.taBkXButt.Enabled());
         }},
        {"anchored to a text item", [&] { select(7, "prop4"); },
         [&] { EXPECT_EQ(p.ElAlignYCheck.Caption(), txtGet(1615, 3) + " Hello"); }},
        {"two items, content page", [&] {
             // selectMany() does not choose a page, so it has to be set before the panel is
             // filled.
             p.ElPropList.SetSelectedItem(p.ElPropList.Item("prop0"));
             selectMany({0, 6});
         },
         [&] {
             EXPECT_TRUE(p.MultiElFrame.Visible());
             EXPECT_FALSE(p.PubPFrame.Visible());
             // For several items the first page gets another name, as it no longer shows the
             // content of one item.
             EXPECT_EQ(p.ElPropList.Item("prop0").Text(), txtGet(1605, 0));
             EXPECT_FALSE(e.mnuEdit2->Item(0).isEnabled());
         }},
        {"two items, position page", [&] {
             p.ElPropList.SetSelectedItem(p.ElPropList.Item("prop4"));
             selectMany({0, 6});
         },
         [&] {
             // isVisibleTo() looks at the control relative to the frame, so the result does not
             // depend on whether the frame itself is showing. The controls for a single item's
             // size and anchors are gone, and a notice stands in their place.
             EXPECT_TRUE(p.ElFixPosCheck.isVisibleTo(&p.PubPFrame2));
             EXPECT_TRUE(p.NoMultiPosLab.isVisibleTo(&p.PubPFrame2));
             EXPECT_FALSE(p.VarXCheck.isVisibleTo(&p.PubPFrame2));
             EXPECT_FALSE(p.ElAlignXCheck.isVisibleTo(&p.PubPFrame2));
             e.MultiSelLab.hide();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        c.check();
        // The flag has to be off after each fill, whichever path the fill took for the item's
        // type.
        EXPECT_FALSE(e.PanelFilling);
    }
}

TEST_F(AreaPropsTest, MarginsAndBorderSidesAreShownInTheUsersUnit) {
    // 1440 twips are 1 inch and 720 are 0.5. The second split in the string is again for the "b"
    // after \x07, which would be read as a hex digit.
    add(kRepItemText, "margin0=1440\x07margin3=720\x07" "border_skip_part1=1");
    AreaForm& e = open();
    select(0, "prop5");
    EXPECT_EQ(e.Panel->taMarText[0].Text(), "1");
    EXPECT_EQ(e.Panel->taMarText[3].Text(), "0.5");
    EXPECT_EQ(e.Panel->taMarLab[0].Caption(), txtGet(1562, 1) + " (" + glUnitName() + ")");
    // A side that is drawn has a line of width 3 in colour 0; side 1, which is skipped, gets a
    // thin grey line of width 1.
    EXPECT_EQ(e.Panel->BorderLineWidth[0], 3);
    EXPECT_EQ(e.Panel->BorderLineColour[0], 0);
    EXPECT_EQ(e.Panel->BorderLineWidth[1], 1);
    EXPECT_EQ(e.Panel->BorderLineColour[1], uiRGB(150, 150, 150));
}

// ---- Handlers -------------------------------------------------------------------

TEST_F(AreaPropsTest, HandlersWriteTheirKeysAndRefreshAsTheyShould) {
    add(kRepItemText, "text=Short\x07varx=1", 1000, 500, 1200, 300);   // 0
    add(kRepItemText, "text=Other", 1000, 1500, 800, 300);             // 1
    add(kRepItemFigure, "fig_i=2\x07" "fig_line_pos=3");               // 2
    add(kRepItemText, "pic=logo");                                     // 3
    add(kRepItemData, "field=10");                                     // 4
    AreaForm& e = open();
    AreaPanel& p = *e.Panel;
    AreaPanelDialogs& d = arPanelDialogs();
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> check;
    };
    // The cases work on the same five items and build on each other. Item 0 is fitted to 1500 in
    // the first case and still has "varx" in the last one, where the margin is added.
    const Case cases[] = {
        {"font on two selected items, only ElNow fitted",
         [&] {
             p.ElPropList.SetSelectedItem(p.ElPropList.Item("prop1"));
             selectMany({0, 1});
             // Item 1 gets "varx" too, so it could be fitted as well. That it stays 800 wide shows
             // that the fit is done for the current item alone, although the font went to both.
             ParSet(item(1).props, "varx", "1");
             d.chooseFont = [](const FontRec&) { return FontRec{"Courier New", 14, true, false}; };
             p.taFontButt.Press();
         },
         [&] {
             EXPECT_EQ(key(0, "font"), "True\rFalse\rCourier New\r14");
             EXPECT_EQ(key(1, "font"), "True\rFalse\rCourier New\r14");
             EXPECT_EQ(item(0).width, 1500);   // fitted
             EXPECT_EQ(item(1).width, 800);    // not fitted
             e.MultiSelLab.hide();
         }},
        {"line position at 3 goes to 0",
         [&] { select(2); p.LinePosButt.Press(); },
         [&] {
             // The position runs through 0 to 3 and starts again: from 3 the button goes to 0, and
             // the next press gives 1. The caption follows the new value.
             EXPECT_EQ(key(2, "fig_line_pos"), "0");
             EXPECT_EQ(p.LinePosButt.Caption(), txtGet(1657, 0));
             p.LinePosButt.Press();
             EXPECT_EQ(key(2, "fig_line_pos"), "1");
         }},
        {"picture fit switched on writes three keys, one refresh",
         [&] { select(3, "prop2"); p.taPicCheck.SetValue(1); },
         [&] {
             // Switching the fit on also sets both scales back to 100, so an earlier scale cannot
             // remain in effect.
             EXPECT_EQ(key(3, "picsize"), "1");
             EXPECT_EQ(key(3, "picscx"), "100");
             EXPECT_EQ(key(3, "picscy"), "100");
         }},
        {"fixed position -5 and 1 inch",
         [&] {
             select(0, "prop4");
             // The anchor is written directly to the item, so the item is selected a second time
             // to make the panel show it before the fixed position is switched on.
             ParSet(item(0).props, "alignx", "2");
             select(0, "prop4");
             int n = 0;
             // Asked twice, first for the horizontal and then for the vertical position. The
             // counter is a local variable, which works because SetValue runs the handler before
             // this function returns.
             d.inputBox = [&n](const std::string& prompt, const std::string&, bool& cancelled) {
                 cancelled = false;
                 EXPECT_NE(prompt.find(n == 0 ? txtGet(1667, 0) : txtGet(1667, 1)), std::string::npos);
                 EXPECT_NE(prompt.find("(" + glUnitName() + "):"), std::string::npos);
                 return std::string(n++ == 0 ? "-5" : "1");
             };
             p.ElFixPosCheck.SetValue(1);
         },
         [&] {
             EXPECT_EQ(key(0, "absolutepos"), "1");
             // A negative answer becomes 0, and 1 inch is stored as 1440 twips. A fixed position
             // and an anchor exclude each other, so "alignx" is removed and both anchor boxes are
             // locked.
             EXPECT_EQ(key(0, "absoluteposx"), "0");
             EXPECT_EQ(key(0, "absoluteposy"), "1440");
             EXPECT_EQ(key(0, "alignx"), "");
             EXPECT_FALSE(p.ElAlignXCheck.Enabled());
             EXPECT_FALSE(p.ElAlignYCheck.Enabled());
         }},
        {"fixed position cancelled turns the box off",
         [&] {
             select(1, "prop4");
             d.inputBox = [](const std::string&, const std::string& def, bool& cancelled) {
                 cancelled = true;
                 return def;
             };
             p.ElFixPosCheck.SetValue(1);
         },
         [&] {
             // Cancelling writes "0" and clears the box again, and the anchors remain available
             // because no position was fixed.
             EXPECT_EQ(key(1, "absolutepos"), "0");
             EXPECT_EQ(p.ElFixPosCheck.Value(), 0);
             EXPECT_TRUE(p.ElAlignXCheck.Enabled());
         }},
        {"format kind: 1 for a plain item, the field's code (100 here: no kind service) for a field",
         [&] {
             select(0);
             std::vector<int16_t> kinds;
             // Records the kind it is called with. For the field it returns the format unchanged,
             // so the "x" typed below must survive the dialog; for the plain item it returns a new
             // format, which has to reach "txtformat".
             d.editFormat = [&kinds](const std::string& fmt, int16_t kind) {
                 kinds.push_back(kind);
                 return kind == 100 ? fmt : std::string("0.00");
             };
             e.FormatButtClick();
             ASSERT_EQ(kinds.size(), 1u);
             EXPECT_EQ(kinds.back(), 1);
             EXPECT_EQ(key(0, "txtformat"), "0.00");
             select(4);
             p.taFormatText.SetText("x");
             p.taFormatButt.Press();
             EXPECT_EQ(kinds.back(), 100);
         },
         [&] {
             EXPECT_EQ(p.taFormatText.Text(), "x");
             EXPECT_EQ(key(4, "txtformat"), "x");
         }},
        {"record source 1 with an unreadable record goes back",
         [&] {
             ParSet(item(4).props, "field", "10");
             select(4);
             // Names a record that cannot be read, so the change to source 1 is refused. The field
             // must not be asked for after that, hence the failure inside pickField.
             d.selectRecord = [](int32_t) { return std::string("4242"); };
             d.pickField = [](int32_t, int32_t) -> int32_t {
                 ADD_FAILURE() << "no field choice after a refused record";
                 return 0;
             };
             p.taRecCombo.SetListIndex(1);
         },
         [&] {
             // The earlier (missing) source comes back; the record id typed
             // before the refusal stays written.
             EXPECT_EQ(key(4, "rec_source"), "");
             EXPECT_EQ(key(4, "rec_source_id"), "4242");
             EXPECT_EQ(p.taRecCombo.ListIndex(), 0);
         }},
        {"a border side toggled twice",
         [&] {
             select(1, "prop3");
             p.BorderPartPic[2].setVisible(true);
             e.BorderPartClick(2);
             // The first click marks the side as skipped and thins its line to 1. The second
             // writes "0" instead of removing the key, and the line is 3 wide again.
             EXPECT_EQ(key(1, "border_skip_part2"), "1");
             EXPECT_EQ(p.BorderLineWidth[2], 1);
             e.BorderPartClick(2);
         },
         [&] {
             EXPECT_EQ(key(1, "border_skip_part2"), "0");
             EXPECT_EQ(p.BorderLineWidth[2], 3);
         }},
        {"colour rules on the item's own string with rule set 1",
         [&] {
             select(1, "prop1");
             // The rules are edited directly in the string passed in, and returning true accepts
             // them. The form id has to be the report's form, 7.
             d.editColorRules = [](std::string& ps, int32_t formId) {
                 EXPECT_EQ(formId, 7);
                 ParSet(ps, "crule_1_n", "1");
                 return true;
             };
             p.taCRButt.Press();
         },
         [&] { EXPECT_EQ(key(1, "crule_1_n"), "1"); }},
        {"the colour rules button names what it opens and counts the rules",
         [&] {
             select(1, "prop1");
             // Item 1 still has "crule_1_n" from the case before, yet the caption shows no number:
             // the count is taken from "cr_1_n", which is written just below and gives " (2)".
             EXPECT_EQ(p.taCRButt.Caption(), txtGet(3103, 1));
             d.editColorRules = [](std::string& ps, int32_t) {
                 ParSet(ps, "cr_1_n", "2");
                 return true;
             };
             p.taCRButt.Press();
         },
         [&] { EXPECT_EQ(p.taCRButt.Caption(), txtGet(3103, 1) + " (2)"); }},
        {"margin typed in inches: written without refresh, then fitted and redrawn",
         [&] {
             select(0, "prop5");
             p.taMarText[1].SetText("0.5");
         },
         [&] {
             EXPECT_EQ(key(0, "margin1"), "720");
             // The measured 1500 plus the margin of 0.5 inch, 720 twips, gives 2220. The width
             // follows because item 0 has "varx" set.
             EXPECT_EQ(item(0).width, 1500 + 720);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        c.check();
        EXPECT_FALSE(e.PanelFilling);
        // The functions above capture locals of cases that have ended, so they are dropped before
        // the next case. d still refers to the same table, and the message collector has to be put
        // back.
        arResetPanelDialogs();
        d.message = [this](const std::string& t) { messages.push_back(t); };
    }
}

// A handler that writes several keys must still redraw once. A higher count would mean that the
// keys are refreshed one at a time, and 0 that the change does not show.
TEST_F(AreaPropsTest, RedrawCountsOfTheKeySetterAndTheDirectWrites) {
    add(kRepItemText, "text=A");
    add(kRepItemFigure, "fig_i=2");
    AreaForm& e = open();
    AreaPanel& p = *e.Panel;
    AreaPanelDialogs& d = arPanelDialogs();
    struct Case {
        const char* name;
        int32_t index;
        const char* page;
        std::function<void()> act;
        int redraws;
    };
    const Case cases[] = {
        {"font through the key setter", 0, "prop1",
         [&] {
             d.chooseFont = [](const FontRec& f) { return f; };
             p.taFontButt.Press();
         },
         1},
        {"picture fit: one refresh for three keys", 0, "prop2", [&] { p.taPicCheck.SetValue(1); }, 1},
        {"line position: direct write, one redraw", 1, "prop0", [&] { p.LinePosButt.Press(); }, 1},
        {"border side: one refresh", 0, "prop3", [&] { e.BorderPartClick(0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.index, c.page);
        // Read after select(), so that a redraw caused by the selection is not counted.
        const int before = e.RedrawCount;
        c.act();
        EXPECT_EQ(e.RedrawCount - before, c.redraws);
    }
}

// ChangeRecSource works on a property string and reports whether the choice was completed. It
// writes each answer as it goes, so a string may be partly changed when the result is false.
TEST_F(AreaPropsTest, RecordSourceChoices) {
    add(kRepItemData, "field=10");
    AreaForm& e = open();
    AreaPanelDialogs& d = arPanelDialogs();
    // 2: a variable's record of a chosen form; an empty name is not ok.
    std::string ps;
    ParSet(ps, "rec_source", "2");
    d.inputTextFormula = [](const std::string&) { return std::string(); };
    EXPECT_FALSE(e.ChangeRecSource(ps, false));
    d.inputTextFormula = [](const std::string&) { return std::string("cust"); };
    d.pickForm = [](int32_t) { return 99; };   // no such form
    EXPECT_FALSE(e.ChangeRecSource(ps, false));
    // The form was refused, but the variable name given before it is already written.
    EXPECT_EQ(ParGet(ps, "rec_source_var"), "cust");
    d.pickForm = [](int32_t) { return 7; };
    d.pickField = [](int32_t form, int32_t) {
        EXPECT_EQ(form, 7);
        return 11;
    };
    EXPECT_TRUE(e.ChangeRecSource(ps, false));
    EXPECT_EQ(ParGet(ps, "rec_source_form"), "7");
    // On success the chosen form and the chosen field are both in the string, and the field was
    // asked for from form 7, not from an earlier source.
    EXPECT_EQ(ParGet(ps, "field"), "11");
    // Adding: a field choice of "none" is not ok.
    d.pickField = [](int32_t, int32_t) { return 0; };
    EXPECT_FALSE(e.ChangeRecSource(ps, false));
    // 0: nothing is asked.
    std::string plain;
    ParSet(plain, "rec_source", "0");
    // The pickField that answers 0 is still installed and would make the result false, so true
    // shows that source 0 asks for no field.
    EXPECT_TRUE(e.ChangeRecSource(plain, false));
}

// ---- Anchors ----------------------------------------------------------------------

TEST_F(AreaPropsTest, AnchorsOwnIdLoopAndChain) {
    // The ids are kept because the pick dialog answers with an id, and "alignx" stores it as text.
    const int32_t a = add(kRepItemData, "field=10");
    const int32_t b = add(kRepItemData, "field=11");
    const int32_t c = add(kRepItemData, "field=10");
    AreaForm& e = open();
    AreaPanel& p = *e.Panel;
    AreaPanelDialogs& d = arPanelDialogs();
    int32_t answer = 0;
    // Returns whatever answer holds at the time of the call, so each step below changes the
    // variable instead of the function.
    d.pickAreaItem = [&answer](int32_t, int32_t, bool& cancelled) {
        cancelled = false;
        return answer;
    };
    // The item itself: nothing written, the box stays on.
    select(0, "prop4");
    answer = a;
    p.ElAlignXCheck.SetValue(1);
    EXPECT_EQ(key(0, "alignx"), "");
    EXPECT_TRUE(messages.empty());
    // A chain A -> B -> C stays.
    select(1, "prop4");
    answer = c;
    p.ElAlignXCheck.SetValue(1);
    select(0, "prop4");
    // Cleared first, as the attempt with the item's own id left the box on; ticking it below is
    // then a real change and asks again.
    p.ElAlignXCheck.SetValue(0);
    answer = b;
    p.ElAlignXCheck.SetValue(1);
    // C has no anchor yet, so following A to B to C comes to an end and both links are kept.
    EXPECT_EQ(key(0, "alignx"), std::to_string(b));
    EXPECT_EQ(key(1, "alignx"), std::to_string(c));
    EXPECT_TRUE(messages.empty());
    // C -> A closes the loop: removed with the message.
    select(2, "prop4");
    answer = a;
    p.ElAlignXCheck.SetValue(1);
    // The new link would give A to B to C to A. It is taken out again and the box is cleared,
    // while the two older links are not touched.
    EXPECT_EQ(key(2, "alignx"), "");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], txtGet(1609, 0));
    EXPECT_EQ(p.ElAlignXCheck.Value(), 0);
    // A cancelled pick turns the box off.
    d.pickAreaItem = [](int32_t cur, int32_t, bool& cancelled) {
        cancelled = true;
        return cur;
    };
    select(2, "prop4");
    p.ElAlignYCheck.SetValue(1);
    EXPECT_EQ(p.ElAlignYCheck.Value(), 0);
    EXPECT_EQ(key(2, "aligny"), "");
}

// ---- Size fit and anchored moves ------------------------------------------------

TEST(AreaMoves, MovesRoundingFollowersAndCycles) {
    // Builds an area from x, width, height and at most one property. The ids count up from 1, so
    // "alignx=1" names the first item, while arMoveItem and arAnchorLoops take indexes from 0. y
    // is 100 for each item.
    auto make = [](std::initializer_list<std::tuple<int32_t, int32_t, int32_t, std::string>> items) {
        ReportArea a;
        int32_t id = 1;
        for (const auto& [x, w, h, ps] : items) {
            ReportItem it;
            it.id = id++;
            it.x = x;
            it.y = 100;
            it.width = w;
            it.height = h;
            const size_t eq = ps.find('=');
            if (eq != std::string::npos) ParSet(it.props, ps.substr(0, eq), ps.substr(eq + 1));
            a.items.push_back(it);
        }
        a.itemCount = static_cast<int16_t>(a.items.size());
        return a;
    };
    // Axis 0 stands for x and width, axis 1 for y and height; pos and size are the new values for
    // item 0, and want lists the result along that axis.
    struct Case {
        const char* name;
        ReportArea area;
        int axis;
        double pos, size;
        bool changed;
        std::vector<std::pair<int32_t, int32_t>> want;  // pos, size per item
    };
    // A difference of half a twip or less counts as no change, so 1200.5 leaves 1200 but 1200.6
    // writes 1201; when something is written, halves go to even, 10.5 to 10 and 1202.5 to 1202.
    // Followers shift by as much as the far edge moved: from 1000 to 1300 is 300, so B goes from
    // 1200 to 1500 and C, anchored to B, from 1800 to 2100. In the vertical case the edge goes
    // from 400 to 600, which takes the follower from 100 to 300.
    const Case cases[] = {
        {"1200.4 is unchanged", make({{0, 1200, 300, ""}}), 0, 0, 1200.4, false, {{0, 1200}}},
        {"1200.6 writes 1201", make({{0, 1200, 300, ""}}), 0, 0, 1200.6, true, {{0, 1201}}},
        {"a half is unchanged", make({{0, 1200, 300, ""}}), 0, 0, 1200.5, false, {{0, 1200}}},
        {"half to even when written", make({{0, 1200, 300, ""}}), 0, 10.5, 1202.5, true, {{10, 1202}}},
        {"B and C follow A by 300, keeping their widths",
         make({{0, 1000, 300, ""}, {1200, 500, 300, "alignx=1"}, {1800, 700, 300, "alignx=2"}}), 0, 0, 1300, true,
         {{0, 1300}, {1500, 500}, {2100, 700}}},
        {"vertical: followers keep their height",
         make({{0, 1000, 300, ""}, {0, 1000, 250, "aligny=1"}}), 1, 100, 500, true, {{100, 500}, {300, 250}}},
        {"a cycle in stored data ends, each item moved once",
         make({{0, 1000, 300, "alignx=2"}, {1000, 500, 300, "alignx=1"}}), 0, 0, 1200, true,
         {{0, 1200}, {1200, 500}}},
        {"an anchor naming no item is no anchor", make({{0, 1000, 300, "alignx=77"}}), 0, 0, 900, true, {{0, 900}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // arMoveItem changes the area in place, so each case works on a copy of its constant table
        // row.
        ReportArea a = c.area;
        EXPECT_EQ(arMoveItem(a, 0, c.axis, c.pos, c.size), c.changed);
        for (size_t i = 0; i < c.want.size(); ++i) {
            const ReportItem& it = a.items[i];
            EXPECT_EQ(c.axis == 0 ? it.x : it.y, c.want[i].first) << i;
            EXPECT_EQ(c.axis == 0 ? it.width : it.height, c.want[i].second) << i;
        }
    }
    // Loops: through the start, elsewhere (ends without one), missing ids.
    ReportArea loop = make({{0, 1, 1, "alignx=2"}, {0, 1, 1, "alignx=1"}, {0, 1, 1, "alignx=1"}});
    // Items 0 and 1 point at each other, so the walk from item 0 returns to its start. Item 2
    // leads into that loop but is not part of it: the answer is false, and the walk must still
    // end. The other axis has no anchors, and an id that names no item ends the walk.
    EXPECT_TRUE(arAnchorLoops(loop, 0, "alignx"));
    EXPECT_FALSE(arAnchorLoops(loop, 2, "alignx"));
    EXPECT_FALSE(arAnchorLoops(loop, 0, "aligny"));
    ReportArea missing = make({{0, 1, 1, "alignx=9"}});
    EXPECT_FALSE(arAnchorLoops(missing, 0, "alignx"));
}

// Item 0 has "varx", so its width is measured; item 1 is anchored to it and item 2 to item 1. The
// growth from 1500 to 1700 moves both by 200, and their widths stay as they are. Item 3 has "vary"
// alone.
TEST_F(AreaPropsTest, SizeFitAddsTheMarginsAndCarriesFollowers) {
    const int32_t a = add(kRepItemText, "varx=1\x07margin0=100\x07margin1=100", 0, 500, 1500, 300);
    const int32_t b = add(kRepItemText, "alignx=" + std::to_string(a), 1600, 500, 400, 300);
    add(kRepItemText, "alignx=" + std::to_string(b), 2100, 500, 300, 300);
    add(kRepItemText, "vary=1\x07margin2=50\x07margin3=50", 0, 1000, 900, 200);
    AreaForm& e = open();
    e.AutoSizeEl(0);
    EXPECT_EQ(item(0).width, 1700);   // 1500 + 100 + 100
    EXPECT_EQ(item(1).x, 1800);       // moved by 200
    EXPECT_EQ(item(1).width, 400);
    EXPECT_EQ(item(2).x, 2300);
    EXPECT_EQ(item(2).width, 300);
    // vary only: the height follows, x and width stay.
    e.AutoSizeEl(3);
    // The measured height 400 plus margins of 50 and 50; the old height of 200 plays no part.
    EXPECT_EQ(item(3).height, 500);
    EXPECT_EQ(item(3).width, 900);
    EXPECT_EQ(item(3).x, 0);
    // Neither flag: nothing.
    measuredW = 5000;
    e.AutoSizeEl(1);
    EXPECT_EQ(item(1).width, 400);
}

// ---- Charts -----------------------------------------------------------------------

TEST_F(AreaPropsTest, ChartButtonsEditSettingsAndSeriesCaptions) {
    add(kRepItemChart, "chart_type=1");
    AreaForm& e = open();
    select(0);
    AreaPanel& p = *e.Panel;
    AreaPanelDialogs& d = arPanelDialogs();
    // The chart's settings live in the item's text2, apart from its property string, and are
    // stored in the older Chr(7) layout. "keep" is a key no dialog here touches, so its loss would
    // show that settings were rebuilt instead of edited.
    std::string settings;
    ParSet(settings, "legend", "1");
    ParSet(settings, "keep", "me");
    item(0).text2 = ParToLegacy(settings);
    d.editChartSettings = [](std::string& s) {
        ParSet(s, "legend", "0");
        s = ParToLegacy(s);
        return true;
    };
    p.ChartButt[0].Press();
    EXPECT_EQ(ParGet(item(0).text2, "legend"), "0");
    EXPECT_EQ(ParGet(item(0).text2, "keep"), "me");
    // Cancelled: unchanged.
    d.editChartSettings = [](std::string& s) {
        s = "broken";
        return false;
    };
    p.ChartButt[0].Press();
    EXPECT_EQ(ParGet(item(0).text2, "keep"), "me");
    // The data wizard: the keys come back, series captions follow the fields.
    d.chartDataWizard = [] {
        EXPECT_EQ(WizardExchange.text2, "7");
        EXPECT_EQ(ParGet(WizardExchange.text1, "chart_type"), "1");
        ParSet(WizardExchange.text1, "chart_val0", "10");
        ParSet(WizardExchange.text1, "chart_val1", "11");
        ParSet(WizardExchange.text1, "chart_val2", "55");
        return true;
    };
    p.ChartButt[1].Press();
    EXPECT_EQ(key(0, "chart_val0"), "10");
    const std::string& t = item(0).text2;
    EXPECT_EQ(t.find('\x07') != std::string::npos, true);   // the old layout
    // Each series caption comes from the field in the "chart_val" key of the same number: 10 is
    // "Name" and 11 is "City". Field 55 does not exist and series 3 has no field, so both get the
    // fallback text.
    EXPECT_EQ(ParGet(t, "ser0_text"), "Name");
    EXPECT_EQ(ParGet(t, "ser1_text"), "City");
    EXPECT_EQ(ParGet(t, "ser2_text"), txtGet(1875, 3));
    EXPECT_EQ(ParGet(t, "ser3_text"), txtGet(1875, 3));
    EXPECT_EQ(ParGet(t, "keep"), "me");
    // No wizard 11 yet: the program's own launcher answers cancelled and the
    // item keeps its keys.
    arResetPanelDialogs();
    d.message = [this](const std::string& m) { messages.push_back(m); };
    const std::string before = item(0).props;
    // With the panel's table reset, the button goes through the program's own launcher to this
    // target. The empty answer counts as cancelled, so the properties must be the same string as
    // before.
    dialogTargets().showWizard = [](const WizardRequest&) { return WizardAnswer{}; };
    p.ChartButt[1].Press();
    EXPECT_EQ(item(0).props, before);
}

// ---- The in-place text box and the table style ---------------------------------------

TEST_F(AreaPropsTest, InPlaceTextAndTableStyle) {
    add(kRepItemText, "text=Hi\x07varx=1", 900, 400, 1000, 300);
    add(kRepItemData, "field=12");
    AreaForm& e = open();
    select(0);
    EXPECT_EQ(e.EditText.Text(), "Hi");
    // The box is placed on whole pixels, so its position may differ from the item's by up to one
    // pixel, 15 twips.
    EXPECT_NEAR(e.EditText.Left(), 900, 15);
    e.EditItemContent(0);
    EXPECT_TRUE(e.EditText.Visible());
    // The edit menu is off while the box is open and comes back when it closes.
    EXPECT_FALSE(e.mnuEdit->isEnabled());
    // Typing takes effect at once: the text goes to the item, and because "varx" is set the width
    // is fitted to the measured 1500 without waiting for the box to close.
    e.EditText.SetText("Hello there");
    EXPECT_EQ(key(0, "text"), "Hello there");
    EXPECT_EQ(item(0).width, 1500);
    // Key code 27 is Escape, which closes the box.
    e.EditTextKey(27);
    EXPECT_FALSE(e.EditText.Visible());
    EXPECT_TRUE(e.mnuEdit->isEnabled());
    // The table style of a table field: the editor's text becomes the keys.
    select(1, "prop1");
    // The editor gets the item's whole property string and returns a whole new one, so the result
    // starts as a copy; otherwise keys such as "field" would be missing from the answer.
    arPanelDialogs().editTableSheet = [](const std::string& ps) {
        std::string r = ps;
        ParSet(r, "ts_sort", "1");
        return r;
    };
    e.Panel->NoTextButt.Press();
    EXPECT_EQ(key(1, "ts_sort"), "1");
}

}  // namespace
