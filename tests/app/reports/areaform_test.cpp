// The report area editor offscreen on a small model built in code:
//
//   form 7 "Orders" (data fields 10 Name, 11 City)   form 8 "Clients" (no fields)
//     report 0 "A1" (six areas)                         report 1 "B"
//     report 2 "A2"
//
// The geometry by tables; putting areas in edit and the remembered scroll
// positions; activation; the style operations (move, clone, delete, new,
// rename, the write-back before every bar click); the style options through
// a scripted report settings page (grouping once, the earlier group field,
// one default per form, margins, columns); the canvas, rulers, group lines
// and bands by geometry and pixels; a click on a band.
#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <memory>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "dialogs/optpages.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"
#include "reports/areaform.h"
#include "reports/areageom.h"
#include "reports/repdrawarea.h"
#include "reports/repgroup.h"
#include "reports/repmodel.h"
#include "testpaths.h"
#include "ui/imagelist.h"
#include "ui/reptext.h"
#include "ui_harness.h"

namespace {

// The report settings page as the properties dialog's instance: the script
// plays the user on the page's data.
class ScriptedSettingsPage final : public OptionsDialogApi {
public:
    explicit ScriptedSettingsPage(std::function<void(OptionsPageData&)> script) : script_(std::move(script)) {}
    bool Visible() const override { return false; }
    void Setup(int16_t page) override { page_ = page; }
    void ShowModal() override {
        EXPECT_EQ(page_, 3);
        if (script_) script_(data);
    }

private:
    std::function<void(OptionsPageData&)> script_;
    int16_t page_ = 0;
};

QColor px(PicBox& box, int x, int y) { return QColor(box.Canvas().pixel(x, y)); }
const QColor kTickGrey(200, 200, 200);
const QColor kLineGrey(150, 150, 150);
const QColor kBlue(0, 0, 255);

class AreaFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        kzmtest::resetPersistModel();
        lookupHooks().databaseReady = [] { return true; };
        ASSERT_TRUE(txtLoad(QString::fromStdString(kzmtest::programData() + "/Texts/main_eng.txt"), false));
        ProgramOptions = {};
        for (const char* key : {"arsel", "arnosel", "ar", "new", "copy", "delete", "up", "down", "prop", "frm"}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::darkGreen);
            images_.Add(key, icon);
        }
        uiSetMenuImages(&images_);
        Head.formCount = 2;
        auto form = [](FormRec& f, int32_t id, const char* name) {
            f.id = id;
            f.name = name;
            f.icon = "frm";
        };
        form(FormsTable[1], 7, "Orders");
        form(FormsTable[2], 8, "Clients");
        for (int32_t id : {10, 11}) {
            ElementRec e;
            e.id = id;
            e.kind = ekText;
            e.name = id == 10 ? "Name" : "City";
            FormsTable[1].elements.push_back(e);
        }
        FormsTable[1].elementCount = 2;
        repResetModel();
        repNewFormReport(7, "A1");
        repNewFormReport(8, "B");
        repNewFormReport(7, "A2");
        repDrawContext() = RepDrawContext{};
        AreaEditorActivations = 0;
    }
    void TearDown() override {
        f.reset();
        suUnloadOptionsDialog();
        dialogTargetsReset();
        uiSetMenuImages(nullptr);
        repDrawContext() = RepDrawContext{};
        lookupHooksReset();
        kzmtest::resetPersistModel();
    }
    ReportTemplate& rep(int32_t i) { return ReportTemplateList.items[static_cast<size_t>(i)]; }
    ReportArea& areaOf(int32_t r, int slot) {
        return ReportAreaList.items[static_cast<size_t>(*repAreaIndex(rep(r).areaIds[static_cast<size_t>(slot)]))];
    }
    void addItem(ReportArea& a, int32_t x, int32_t y, int32_t w, int32_t h) {
        repNewItem(a, a.itemCount);
        ReportItem& it = a.items[static_cast<size_t>(a.itemCount)];
        it.x = x;
        it.y = y;
        it.width = w;
        it.height = h;
        ++a.itemCount;
    }
    AreaForm& open(int32_t r, int slot) {
        f = std::make_unique<AreaForm>();
        f->resize(1200, 800);
        f->ResizeTo(1200 * 15, 760 * 15);
        f->Open(rep(r).areaIds[static_cast<size_t>(slot)]);
        return *f;
    }
    void settingsPage(std::function<void(OptionsPageData&)> script) {
        dialogTargets().createOptionsDialog = [script] {
            return std::make_unique<ScriptedSettingsPage>(script);
        };
    }

    ImageList images_;
    std::unique_ptr<AreaForm> f;
    kzmtest::ScriptedModals modals;
    kzmtest::FakeMessageBox box;
    kzmtest::FakeInputBox input;
};

// ---- Geometry -------------------------------------------------------------

TEST(AreaGeometry, ScrollRangesHandlesRulerAndGroupLines) {
    // Stack bars: (span - back) / 500 + 3, halves to even; 0 when it fits.
    EXPECT_EQ(arStackScrollMax(5000, 8000), 0);
    EXPECT_EQ(arStackScrollMax(7001, 8000), 1);      // 1.002 -> 1
    EXPECT_EQ(arStackScrollMax(8250, 8000), 4);      // 3.5 -> 4 (even)
    EXPECT_EQ(arStackScrollMax(8750, 8000), 4);      // 4.5 -> 4 (even)
    EXPECT_EQ(arStackScrollMax(30000, 8000), 47);
    // The area's own bar.
    EXPECT_EQ(arViewScrollMax(12001, 12000), 1);
    EXPECT_EQ(arViewScrollMax(60000, 12000), 97);
    EXPECT_EQ(arViewScrollMax(500, 12000), 0);
    // Handles touch the item from outside, clockwise from the top middle.
    const auto h = arHandlePlaces(1000, 2000, 600, 300, 105);
    const ArPoint want[8] = {{1248, 1895}, {1600, 1895}, {1600, 2098}, {1600, 2300},
                             {1248, 2300}, {895, 2300},  {895, 2098},  {895, 1895}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(h[static_cast<size_t>(i)].x, want[i].x) << "handle " << i;
        EXPECT_EQ(h[static_cast<size_t>(i)].y, want[i].y) << "handle " << i;
    }
    // The vertical ruler of a 60000-twip area scrolled to its end: labels up
    // to 42 in inches (18 pixels), 108 in centimetres (25 pixels).
    EXPECT_EQ(arVRulerWidthPx(12500, 48500, 1440), 18);
    EXPECT_EQ(arVRulerWidthPx(12500, 48500, 567), 25);
    EXPECT_EQ(arVRulerWidthPx(1500, 0, 567), 18);
    // Group lines: 80 twips from the top and from each other.
    EXPECT_EQ(arGroupLineLimit(0, 10, 3000), 80);
    EXPECT_EQ(arGroupLineLimit(0, 5000, 3000), 2920);
    EXPECT_EQ(arGroupLineLimit(1, 100, 450), 530);
    EXPECT_EQ(arGroupLineLimit(1, 9000, 450), 9000);  // no limit below
}

TEST(AreaGeometry, ItemAtTakesTheTopmostWithThinItemsWidened) {
    ReportArea a;
    auto add = [&a](int32_t x, int32_t y, int32_t w, int32_t h) {
        ReportItem it;
        it.x = x;
        it.y = y;
        it.width = w;
        it.height = h;
        a.items.push_back(it);
        ++a.itemCount;
    };
    add(0, 0, 2000, 1000);     // 0
    add(500, 500, 1000, 200);  // 1 over 0
    add(3000, 400, 2000, 0);   // 2 a line
    struct Case {
        const char* name;
        int32_t viewTop;
        double x, y;
        int32_t want;
    };
    const Case cases[] = {
        {"the later item wins", 0, 600, 600, 1},
        {"only the first", 0, 100, 100, 0},
        {"a line within 50 twips", 0, 3500, 445, 2},
        {"beside the line", 0, 3500, 460, -1},
        {"scrolled canvas", 1000, 600, -400, 1},
        {"nothing", 0, 9000, 9000, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(arItemAt(a, c.viewTop, c.x, c.y), c.want) << c.name;
}

// ---- Opening and the area in edit ----------------------------------------

TEST_F(AreaFormTest, SetEditAreaFindsTheStyleAndRemembersScrollPerSlot) {
    areaOf(0, kRepSlotRecord).size = 20000;
    areaOf(0, kRepSlotTitle).size = 16000;
    AreaForm& e = open(0, kRepSlotTitle);
    // A slot-3 id: the title of A1 in edit, its node selected.
    EXPECT_EQ(e.RepNow, 0);
    EXPECT_EQ(e.ArSlotNow, kRepSlotTitle);
    EXPECT_EQ(e.TmpList.SelectedItem().Key(), "temp" + std::to_string(rep(0).id));
    EXPECT_EQ(e.RepNameText.Text(), "A1");
    e.ViewPicScroll.SetValue(5);
    EXPECT_EQ(e.ViewTop, 2500);
    // Another area of the same style, then back: the scroll comes back.
    e.SetEditArea(rep(0).areaIds[kRepSlotRecord], false);
    EXPECT_EQ(e.ViewTop, 0);
    e.ViewPicScroll.SetValue(2);
    e.SetEditArea(rep(0).areaIds[kRepSlotTitle], false);
    EXPECT_EQ(e.ViewTop, 2500);
    EXPECT_EQ(e.ViewPicScroll.Value(), 5);
    // Another style: every remembered position starts at 0.
    e.SetEditArea(rep(1).areaIds[kRepSlotPageHeader], false);
    EXPECT_EQ(e.RepNow, 1);
    EXPECT_EQ(e.RepNameText.Text(), "B");
    for (int s = 0; s < 6; ++s) EXPECT_EQ(e.SlotViewTop[static_cast<size_t>(s)], 0) << s;
    e.SetEditArea(rep(0).areaIds[kRepSlotTitle], false);
    EXPECT_EQ(e.ViewTop, 0);
    // An unknown id puts the first area of the table in edit.
    e.SetEditArea(987654, false);
    EXPECT_EQ(e.ArNow, 0);
}

TEST_F(AreaFormTest, AnAreaNoStyleHoldsOpensTheFirstStylesRecordArea) {
    const int32_t loose = ReportAreaList.items[static_cast<size_t>(repAppendArea())].id;
    AreaForm& e = open(0, 0);
    e.CloseEditor(true);
    f = std::make_unique<AreaForm>();
    f->Open(loose);
    EXPECT_EQ(f->RepNow, 0);
    EXPECT_EQ(f->ArSlotNow, kRepSlotRecord);
    EXPECT_EQ(f->ArWork.id, rep(0).areaIds[kRepSlotRecord]);
}

TEST_F(AreaFormTest, OnlyTheFirstActivationOfTheRunMaximises) {
    AreaForm& first = open(0, 0);
    first.Activate();
    EXPECT_EQ(AreaEditorActivations, 1);
    EXPECT_TRUE(first.windowState() & Qt::WindowMaximized);
    first.Activate();
    EXPECT_EQ(AreaEditorActivations, 1);
    AreaForm& second = open(0, 0);
    second.Activate();
    EXPECT_EQ(AreaEditorActivations, 1);
    EXPECT_FALSE(second.windowState() & Qt::WindowMaximized);
}

TEST_F(AreaFormTest, ResizingKeepsTheViewportAtLeast1000Twips) {
    AreaForm& e = open(0, 0);
    e.ResizeTo(e.BackPic.Left() + 300, e.BackPic.Top() + 200);
    EXPECT_GE(e.BackPic.Width(), 1000);
    EXPECT_GE(e.BackPic.Height(), 1000);
    e.ResizeTo(20000, 12000);
    EXPECT_NEAR(e.BackPic.Width(), 20000 - e.BackPic.Left(), 15);   // whole pixels
    EXPECT_EQ(e.VScroll1.Left(), e.BackPic.Width() - 21 * 15);
    EXPECT_EQ(e.HScroll1.Top(), e.BackPic.Height() - 21 * 15);
}

// The canvas's two bars fill the room the layout keeps for them and stay
// above everything else in the viewport (bands, handles and rulers drawn or
// raised after them): no strip of the canvas shows beside, below or between
// them. The topmost shown child of the viewport at each probe is read from
// the stacking order.
TEST_F(AreaFormTest, TheCanvasBarsCoverTheirRoomAboveEverythingElse) {
    addItem(areaOf(0, 0), 0, 0, 29000, 20000);  // wider and taller than the viewport
    AreaForm& e = open(0, 0);
    e.ElNow = 0;
    e.PlaceSelHandles();
    e.DrawEditArea();
    const QWidget& back = e.BackPic;
    auto topmostAt = [&](QPoint at) -> const QObject* {
        const QObjectList& kids = back.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            const auto* w = qobject_cast<const QWidget*>(*it);
            if (w && !w->isHidden() && w->geometry().contains(at)) return w;
        }
        return nullptr;
    };
    const int w = back.width(), h = back.height(), room = kArBarPx;
    struct Probe {
        const char* where;
        QPoint at;
        const QObject* want;
    } probes[] = {
        {"the bottom row under the horizontal bar", {w / 2, h - 1}, &e.HScroll1},
        {"the top row of the horizontal bar's room", {w / 2, h - room}, &e.HScroll1},
        {"the horizontal bar's left end, over the ruler", {2, h - 2}, &e.HScroll1},
        {"the right column beside the vertical bar", {w - 1, h / 2}, &e.VScroll1},
        {"the left column of the vertical bar's room", {w - room, h / 2}, &e.VScroll1},
        {"the corner between the bars", {w - 1, h - 1}, &e.BarCorner},
        {"the corner's inner edge", {w - room, h - room}, &e.BarCorner},
    };
    for (const Probe& p : probes) EXPECT_EQ(topmostAt(p.at), p.want) << p.where;
}

TEST_F(AreaFormTest, TheGridCommandInvertsTheProgramOption) {
    AreaForm& e = open(0, 0);
    ProgramOptions.argrid = 120;
    e.GridClick();
    EXPECT_TRUE(ProgramOptions.isgrid);
    EXPECT_TRUE(e.mnuGrid->isChecked());
    EXPECT_EQ(e.GridStep, 120);
    e.GridClick();
    EXPECT_FALSE(ProgramOptions.isgrid);
    EXPECT_EQ(e.GridStep, 0);
}

// ---- The style tree and its operations ------------------------------------

TEST_F(AreaFormTest, TheTreeGroupsStylesByFormAndKeepsThoseOfAMissingForm) {
    ParSet(rep(1).props, "formid", "99");
    AreaForm& e = open(0, 0);
    ASSERT_TRUE(e.TmpList.HasNode("form7"));
    EXPECT_EQ(e.TmpList.Node("form7").Text(), "Form Orders");
    EXPECT_EQ(e.TmpList.Node("form7").Children(), 2);
    ASSERT_TRUE(e.TmpList.HasNode("form99"));
    EXPECT_EQ(e.TmpList.Node("form99").Text(), "99");
    EXPECT_EQ(e.TmpList.Node("temp" + std::to_string(rep(1).id)).Parent().Key(), "form99");
}

TEST_F(AreaFormTest, MovingAmongTheStylesOfOneForm) {
    const int32_t a1 = rep(0).id, b = rep(1).id, a2 = rep(2).id;
    AreaForm& e = open(0, 0);
    // "down" jumps over the style of the other form.
    e.RSBarClick("down");
    EXPECT_EQ(rep(0).id, a2);
    EXPECT_EQ(rep(1).id, b);
    EXPECT_EQ(rep(2).id, a1);
    EXPECT_EQ(e.RepNow, 2);
    EXPECT_EQ(e.ArSlotNow, kRepSlotRecord);
    EXPECT_EQ(e.TmpList.Node("form7").Child().Key(), "temp" + std::to_string(a2));
    // Nothing further down of form 7: a beep and no change.
    e.RSBarClick("down");
    EXPECT_EQ(rep(2).id, a1);
    // "up" on the first style of form 8 changes nothing either.
    e.SetEditArea(rep(1).areaIds[0], false);
    e.RSBarClick("up");
    EXPECT_EQ(rep(1).id, b);
}

TEST_F(AreaFormTest, CloningCopiesTheAreasDeeplyUnderNewIds) {
    addItem(areaOf(0, kRepSlotTitle), 100, 100, 1000, 300);
    ParSet(areaOf(0, kRepSlotTitle).items[0].props, "text", "Heading");
    AreaForm& e = open(0, 0);
    input.cancel();
    e.RSBarClick("clone");
    EXPECT_EQ(ReportTemplateList.count, 3);
    input.answer("Copy");
    e.RSBarClick("clone");
    ASSERT_EQ(ReportTemplateList.count, 4);
    const ReportTemplate& c = rep(3);
    EXPECT_EQ(c.name, "Copy");
    EXPECT_EQ(c.props, rep(0).props);
    EXPECT_NE(c.id, rep(0).id);
    for (int s = 0; s < 6; ++s) {
        EXPECT_NE(c.areaIds[static_cast<size_t>(s)], rep(0).areaIds[static_cast<size_t>(s)]) << s;
        for (int t = 0; t < s; ++t) EXPECT_NE(c.areaIds[static_cast<size_t>(s)], c.areaIds[static_cast<size_t>(t)]);
    }
    EXPECT_EQ(areaOf(3, kRepSlotTitle).items[0], areaOf(0, kRepSlotTitle).items[0]);
    // The clone's record area is in edit; its items are its own.
    EXPECT_EQ(e.RepNow, 3);
    ParSet(areaOf(3, kRepSlotTitle).items[0].props, "text", "Changed");
    EXPECT_EQ(ParGet(areaOf(0, kRepSlotTitle).items[0].props, "text"), "Heading");
    // An empty name is kept.
    input.answer("");
    e.RSBarClick("clone");
    EXPECT_EQ(rep(4).name, "");
    input.verifyAllConsumed();
}

TEST_F(AreaFormTest, DeletingAsksAndRefusesTheOnlyStyle) {
    AreaForm& e = open(2, 0);
    box.expect("A2", vbNo);
    e.RSBarClick("delete");
    EXPECT_EQ(ReportTemplateList.count, 3);
    const int32_t firstId = rep(0).id;
    const int32_t gone = rep(2).areaIds[0];
    box.expect("A2", vbYes);
    e.RSBarClick("delete");
    EXPECT_EQ(ReportTemplateList.count, 2);
    EXPECT_FALSE(repAreaIndex(gone).has_value());
    EXPECT_EQ(e.RepNow, 0);
    EXPECT_EQ(e.Rep().id, firstId);
    EXPECT_EQ(e.ArSlotNow, kRepSlotRecord);
    EXPECT_EQ(e.RepNameText.Text(), "A1");
    box.expect("B", vbYes);
    e.SetEditArea(rep(1).areaIds[0], false);
    e.RSBarClick("delete");
    // The last one stays.
    box.expect("only one cannot be deleted", vbOK);
    e.RSBarClick("delete");
    EXPECT_EQ(ReportTemplateList.count, 1);
    box.verifyAllConsumed();
}

TEST_F(AreaFormTest, NewWithTheWizardCancelledOpensTheLastStyle) {
    AreaForm& e = open(0, 0);
    e.RSBarClick("new");
    EXPECT_EQ(e.RepNow, 2);
    EXPECT_EQ(e.ArSlotNow, kRepSlotRecord);
}

TEST_F(AreaFormTest, EveryBarClickWritesTheWorkingCopyBackFirst) {
    addItem(areaOf(0, 0), 100, 100, 500, 200);
    AreaForm& e = open(0, 0);
    e.ArWork.items[0].x = 4321;
    EXPECT_EQ(areaOf(0, 0).items[0].x, 100);
    e.RSBarClick("");   // a separator
    EXPECT_EQ(areaOf(0, 0).items[0].x, 4321);
    e.ArWork.items[0].x = 777;
    e.mnuRS2->Item(6).trigger();   // the menu's separator row
    EXPECT_EQ(areaOf(0, 0).items[0].x, 777);
}

TEST_F(AreaFormTest, RenamingFollowsTheNameBox) {
    AreaForm& e = open(0, 0);
    e.RepNameText.SetText("Invoices");
    EXPECT_EQ(rep(0).name, "Invoices");
    EXPECT_EQ(e.TmpList.Node("temp" + std::to_string(rep(0).id)).Text(), "Invoices");
}

// ---- Options ----------------------------------------------------------------

TEST_F(AreaFormTest, GroupingIsAddedOnceWhenSwitchedOn) {
    addItem(areaOf(0, 0), 0, 0, 1000, 300);
    AreaForm& e = open(0, 0);
    settingsPage([](OptionsPageData& d) {
        EXPECT_EQ(d.rsCaption.find("A1") != std::string::npos, true);
        ParSet(d.prnTmpSS, "group_by", "10");
    });
    modals.expect("SelectFieldForm", [](QWidget& w) { w.hide(); });   // no total
    e.ShowRSOptions(3);
    EXPECT_EQ(ParGet(rep(0).props, "group_by"), "10");
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "450");
    const int16_t grouped = e.ArWork.itemCount;
    EXPECT_EQ(grouped, 2);
    EXPECT_EQ(e.ArWork.items[0].y, 550);   // moved down under the header
    EXPECT_TRUE(e.GroupPic[0].Visible());
    // Confirming again adds nothing.
    settingsPage([](OptionsPageData& d) { ParSet(d.prnTmpSS, "group_by", "10"); });
    e.ShowRSOptions(3);
    EXPECT_EQ(e.ArWork.itemCount, grouped);
    // Switched off: "0", the items stay.
    settingsPage([](OptionsPageData& d) { ParSet(d.prnTmpSS, "group_by", "0"); });
    e.ShowRSOptions(3);
    EXPECT_EQ(ParGet(rep(0).props, "group_by"), "0");
    EXPECT_EQ(e.ArWork.itemCount, grouped);
    EXPECT_FALSE(e.GroupPic[0].Visible());
    modals.verifyAllConsumed();
}

// The footer band that grouping adds holds its "Group footer" caption and
// its label and total whole: the area grows so that its bottom grip lies
// below them, not across them (the band was as low as its items before).
TEST_F(AreaFormTest, TheGroupFooterBandHoldsItsCaptionAndItemsAboveTheBottomGrip) {
    addItem(areaOf(0, 0), 0, 0, 1000, 300);
    AreaForm& e = open(0, 0);
    settingsPage([](OptionsPageData& d) { ParSet(d.prnTmpSS, "group_by", "10"); });
    modals.expect("SelectFieldForm", [](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        const int count = f.lv1.IndexOfKey("ffff" + std::to_string(kRepGroupCountRecords));
        ASSERT_GE(count, 0);
        f.lv1.Select(count);
        f.OkButt.Press();
    });
    e.ShowRSOptions(3);
    modals.verifyAllConsumed();
    const int32_t line1 = ParGetNum(rep(0).props, "group_line1");
    ASSERT_GT(line1, 0);
    int32_t footerItems = 0;
    for (int32_t i = 0; i < e.ArWork.itemCount; ++i) {
        const ReportItem& it = e.ArWork.items[static_cast<size_t>(i)];
        if (it.y < line1) continue;
        ++footerItems;
        EXPECT_LE(it.y + it.height + kArYBorderLift, e.ArWork.size) << "footer item " << i << " reaches the grip";
        EXPECT_GE(e.YBorderLab.Top() + e.ViewTop, it.y + it.height) << "the grip's line crosses footer item " << i;
    }
    EXPECT_EQ(footerItems, 2);  // the label and the total
    const double caption = line1 + e.GroupPic[0].Height() + TwipsPerPixelY + e.ViewPic.TextHeight(txtGet(1557, 2));
    EXPECT_LE(caption + kArYBorderLift, e.ArWork.size) << "the caption runs under the band's bottom";
    EXPECT_GE(e.YBorderLab.Top() + e.ViewTop, caption);
    // Drawn again, the area keeps its size (no growth on every drawing).
    const int32_t size = e.ArWork.size;
    e.DrawEditArea();
    EXPECT_EQ(e.ArWork.size, size);
}

TEST_F(AreaFormTest, AFieldPickedOnThePageStillAddsTheGrouping) {
    AreaForm& e = open(0, 0);
    // The page writes the field into its copy as soon as it is picked.
    settingsPage([](OptionsPageData& d) { ParSet(d.prnTmpSS, "group_by", "11"); });
    modals.expect("SelectFieldForm", [](QWidget& w) { w.hide(); });
    e.ShowRSOptions(3);
    EXPECT_EQ(ParGet(rep(0).props, "group_by"), "11");
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "450");
    EXPECT_EQ(e.ArWork.itemCount, 1);   // the group field's item
    modals.verifyAllConsumed();
}

TEST_F(AreaFormTest, AConfirmationWithoutAGroupFieldAddsNoGrouping) {
    AreaForm& e = open(1, 0);
    settingsPage([](OptionsPageData& d) { EXPECT_EQ(d.rsFormId, 8); });
    e.ShowRSOptions(3);
    EXPECT_EQ(ParGetNum(rep(1).props, "group_by"), 0);
    EXPECT_EQ(e.ArWork.itemCount, 0);
}

TEST_F(AreaFormTest, OptionsTakeTheNameAndParametersAndKeepOneDefaultPerForm) {
    ParSet(rep(1).props, "use_by_default", "1");
    ParSet(rep(2).props, "use_by_default", "1");
    AreaForm& e = open(0, 0);
    settingsPage([](OptionsPageData& d) {
        EXPECT_EQ(d.MainTabSelectedInd, 1);
        d.rsName = "Renamed";
        ParSet(d.prnTmpSS, "margin0", "1134");
        ParSet(d.prnTmpSS, "use_by_default", "1");
        ParSet(d.prnTmpSS, "sort_on", "1");
    });
    e.ShowRSOptions(1);
    EXPECT_EQ(rep(0).name, "Renamed");
    EXPECT_EQ(e.RepNameText.Text(), "Renamed");
    EXPECT_EQ(ParGet(rep(0).props, "margin0"), "1134");
    EXPECT_EQ(ParGet(rep(0).props, "sort_on"), "1");
    EXPECT_EQ(ParGet(rep(2).props, "use_by_default"), "0");   // the other style of form 7
    EXPECT_EQ(ParGet(rep(1).props, "use_by_default"), "1");   // form 8 is left alone
    // Cancelled: nothing changes.
    const std::string before = rep(0).props;
    settingsPage([](OptionsPageData& d) {
        ParSet(d.prnTmpSS, "margin0", "9");
        d.rsName = "Other";
        d.cancelTag = "1";
    });
    e.ShowRSOptions(1);
    EXPECT_EQ(rep(0).props, before);
    EXPECT_EQ(rep(0).name, "Renamed");
}

TEST_F(AreaFormTest, TheThirdColumnEntryShowsThreeColumnPages) {
    ParSet(rep(0).props, "width", "9000");
    AreaForm& e = open(0, 0);
    e.RSColCombo.SetListIndex(2);
    EXPECT_EQ(ParGet(rep(0).props, "col_n"), "2");
    // Grey column lines at a third and two thirds; the pages hatched from
    // y 400; the first column page plain.
    EXPECT_EQ(px(e.ViewPic, 200, 5), kLineGrey);
    EXPECT_EQ(px(e.ViewPic, 400, 5), kLineGrey);
    int hatch2 = 0, hatch1 = 0;
    for (int x = 202; x < 398; ++x)
        for (int y = 28; y < 60; ++y) hatch2 += px(e.ViewPic, x, y) == kTickGrey;
    for (int x = 2; x < 198; ++x)
        for (int y = 28; y < 60; ++y) hatch1 += px(e.ViewPic, x, y) == kTickGrey;
    EXPECT_GT(hatch2, 200);
    EXPECT_EQ(hatch1, 0);
    // The page header shows no columns.
    e.SetEditArea(rep(0).areaIds[kRepSlotPageHeader], false);
    EXPECT_NE(px(e.ViewPic, 200, 5), kLineGrey);
}

// ---- Canvas, rulers, group lines, bands ----------------------------------

TEST_F(AreaFormTest, TheCanvasGrowsToItsItemsAndKeepsTheWidthLimit) {
    ReportArea& rec = areaOf(0, 0);
    rec.size = 1000;
    addItem(rec, 9000, 100, 1200, 300);
    AreaForm& e = open(0, 0);
    EXPECT_EQ(ParGet(rep(0).props, "width"), "10200");
    EXPECT_EQ(e.ViewPic.Width(), 10200);
    // An item below the bottom grows the area and scrolls to its end.
    e.ArWork.items[0].y = 20000;
    e.DrawEditArea();
    EXPECT_EQ(e.ArWork.size, 20300);
    EXPECT_TRUE(e.ViewPicScroll.Visible());
    EXPECT_EQ(e.ViewPicScroll.Value(), e.ViewPicScroll.Max());
    EXPECT_EQ(e.ViewTop, e.ViewPicScroll.Max() * 500);
    // Beyond 30000 the width is cut back and sticking-out items move.
    ParSet(rep(0).props, "width", "31000");
    e.ArWork.items[0].x = 29000;
    e.ArWork.items[0].width = 2000;
    e.LayoutCanvas();
    EXPECT_EQ(ParGet(rep(0).props, "width"), "30000");
    EXPECT_EQ(e.ArWork.items[0].x, 28000);
}

TEST_F(AreaFormTest, TheAreaBarAppearsAbove12000Twips) {
    AreaForm& e = open(0, 0);
    e.ArWork.size = 12000;
    e.LayoutCanvas();
    EXPECT_FALSE(e.ViewPicScroll.Visible());
    EXPECT_TRUE(e.YBorderLab.Visible());
    e.ArWork.size = 12001;
    e.LayoutCanvas();
    EXPECT_TRUE(e.ViewPicScroll.Visible());
    EXPECT_EQ(e.ViewPicScroll.Max(), 1);
    EXPECT_FALSE(e.YBorderLab.Visible());
}

TEST_F(AreaFormTest, HandlesFollowTheSelection) {
    addItem(areaOf(0, 0), 1000, 600, 600, 300);
    AreaForm& e = open(0, 0);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(e.SelPic[i].Visible()) << i;
    e.ElNow = 0;
    e.PlaceSelHandles();
    EXPECT_TRUE(e.SelPic[7].Visible());
    // Controls stand on whole pixels.
    EXPECT_NEAR(e.SelPic[7].Left(), e.ViewPic.Left() + 1000 - 105, 15);
    EXPECT_NEAR(e.SelPic[3].Top(), e.ViewPic.Top() + 900, 15);
    EXPECT_NEAR(e.GridXLine1.Left(), 1250, 15);
    // With several selected the handles stay where they are.
    e.MultiSelLab.show();
    e.ElNow = -1;
    e.PlaceSelHandles();
    EXPECT_TRUE(e.SelPic[7].Visible());
    e.MultiSelLab.hide();
    // A click beside the canvas clears the selection.
    e.ElNow = 0;
    e.BackPicReleased();
    EXPECT_EQ(e.ElNow, -1);
    EXPECT_FALSE(e.SelPic[0].Visible());
}

TEST_F(AreaFormTest, RulerTicksLabelsAndWidths) {
    ParSet(rep(0).props, "width", "10000");
    AreaForm& e = open(0, 0);
    // Centimetres: a tick every 567 twips from 250, labels 0 to 18.
    EXPECT_EQ(e.GridXPic.Width(), 10500);
    for (int k = 0; k <= 18; ++k) {
        const int x = uiTwipsToPx(250 + 567.0 * k);
        EXPECT_EQ(px(e.GridXPic, x, 10), kTickGrey) << "tick " << k;
    }
    EXPECT_EQ(px(e.CorPic, 0, 0), QColor(0, 0, 200));
    // No grid ticks with the grid off; blue ones with a grid of 150 twips.
    ProgramOptions.isgrid = true;
    ProgramOptions.argrid = 150;
    e.LayoutCanvas();
    EXPECT_EQ(px(e.GridXPic, uiTwipsToPx(250 + 150), 16), kBlue);
    ProgramOptions.argrid = 30;   // 2 pixels: no ticks
    e.LayoutCanvas();
    EXPECT_NE(px(e.GridXPic, uiTwipsToPx(250 + 150), 16), kBlue);
    // The vertical ruler of a 60000-twip area at its end.
    e.ArWork.size = 60000;
    e.LayoutCanvas();
    e.ViewPicScroll.SetValue(97);
    EXPECT_EQ(e.ViewTop, 48500);
    EXPECT_EQ(e.GridYPic.Width(), 25 * 15);
    ProgramOptions.dim = 1;
    e.LayoutCanvas();
    EXPECT_EQ(e.GridYPic.Width(), 18 * 15);
}

TEST_F(AreaFormTest, VerticalRulerLabelsShowWhole) {
    // Each label of the vertical ruler between its ticks holds as much ink as
    // the same text drawn alone: the blue left edge covers none of it (it
    // hid the left half of every digit).
    AreaForm& e = open(0, 0);
    e.ArWork.size = 20000;
    e.LayoutCanvas();
    const double px15 = TwipsPerPixelX, py15 = TwipsPerPixelY;
    const auto dark = [](const QImage& img, int top, int bottom, int right) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, img.height()); ++y)
            for (int x = 0; x < std::min(right, img.width()); ++x) {
                const QColor c(img.pixel(x, y));
                n += c.red() < 128 && c.green() < 128 && c.blue() < 128;
            }
        return n;
    };
    const QImage ruler = e.GridYPic.Canvas();
    const int width = ruler.width() - 1;  // the black right edge left out
    for (int k = 0; k <= 2; ++k) {
        const int tick = uiTwipsToPx(250 + 567.0 * k);
        PicBox alone;
        alone.SetFont(e.GridYPic.Font());
        alone.SetAutoRedraw(true);
        alone.SetWidth(e.GridYPic.Width());
        alone.SetHeight(1000);
        alone.SetBackColor(uiRGB(255, 255, 255));
        alone.Cls();
        repDrawText(alone, kArVLabelLeftPx * px15, 3 * py15, std::to_string(k), "", -1, kRepAlignLeft);
        const int want = dark(alone.Canvas(), 0, uiTwipsToPx(500), width);
        ASSERT_GT(want, 0) << "label " << k;
        EXPECT_EQ(dark(ruler, tick + 1, tick + uiTwipsToPx(500), width), want) << "label " << k;
    }
}

TEST_F(AreaFormTest, RulerLabelsAreWholeOrLeftOut) {
    // A ruler shows a label whole or not at all: on a short band the last
    // label sat on the ruler's end and showed only its top half, and a label
    // scrolled half above the top showed its foot. A cut label leaves ink on
    // the ruler's edge; a whole one never reaches it.
    struct Case {
        const char* name;
        int32_t size;    // the area's height in twips
        int32_t scroll;  // the area's own bar (500 twips a step)
        int32_t width;   // the report's width
    };
    const Case cases[] = {
        {"short band, label 2 on the end", 1100, 0, 10000},
        {"band of two units", 1300, 0, 10000},
        {"scrolled by 1000 twips", 20000, 2, 10000},
        {"long band at its end: label 85 half above the top", 60000, 97, 10000},
        {"label 18 on the right end", 2000, 0, 10100},
    };
    const auto dark = [](const QImage& img, QRect r) {
        int n = 0;
        r = r.intersected(img.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(img.pixel(x, y));
                n += c.red() < 128 && c.green() < 128 && c.blue() < 128;
            }
        return n;
    };
    for (const Case& c : cases) {
        ParSet(rep(0).props, "width", std::to_string(c.width));
        AreaForm& e = open(0, 0);
        e.ArWork.size = c.size;
        e.LayoutCanvas();
        if (c.scroll > 0) e.ViewPicScroll.SetValue(c.scroll);
        ASSERT_EQ(e.ViewTop, c.scroll * 500) << c.name;
        // Vertical: the labels stand between the blue left edge (3 pixels)
        // and the black right edge, between the black lines of the first and
        // the last row.
        const QImage v = e.GridYPic.Canvas();
        const int labelsWide = v.width() - 4;
        EXPECT_EQ(dark(v, QRect(3, 1, labelsWide, 2)), 0) << c.name << ": a label cut at the top";
        EXPECT_EQ(dark(v, QRect(3, v.height() - 3, labelsWide, 2)), 0) << c.name << ": a label cut at the end";
        EXPECT_GT(dark(v, QRect(3, 1, labelsWide, v.height() - 2)), 0) << c.name << ": no labels";
        // Horizontal: the labels stand between the blue top edge (3 pixels)
        // and the black line of row 17.
        const QImage h = e.GridXPic.Canvas();
        EXPECT_EQ(dark(h, QRect(h.width() - 2, 3, 2, 13)), 0) << c.name << ": a label cut at the right end";
        EXPECT_GT(dark(h, QRect(0, 3, h.width(), 13)), 0) << c.name << ": no labels";
    }
}

TEST_F(AreaFormTest, VerticalRulerTicksSitOnWholeUnitsOfTheArea) {
    AreaForm& e = open(0, 0);
    e.ArWork.size = 20000;
    e.LayoutCanvas();
    e.ViewPicScroll.SetValue(2);   // ViewTop 1000
    // The tick of area y 1134 (label 2) stands at ruler y 384.
    EXPECT_EQ(px(e.GridYPic, 8, uiTwipsToPx(384)), kTickGrey);
}

TEST_F(AreaFormTest, GroupLinesStopAt80TwipsAndRedrawOnRelease) {
    ParSet(rep(0).props, "group_by", "10");
    ParSet(rep(0).props, "group_line0", "450");
    ParSet(rep(0).props, "group_line1", "3000");
    addItem(areaOf(0, 0), 0, 600, 1000, 300);
    AreaForm& e = open(0, 0);
    ASSERT_TRUE(e.GroupPic[0].Visible());
    int draws = 0;
    repDrawContext().DrawItem = [&draws](DrawSurface&, ReportArea&, int32_t, int32_t, int32_t, int32_t w, int32_t h,
                                         const std::string&, bool, bool measure) {
        if (!measure) ++draws;
        return ItemSize{w, h};
    };
    e.GroupLineDown(0, 5000);          // grabbed 4550 below the line's top
    e.GroupLineMove(0, 1, 4560);       // up to the top
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "80");
    e.GroupLineMove(0, 1, 4550 + 5000);   // below the footer line
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "2920");
    e.GroupLineMove(0, 1, 4550 + 450);
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "450");
    e.GroupLineMove(0, 2, 4550 + 1200);   // the right button moves nothing
    EXPECT_EQ(ParGet(rep(0).props, "group_line0"), "450");
    e.GroupLineDown(1, 5000);
    e.GroupLineMove(1, 1, 2000 + 100);    // the footer stops under the header
    EXPECT_EQ(ParGet(rep(0).props, "group_line1"), "530");
    EXPECT_EQ(draws, 0);
    e.GroupLineUp(1);
    EXPECT_EQ(draws, 1);
}

TEST_F(AreaFormTest, BandsStackInOrderAroundTheAreaInEdit) {
    areaOf(0, kRepSlotSummary).size = 20000;
    AreaForm& e = open(0, kRepSlotRecord);
    const int bandH = 18 * 15;
    // From the top: page header, title, column header, the canvas, summary,
    // page footer.
    EXPECT_LT(e.ViewPicB[0].Top(), e.ViewPicB[1].Top());
    EXPECT_LT(e.ViewPicB[1].Top(), e.ViewPicB[2].Top());
    EXPECT_EQ(e.ViewPicB[2].Top() + e.ViewPicB[2].Height(), e.ViewPic.Top() - bandH);
    EXPECT_EQ(e.ViewPicB[3].Top(), e.ViewPic.Top() - bandH);
    EXPECT_EQ(e.ViewPicB[4].Top(), e.ViewPic.Top() + e.ViewPic.Height());
    EXPECT_EQ(ccVal(e.ViewPicB[2].Tag), -bandH - e.ViewPicB[2].Height());
    EXPECT_EQ(e.ViewPicB[4].Tag, "0");
    // A band of 20000 twips is cut at 12000.
    EXPECT_EQ(e.ViewPicB[4].Height(), 12000);
    EXPECT_EQ(e.BandsHeight, bandH + e.ViewPicB[0].Height() + e.ViewPicB[1].Height() + e.ViewPicB[2].Height() +
                                 12000 + e.ViewPicB[5].Height());
    // The heading of the area in edit: lavender with the blue line; the
    // others white with black lines.
    const int right = e.ViewPicB[3].Canvas().width() - 3;
    EXPECT_EQ(QColor(e.ViewPicB[3].Canvas().pixel(right, 8)), QColor(230, 220, 255));
    EXPECT_EQ(QColor(e.ViewPicB[3].Canvas().pixel(right, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(e.ViewPicB[0].Canvas().pixel(right, 8)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(e.ViewPicB[0].Canvas().pixel(right, 1)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(e.ViewPicB[0].Canvas().pixel(right, 0)), QColor(0, 0, 0));
    // The page header (position 0) in edit sits right above the canvas.
    const int before = e.BandDrawCount;
    e.SetEditArea(rep(0).areaIds[kRepSlotPageHeader], false);
    EXPECT_EQ(e.BandDrawCount - before, 2);   // only the two bands that changed
    EXPECT_EQ(ccVal(e.ViewPicB[0].Tag), -bandH);
    EXPECT_EQ(e.ViewPicB[0].Top(), e.ViewPic.Top() - bandH);
    EXPECT_EQ(QColor(e.ViewPicB[0].Canvas().pixel(right, 1)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(e.ViewPicB[3].Canvas().pixel(right, 1)), QColor(255, 255, 255));
    // A redraw of all draws all six.
    const int again = e.BandDrawCount;
    e.DrawBands(true);
    EXPECT_EQ(e.BandDrawCount - again, 6);
}

TEST_F(AreaFormTest, AClickOnABandPutsItsAreaInEditAndSelectsTheItemThere) {
    addItem(areaOf(0, kRepSlotSummary), 1000, 200, 2000, 300);
    AreaForm& e = open(0, kRepSlotRecord);
    const int p = e.SlotPos[kRepSlotSummary];
    e.BandMouseMove(p, 1500, e.BandLineH + 300);
    e.BandClick(p);
    EXPECT_EQ(e.ArSlotNow, kRepSlotSummary);
    EXPECT_EQ(e.ElNow, 0);
    EXPECT_TRUE(e.SelPic[0].Visible());
    // An empty part of a band: its area in edit, nothing selected.
    const int ph = e.SlotPos[kRepSlotPageHeader];
    e.BandMouseMove(ph, 8000, e.BandLineH + 100);
    e.BandClick(ph);
    EXPECT_EQ(e.ArSlotNow, kRepSlotPageHeader);
    EXPECT_EQ(e.ElNow, -1);
}

TEST_F(AreaFormTest, ASlotNamingNoAreaShowsItsHeadingOnly) {
    rep(0).areaIds[kRepSlotTitle] = 999999;
    AreaForm& e = open(0, kRepSlotRecord);
    PicBox& title = e.ViewPicB[e.SlotPos[kRepSlotTitle]];
    EXPECT_EQ(title.Height(), e.BandLineH);
    EXPECT_EQ(QColor(title.Canvas().pixel(title.Canvas().width() - 3, 0)), QColor(0, 0, 0));
}

TEST_F(AreaFormTest, TheStackScrollsInStepsOf500Twips) {
    ParSet(rep(0).props, "width", "30000");
    AreaForm& e = open(0, kRepSlotRecord);
    ASSERT_GE(e.HScroll1.Max(), 2);
    e.HScroll1.SetValue(2);
    EXPECT_NEAR(e.ViewPic.Left(), -500, 15);   // whole pixels
    EXPECT_NEAR(e.GridXPic.Left(), -750, 15);
    EXPECT_NEAR(e.XBorderLab.Left(), -500 + 30000, 15);
    for (int p = 0; p < 6; ++p) EXPECT_NEAR(e.ViewPicB[p].Left(), -500, 15) << p;
    // The guide lines follow the drag rectangle in viewport coordinates.
    e.DragLab.Move(1000, 600, 2000, 300);
    e.SetDragLinePics(true);
    EXPECT_TRUE(e.DragLinePic[0].Visible());
    EXPECT_NEAR(e.DragLinePic[0].Left(), 500, 15);
    EXPECT_NEAR(e.DragLinePic[1].Left(), 2500, 15);
    EXPECT_NEAR(e.DragLinePic[2].Top(), 600 + e.ViewPic.Top(), 15);
    e.SetDragLinePics(false);
    EXPECT_FALSE(e.DragLinePic[3].Visible());
}

TEST_F(AreaFormTest, EditorPaintIsOnlyOnDuringTheBands) {
    bool seenInBands = false;
    addItem(areaOf(0, kRepSlotTitle), 0, 0, 500, 200);
    addItem(areaOf(0, kRepSlotRecord), 0, 0, 500, 200);
    std::vector<bool> flags;
    repDrawContext().DrawItem = [&flags](DrawSurface&, ReportArea&, int32_t, int32_t, int32_t, int32_t w,
                                         int32_t h, const std::string&, bool, bool measure) {
        if (!measure) flags.push_back(repInEditorPaint);
        return ItemSize{w, h};
    };
    AreaForm& e = open(0, kRepSlotRecord);
    for (bool fl : flags) seenInBands = seenInBands || fl;
    EXPECT_TRUE(seenInBands);       // the title band
    EXPECT_FALSE(flags.back());     // the canvas is drawn after the bands
    EXPECT_FALSE(repInEditorPaint);
    (void)e;
}

}  // namespace
