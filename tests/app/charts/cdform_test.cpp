// The chart designer window offscreen on the chart test database (see
// chartdata_fixture.h): opening a new and a stored chart, every control's
// key and the stage it redraws from, the tab rows, the data-set page with
// adding, deleting, source and filter, the order and date pages, the
// preview's message panel, and OK, Cancel and the close box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFontDialog>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "chartdata_fixture.h"
#include "charts/cdform.h"
#include "charts/chartnew.h"
#include "charts/install.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/datepick.h"
#include "dialogs/optpages.h"
#include "dialogs/parampick.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "records/rulesets.h"
#include "testpaths.h"
#include "ui/dialogs.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// The rule-set page as the tests script it: the rules it gives back.
struct FilterPageScript {
    // What the designer handed to the page, what the page hands back, and how often it was opened.
    std::string given;
    std::string answer;
    int shown = 0;
};
// The dialog is made by a factory that has no link to the fixture, so script and results pass
// through this global. SetUp clears it for the next test.
FilterPageScript gFilterPage;

// Takes the place of the rule page: ShowModal returns at once, having recorded the rules it was
// given and put the scripted answer in their place, as if a user had edited them and pressed OK.
class ScriptedOptionsDialog final : public OptionsDialogApi {
public:
    bool Visible() const override { return false; }
    void Setup(int16_t) override {}
    void ShowModal() override {
        ++gFilterPage.shown;
        // The incoming rules must be saved before the next statement overwrites the same field.
        gFilterPage.given = data.RuleSetNowSS;
        data.RuleSetNowSS = gFilterPage.answer;
        // An empty tag reports acceptance; with any text left here the caller could take the
        // answer for a cancelled one.
        data.cancelTag = "";
    }
};

// The record-set picker as the tests script it.
struct SourcePick {
    // The first five fields but for the answer record the latest call; answer and cancel are set
    // by the test beforehand. With cancel set, the answer is ignored and the old value goes back.
    int calls = 0;
    int16_t kind = 0;
    std::string value;
    std::string label;
    std::string answer;
    bool cancel = false;
};

// Opens the designer on the chart test database with its two helper dialogs replaced: the source
// picker by a hook that fills pick, the rule page by ScriptedOptionsDialog. Charts are written as
// definition texts by stored(), opened by open() and read back by key().
class ChartDesignerTest : public ChartDbTest {
protected:
    void SetUp() override {
        ChartDbTest::SetUp();
        // The tests compare captions with English words such as "Bars" and "Pie", so the English
        // texts must be loaded before a window is built.
        ASSERT_TRUE(txtLoad(QString::fromStdString(programData() + "/Texts/main_eng.txt"), false));
        cdInstallCharts();
        paramPickHooks().pickParamValue = [this](int16_t kind, const std::string& value, const std::string&,
                                                 std::string&, std::string& label) {
            ++pick.calls;
            pick.kind = kind;
            pick.value = value;
            pick.label = label;
            // The tag is written on both paths because the picker form is kept between calls; a
            // "1" left from a cancelled choice would make the next one look cancelled too.
            suSelectFieldForm().CancelButt.Tag = pick.cancel ? "1" : "";
            return pick.cancel ? value : pick.answer;
        };
        // Dialogs already made would be used again without asking the factory, so they are dropped
        // before the scripted one is put in place.
        for (auto& d : OptionsDialogs) d.reset();
        dialogTargets().createOptionsDialog = [] { return std::make_unique<ScriptedOptionsDialog>(); };
        gFilterPage = {};
    }
    void TearDown() override {
        // The window goes first, while the hooks, dialogs and database that it works with are
        // still there.
        cdFormUnload();
        for (auto& d : OptionsDialogs) d.reset();
        // The hook captures this fixture and would point to a destroyed object in the next test.
        paramPickHooksReset();
        dialogTargetsReset();
        setChartService(nullptr);
        ChartDbTest::TearDown();
    }

    // A stored chart: the new-chart settings, one data set over a folder of
    // sales by region, and the keys given.
    static std::string stored(const std::vector<std::pair<std::string, std::string>>& extra = {},
                              int32_t folder = kNorth) {
        // Starting from the new-chart settings gives a stored chart a full set of keys, for
        // example a 3-D level of 10, so opening it does not ask for a source.
        std::string def;
        cdWriteNewChartDefaults(def);
        ParSet(def, "cd_ds_src0", "9 F " + std::to_string(folder));
        ParSet(def, "cd_ds_form0", std::to_string(kSale));
        ParSet(def, "cd_ds_arg0", std::to_string(kRegion));
        ParSet(def, "cd_ds_val0", std::to_string(kAmount));
        // Written last so that a test's keys win over the defaults: {"cd_3dval", "0"} replaces the
        // level 10.
        for (const auto& [k, v] : extra) ParSet(def, k, v);
        return def;
    }

    ChartDesignerForm& open(const std::string& def) {
        // The same window is returned on repeated calls, so an f and a g in one test are one form.
        // After a second open the earlier reference shows the later chart, and old values must be
        // saved beforehand.
        ChartDesignerForm& f = cdForm();
        f.Init(def);
        return f;
    }

    static std::vector<std::string> tabs(const ChartDesignerForm& f) {
        std::vector<std::string> out;
        for (int i = 0; i < f.MainTab.TabCount(); ++i) out.push_back(f.MainTab.TabKey(i));
        return out;
    }
    static std::string key(const ChartDesignerForm& f, const std::string& k) { return ParGet(f.cdParSS, k); }
    // Selects the first item of a list whose text is text.
    static void choose(ComboBox& c, const std::string& text) {
        // Setting the index acts like a user's choice and runs the control's change handling. A
        // missing text is reported as a failure but does not stop the test.
        for (int i = 0; i < c.ListCount(); ++i)
            if (c.List(i) == text) {
                c.SetListIndex(i);
                return;
            }
        ADD_FAILURE() << "no item " << text;
    }
    // Red is in the lowest byte. rgb(0, 128, 255) is 0 + 32768 + 16711680 = 16744448, and this
    // number is what the colour keys hold as text.
    static int32_t rgb(int r, int g, int b) { return r + 256 * g + 65536 * b; }

    SourcePick pick;
};

TEST_F(ChartDesignerTest, ANewChartGetsTheDefaultsInOrderAndAsksForItsSource) {
    // Has to be set before opening, because the source is asked for inside Init.
    pick.cancel = true;
    ChartDesignerForm& f = open("");
    std::string defaults;
    cdWriteNewChartDefaults(defaults);
    // Only the beginning is compared, since opening may add further keys behind the defaults.
    EXPECT_EQ(f.cdParSS.substr(0, defaults.size()), defaults) << "the new-chart settings come first, in their order";
    EXPECT_EQ(key(f, "cd_type"), "0");
    ASSERT_GE(f.cdTypeList.ListIndex(), 0);
    EXPECT_EQ(f.cdTypeList.ItemData(f.cdTypeList.ListIndex()), 0) << "the bar entry";
    EXPECT_EQ(f.cdTypeList.List(f.cdTypeList.ListIndex()), "Bars");
    EXPECT_EQ(f.cdLab[2].Caption(), "1/1");
    EXPECT_EQ(f.cdNameText.Text(), "Dataset 1");
    EXPECT_EQ(f.cdColPic[0].BackColor(), rgb(50, 50, 255));
    EXPECT_EQ(f.MainTab.SelectedKey(), "cdop0");
    // The source choice opened on folders, titled for the first data set.
    EXPECT_EQ(pick.calls, 1);
    EXPECT_EQ(pick.kind, 125);
    EXPECT_EQ(pick.value, "9");
    // The first data set has a title of its own; a further one gets text 0 of the same group.
    EXPECT_EQ(pick.label, txtGet(3315, 2));
    EXPECT_EQ(key(f, "cd_ds_src0"), "") << "cancelled: the first data set has no source";
    EXPECT_TRUE(f.NoDSPic.Visible());
    EXPECT_EQ(f.cdButt[4].Caption(), "???");

    // Through the windows' target a new chart without a source is not shown.
    ChartDesignerAnswer a = dialogTargets().chartDesigner({"", true});
    EXPECT_EQ(a.cancelTag, "1");
    // With the choice cancelled the call returns without showing the window, which is why no modal
    // handler is queued here.
    EXPECT_FALSE(cdForm().isVisible());
    EXPECT_EQ(pick.calls, 2);
}

TEST_F(ChartDesignerTest, AStoredLevelOfZeroIsNoNewChart) {
    // A level of 0 is a legal setting and must not be taken for a missing one. Otherwise the chart
    // would count as new, lose its angle of 30 to the default and ask for a source.
    ChartDesignerForm& f = open(stored({{"cd_3dval", "0"}, {"cd_type", "2"}, {"cd_pie_angle", "30"}}));
    EXPECT_EQ(key(f, "cd_3dval"), "0");
    EXPECT_EQ(key(f, "cd_pie_angle"), "30") << "no default written over a stored key";
    EXPECT_EQ(pick.calls, 0) << "no source choice for a stored chart";
    EXPECT_EQ(f.cdTypeList.ItemData(f.cdTypeList.ListIndex()), 2);
    EXPECT_EQ(f.cd3DSlider.Text(), "0%");
    EXPECT_TRUE(f.cdSpecPic[1].Visible()) << "the line panel for a line chart";
    EXPECT_FALSE(f.cdSpecPic[0].Visible());
    EXPECT_FALSE(f.NoDSPic.Visible());
    EXPECT_EQ(f.cdArgCombo.Text(), "Region");
    EXPECT_EQ(f.cdValCombo.Text(), "Amount");
    EXPECT_EQ(f.cdValCombo.List(f.cdValCombo.ListCount() - 1), txtGet(3320, 0)) << "the count entry last";
    EXPECT_EQ(f.Data.Stage, 6) << "opened: everything gathered";
    // The preview shows the database's own records and not sample data.
    EXPECT_FALSE(f.Data.IsSample);
}

// One control action on an opened stored chart.
struct ControlCase {
    // A row names the control for the failure message, acts on it, and gives the key, its new text
    // and the stage expected. A lower stage repeats more of the work: here a new type starts at 0,
    // an argument or date change at 3, ordering at 4, limits at 5, and pure looks at 6.
    const char* name;
    std::function<void(ChartDesignerForm&)> act;
    const char* key;
    const char* value;
    int16_t stage;
};

TEST_F(ChartDesignerTest, EveryAppearanceControlWritesItsKeyAndRedrawsFromItsStage) {
    // Some keys take the list position and some the value behind the entry: legend position 3 is
    // stored as 3, but type position 1 as 7, and "30 degrees" as 30. The two label-format rows
    // reach one key by typing and by choosing.
    const ControlCase cases[] = {
        // Type page.
        {"3-D off", [](ChartDesignerForm& f) { f.cdCheck[0].SetValue(0); }, "cd_3d", "0", 6},
        {"3-D level", [](ChartDesignerForm& f) { choose(f.cd3DSlider, "14%"); }, "cd_3dval", "14", 6},
        {"time-based", [](ChartDesignerForm& f) { f.cdCheck[1].SetValue(1); }, "cd_date", "1", 3},
        {"type", [](ChartDesignerForm& f) { f.cdTypeList.SetListIndex(1); }, "cd_type", "7", 0},
        // Legend page.
        {"legend", [](ChartDesignerForm& f) { f.cdCheck[2].SetValue(1); }, "cd_legend", "1", 6},
        {"legend position", [](ChartDesignerForm& f) { f.cdLegPosCombo.SetListIndex(3); }, "cd_legend_pos", "3", 6},
        {"legend border", [](ChartDesignerForm& f) { f.cdBorderCombo[0].SetListIndex(2); }, "cd_legend_border", "2",
         6},
        // Data labels and plot.
        {"plot background", [](ChartDesignerForm& f) { f.cdCheck[10].SetValue(0); }, "cd_plot_back", "0", 6},
        {"gradient", [](ChartDesignerForm& f) { f.cdCheck[7].SetValue(0); }, "cd_plot_backg", "0", 6},
        {"plot border", [](ChartDesignerForm& f) { f.cdCheck[8].SetValue(0); }, "cd_plot_edge", "0", 6},
        {"horizontal grid", [](ChartDesignerForm& f) { f.cdCheck[9].SetValue(0); }, "cd_plot_hgrid", "0", 6},
        {"vertical grid", [](ChartDesignerForm& f) { f.cdCheck[11].SetValue(0); }, "cd_plot_vgrid", "0", 6},
        {"data labels", [](ChartDesignerForm& f) { f.cdCheck[12].SetValue(1); }, "cd_label", "1", 6},
        {"label rotation", [](ChartDesignerForm& f) { f.cdCheck[13].SetValue(1); }, "cd_label_rotate", "1", 6},
        {"label format typed", [](ChartDesignerForm& f) { f.LabelFormatCombo.SetText("{value|3}"); },
         "cd_label_format", "{value|3}", 6},
        {"label format chosen", [](ChartDesignerForm& f) { f.LabelFormatCombo.SetListIndex(3); },
         "cd_label_format", "{value} %", 6},
        // Pie panel.
        {"pie angle", [](ChartDesignerForm& f) { choose(f.pieSlider[0], "30 degrees"); }, "cd_pie_angle", "30", 6},
        {"pie size", [](ChartDesignerForm& f) { choose(f.pieSlider[1], "65%"); }, "cd_pie_size", "65", 6},
        {"pie transparent", [](ChartDesignerForm& f) { f.cdCheck[14].SetValue(1); }, "cd_pie_transp", "1", 6},
        {"pie labels inside", [](ChartDesignerForm& f) { f.cdCheck[15].SetValue(1); }, "cd_pie_in", "1", 6},
        {"pie lines", [](ChartDesignerForm& f) { f.cdCheck[16].SetValue(0); }, "cd_pie_line", "0", 6},
        {"pie solid labels", [](ChartDesignerForm& f) { f.cdCheck[17].SetValue(1); }, "cd_pie_labsolid", "1", 6},
        {"pie location", [](ChartDesignerForm& f) { f.pieLocationCombo.SetListIndex(1); }, "cd_pie_location", "1",
         6},
        {"pie label boxes", [](ChartDesignerForm& f) { f.PieBackCombo.SetListIndex(4); }, "cd_pie_backstyle", "4",
         6},
        {"pie format chosen", [](ChartDesignerForm& f) { f.PieFormatCombo.SetListIndex(1); }, "cd_pie_format",
         "{label}[br]{value}", 6},
        // Order page switch.
        {"descending", [](ChartDesignerForm& f) { f.cdCheck[18].SetValue(1); }, "cd_orderza", "1", 4},
    };
    for (const ControlCase& c : cases) {
        // The chart is opened afresh for each row, so a row does not depend on what the previous
        // one changed.
        ChartDesignerForm& f = open(stored());
        c.act(f);
        EXPECT_EQ(key(f, c.key), c.value) << c.name;
        EXPECT_EQ(f.LastRedrawStage, c.stage) << c.name;
    }
}

TEST_F(ChartDesignerTest, AxisControlsWriteTheKeysOfTheSelectedAxis) {
    // The Y keys get values of their own, so that showing them later proves the panel was filled
    // again for that axis.
    ChartDesignerForm& f = open(stored({{"cd_axis_boldy", "1"}, {"cd_axis_titley", "Amount"}}));
    // Going to Y first makes the X tab a real change of axis, with the suffix and the visible
    // controls having to switch over.
    f.MainTab.SetSelectedKey("cdop4");
    f.MainTab.SetSelectedKey("cdop3");
    EXPECT_EQ(f.AxisSuffix, "x");
    EXPECT_TRUE(f.cdFrame[3].Visible());
    EXPECT_FALSE(f.axisFormatText.Visible()) << "no value format on the X axis";
    EXPECT_TRUE(f.cdMaxLenCombo.Visible());
    EXPECT_EQ(key(f, "cd_axis_formatx"), "") << "filling the X tab writes its empty format";
    // An empty value alone would not show that the key was written, so the definition text is
    // searched for its name as well.
    EXPECT_NE(f.cdParSS.find("cd_axis_formatx"), std::string::npos);
    f.cdCheck[6].SetValue(1);
    EXPECT_EQ(key(f, "cd_axis_boldx"), "1");
    EXPECT_EQ(f.LastRedrawStage, 6);
    f.AxisTitleText.SetText("Regions");
    EXPECT_EQ(key(f, "cd_axis_titlex"), "Regions");
    // The list shows the unit, the key holds the bare number.
    choose(f.axisAngleCombo, "45 degrees");
    EXPECT_EQ(key(f, "cd_axis_anglex"), "45");

    f.MainTab.SetSelectedKey("cdop4");
    EXPECT_EQ(f.AxisSuffix, "y");
    EXPECT_TRUE(f.cdFrame[3].Visible()) << "the same panel for both axes";
    // The box held "Regions" a moment ago. Switching the tab must load the Y title, not carry the
    // X title over or write it to the Y key.
    EXPECT_EQ(f.AxisTitleText.Text(), "Amount");
    EXPECT_EQ(f.cdCheck[6].Value(), 1);
    EXPECT_TRUE(f.axisFormatText.Visible());
    EXPECT_FALSE(f.cdMaxLenCombo.Visible());
    f.cdCheck[4].SetValue(0);
    EXPECT_EQ(key(f, "cd_axis_valy"), "0");
    // One check box serves both axes, so clearing it on the Y tab must leave the X key at its
    // default of 1.
    EXPECT_EQ(key(f, "cd_axis_valx"), "1");
    f.axisFormatText.SetText("{value|2}");
    EXPECT_EQ(key(f, "cd_axis_formaty"), "{value|2}");
    f.cdCheck[5].SetValue(0);
    EXPECT_EQ(key(f, "cd_axis_drawy"), "0");
    f.cdCheck[3].SetValue(0);
    EXPECT_EQ(key(f, "cd_axis_ticky"), "0");
}

TEST_F(ChartDesignerTest, SwatchesAndFontButtonsTakeWhatTheirDialogsGive) {
    ChartDesignerForm& f = open(stored());
    ScriptedModals modals;
    // Handlers are queued before the click that opens the dialog, because the click does not
    // return until the dialog is closed.
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(0, 128, 255));
        d.accept();
    });
    // The swatch is a picture and not a button, so its click signal is emitted directly.
    emit f.cdColPic[1].Click();
    EXPECT_EQ(key(f, "cd_legend_back"), std::to_string(rgb(0, 128, 255)));
    // Key and swatch must agree: both take the number 16744448 for this colour.
    EXPECT_EQ(f.cdColPic[1].BackColor(), rgb(0, 128, 255));
    EXPECT_EQ(f.LastRedrawStage, 6);

    // The data set's swatch writes the current data set's colour.
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(255, 0, 0));
        d.accept();
    });
    emit f.cdColPic[0].Click();
    // The digit at the end of the key is the data set's index, here 0 for the one data set.
    EXPECT_EQ(key(f, "cd_ds_col0"), std::to_string(rgb(255, 0, 0)));

    // On the Y tab the axis title colour ends in "y".
    f.MainTab.SetSelectedKey("cdop4");
    modals.expect("ColorPickDialog", [](QWidget& w) {
        auto& d = static_cast<ColorPickDialog&>(w);
        d.setCurrentColor(QColor(0, 255, 0));
        d.accept();
    });
    emit f.cdColPic[5].Click();
    EXPECT_EQ(key(f, "cd_axis_tcoly"), std::to_string(rgb(0, 255, 0)));

    modals.expect(kFontDialogObjectName, [](QWidget& w) {
        auto& d = static_cast<QFontDialog&>(w);
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(14);
        font.setBold(true);
        d.setCurrentFont(font);
        d.accept();
    });
    f.cdFontButt[0].Press();
    // The key gets the font as stored text and the button shows its readable description; both are
    // compared with the same font record, 14 points and bold.
    EXPECT_EQ(key(f, "cd_legend_font"), suFontToText(FontRec{"Liberation Mono", 14, true, false}));
    EXPECT_EQ(f.cdFontButt[0].Caption(), suFontDescription(FontRec{"Liberation Mono", 14, true, false}, 0));
    // A cancelled font dialog writes the font unchanged.
    const std::string pie = key(f, "cd_pie_font");
    modals.expect(kFontDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    f.cdFontButt[4].Press();
    EXPECT_EQ(key(f, "cd_pie_font"), pie);
    EXPECT_EQ(f.LastRedrawStage, 6);
    modals.verifyAllConsumed();

    // A font key that is absent shows Arial 12.
    std::string def = stored();
    ParSet(def, "cd_label_font", "");
    ChartDesignerForm& g = open(def);
    // Whatever font the text reader makes of an empty key must also be the one that the button
    // describes.
    EXPECT_EQ(g.cdFontButt[3].Caption(), suFontDescription(suTextToFont(""), 0));
}

TEST_F(ChartDesignerTest, EveryDataOrderAndDateControlWritesItsKeyAndRedrawsFromItsStage) {
    // Per-data-set keys end in 0 here. The order list has two entries before the data sets, so the
    // stored number is the position minus 2: position 0 gives -2, position 2 gives data set 0. The
    // count entry stands for no field and writes 0.
    const ControlCase cases[] = {
        {"operation", [](ChartDesignerForm& f) { f.cdOpCombo.SetListIndex(3); }, "cd_ds_op0", "3", 3},
        {"value: count", [](ChartDesignerForm& f) { f.cdValCombo.SetListIndex(f.cdValCombo.ListCount() - 1); },
         "cd_ds_val0", "0", 3},
        {"name", [](ChartDesignerForm& f) { f.cdNameText.SetText("Sales"); }, "cd_ds_name0", "Sales", 6},
        {"transparency", [](ChartDesignerForm& f) { f.cdColTranspCombo.SetListIndex(4); }, "cd_ds_transp0", "4", 6},
        {"bar shape", [](ChartDesignerForm& f) { f.cdSpecCombo[0].SetListIndex(5); }, "cd_ds_shape0", "5", 6},
        {"line style", [](ChartDesignerForm& f) { f.cdSpecCombo[1].SetListIndex(2); }, "cd_ds_line0", "2", 6},
        {"line width", [](ChartDesignerForm& f) { f.cdSpecCombo[2].SetListIndex(3); }, "cd_ds_linew0", "3", 6},
        {"symbols", [](ChartDesignerForm& f) { f.cdSpecCombo[3].SetListIndex(4); }, "cd_ds_lines0", "4", 6},
        {"order as collected", [](ChartDesignerForm& f) { f.cdOrderCombo.SetListIndex(0); }, "cd_order", "-2", 4},
        {"order by data set", [](ChartDesignerForm& f) { f.cdOrderCombo.SetListIndex(2); }, "cd_order", "0", 4},
        {"values at most", [](ChartDesignerForm& f) { choose(f.cdMaxValCombo, "7"); }, "cd_maxval", "7", 5},
        {"argument length", [](ChartDesignerForm& f) { f.cdMaxLenCombo.SetListIndex(0); }, "cd_arglen", "3", 5},
        {"other bucket", [](ChartDesignerForm& f) { f.cdOtherText.SetText("Rest"); }, "cd_other", "Rest", 5},
        {"date intervals", [](ChartDesignerForm& f) { choose(f.cdDateCombo[1], "12"); }, "cd_date_intervaln", "12",
         5},
        {"date format", [](ChartDesignerForm& f) { f.cdDateText[0].SetText("dd.mm"); }, "cd_date_format", "dd.mm",
         3},
        {"date interval", [](ChartDesignerForm& f) { f.cdDateCombo[0].SetListIndex(2); }, "cd_date_interval", "2",
         3},
    };
    for (const ControlCase& c : cases) {
        // A fresh chart per row again, so that the stage read below belongs to this row's action
        // on a known definition.
        ChartDesignerForm& f = open(stored());
        c.act(f);
        EXPECT_EQ(key(f, c.key), c.value) << c.name;
        EXPECT_EQ(f.LastRedrawStage, c.stage) << c.name;
    }
}

TEST_F(ChartDesignerTest, TabRowsFollowTheTypeAndTheDateSwitch) {
    // Type and date switch as stored, and the tab keys expected from left to right.
    struct Case {
        const char* name;
        const char* type;
        const char* date;
        std::vector<std::string> tabs;
    };
    // A pie has no axes and drops cdop2 to cdop4. Time-based charts show cdop7 in place of cdop6,
    // but horizontal bars keep cdop6 even with cd_date at 1.
    const Case cases[] = {
        {"pie", "4", "0", {"cdop0", "cdop1", "cdop6", "cdop5"}},
        {"date-based line", "2", "1", {"cdop0", "cdop1", "cdop7", "cdop2", "cdop3", "cdop4", "cdop5"}},
        {"horizontal bars keeping the date switch", "1", "1",
         {"cdop0", "cdop1", "cdop6", "cdop2", "cdop3", "cdop4", "cdop5"}},
        {"bars", "0", "0", {"cdop0", "cdop1", "cdop6", "cdop2", "cdop3", "cdop4", "cdop5"}},
    };
    for (const Case& c : cases) {
        ChartDesignerForm& f = open(stored({{"cd_type", c.type}, {"cd_date", c.date}}));
        EXPECT_EQ(tabs(f), c.tabs) << c.name;
        EXPECT_EQ(f.MainTab.SelectedKey(), "cdop0") << c.name;
        EXPECT_TRUE(f.cdFrame[0].Visible()) << c.name;
    }
    // The horizontal bar hides the time-based box and keeps cd_date.
    ChartDesignerForm& h = open(stored({{"cd_type", "1"}, {"cd_date", "1"}}));
    // The switch is hidden for this type but its key stays, so the setting is not lost by the
    // type.
    EXPECT_FALSE(h.cdCheck[1].Visible());
    EXPECT_EQ(key(h, "cd_date"), "1");
    EXPECT_EQ(h.MainTab.Tag, "1-1False");
    // Pie: the pie panel covers the labels page.
    ChartDesignerForm& p = open(stored({{"cd_type", "4"}}));
    p.MainTab.SetSelectedKey("cdop5");
    // Labels have one tab for all types, cdop5; which controls appear on it depends on the type.
    EXPECT_TRUE(p.PiePic.Visible());
    EXPECT_EQ(p.CurPage, 5);
    // An unknown stored type selects no entry and keeps the tab set.
    ChartDesignerForm& u = open(stored({{"cd_type", "99"}}));
    // No list entry carries 99, so nothing is selected.
    EXPECT_EQ(u.cdTypeList.ListIndex(), -1);
    // These are the pie's tabs, left over from the chart opened just before in the same window.
    // The check therefore depends on the order of these blocks.
    EXPECT_EQ(tabs(u), (std::vector<std::string>{"cdop0", "cdop1", "cdop6", "cdop5"}));
}

TEST_F(ChartDesignerTest, EveryOpeningStartsOnTheTypePage) {
    ChartDesignerForm& f = open(stored());
    f.MainTab.SetSelectedKey("cdop3");
    // Makes sure that the window really left the type page; without that the checks after
    // reopening would prove nothing.
    ASSERT_EQ(f.AxisSuffix, "x");
    // The result is not needed, because f refers to the same window.
    open(stored());
    EXPECT_EQ(f.MainTab.SelectedKey(), "cdop0");
    // The suffix belongs to the axis tabs and must be empty again, or later changes could go to an
    // axis key.
    EXPECT_EQ(f.AxisSuffix, "");
    EXPECT_TRUE(f.cdFrame[0].Visible());
    EXPECT_FALSE(f.cdFrame[3].Visible());
}

TEST_F(ChartDesignerTest, PieLabelLocationEnablesTheLinesBoxOnly) {
    ChartDesignerForm& f = open(stored({{"cd_type", "4"}, {"cd_pie_location", "2"}}));
    // Location 2 is tested as a stored value here and as a user's change below, since the box has
    // to be set on both ways.
    EXPECT_FALSE(f.cdCheck[16].isEnabled()) << "right after opening";
    f.pieLocationCombo.SetListIndex(1);
    EXPECT_TRUE(f.cdCheck[16].isEnabled());
    f.pieLocationCombo.SetListIndex(2);
    EXPECT_FALSE(f.cdCheck[16].isEnabled());
    EXPECT_EQ(key(f, "cd_pie_line"), "1") << "the key stays";
    // Clearing the 3-D box disables the level and keeps it.
    f.cdCheck[0].SetValue(0);
    EXPECT_FALSE(f.cd3DSlider.isEnabled());
    // Disabling is a matter of the control alone: the level of 10 from the defaults stays ready
    // for when 3-D is switched on again.
    EXPECT_EQ(key(f, "cd_3dval"), "10");
}

TEST_F(ChartDesignerTest, TypingIntoAFormatListWritesOnEveryKeystroke) {
    ChartDesignerForm& f = open(stored({{"cd_type", "4"}}));
    f.PieFormatCombo.lineEdit()->clear();
    // Taken after the box was cleared, because clearing is an edit too and may redraw.
    const int32_t before = f.RedrawCount;
    QTest::keyClicks(f.PieFormatCombo.lineEdit(), QStringLiteral("{label}"));
    EXPECT_EQ(key(f, "cd_pie_format"), "{label}");
    // "{label}" has seven characters, and typing each of them must write the key and redraw.
    EXPECT_EQ(f.RedrawCount - before, 7) << "one redraw per key";
    EXPECT_EQ(f.LastRedrawStage, 6);
}

TEST_F(ChartDesignerTest, AddingDataSetsCopiesTheCurrentOneWithItsOwnNameAndColour) {
    // Values other than the defaults are stored, so that finding them in data set 1 shows a copy
    // and not a fresh data set.
    ChartDesignerForm& f = open(stored({{"cd_ds_op0", "2"}, {"cd_ds_filter0", "F"}, {"cd_ds_line0", "3"}}));
    f.cdButt[2].Press();
    EXPECT_EQ(key(f, "cd_ds_n"), "2");
    EXPECT_EQ(f.CurDS, 1);
    // A new data set changes what has to be gathered, so the work starts again from the first
    // stage.
    EXPECT_EQ(f.LastRedrawStage, 0);
    // These keys must be equal in both data sets. Name and colour are left out because the new
    // data set gets its own, as checked next.
    for (const char* k : {"cd_ds_src", "cd_ds_form", "cd_ds_arg", "cd_ds_val", "cd_ds_op", "cd_ds_filter",
                          "cd_ds_line"})
        EXPECT_EQ(key(f, std::string(k) + "1"), key(f, std::string(k) + "0")) << k;
    EXPECT_EQ(key(f, "cd_ds_name1"), "Dataset 2");
    EXPECT_EQ(key(f, "cd_ds_col1"), std::to_string(rgb(240, 240, 0)));
    EXPECT_EQ(f.cdLab[2].Caption(), "2/2");
    EXPECT_TRUE(f.cdButt[0].isEnabled());
    // The new data set becomes the current one and is the last, so there is a way back but none
    // forward.
    EXPECT_FALSE(f.cdButt[1].isEnabled());
    // Two fixed entries and one for each of the two data sets.
    EXPECT_EQ(f.cdOrderCombo.ListCount(), 4);

    f.cdButt[2].Press();
    EXPECT_EQ(key(f, "cd_ds_name2"), "Dataset 3");
    EXPECT_EQ(key(f, "cd_ds_col2"), std::to_string(rgb(255, 0, 0))) << "palette entry 12";
    EXPECT_EQ(cdNewDataSetColour(3), rgb(255, 0, 255));
    EXPECT_EQ(cdNewDataSetColour(6), rgb(0, 0, 0)) << "the palette wraps";

    // Stepping back re-selects the stored values of data set 0.
    f.cdButt[0].Press();
    // Data set 2 is current after the second adding, so two steps lead back: 2, 1, 0.
    f.cdButt[0].Press();
    EXPECT_EQ(f.CurDS, 0);
    EXPECT_EQ(f.cdNameText.Text(), "Dataset 1");
    EXPECT_EQ(f.cdOpCombo.ListIndex(), 2);
}

TEST_F(ChartDesignerTest, DeletingADataSetMovesTheKeysDown) {
    // Data sets 1 and 2 have different keys set, one cd_ds_lines and the other cd_ds_linew, so
    // that the move is seen for keys found in one of them as well as for the common ones.
    ChartDesignerForm& f = open(stored({{"cd_ds_n", "3"},
                                        {"cd_ds_name1", "B"}, {"cd_ds_filter1", "F1"}, {"cd_ds_lines1", "2"},
                                        {"cd_ds_src1", "9 F 6"}, {"cd_ds_form1", "3"}, {"cd_ds_arg1", "1"},
                                        {"cd_ds_name2", "C"}, {"cd_ds_filter2", "F2"}, {"cd_ds_linew2", "4"},
                                        {"cd_ds_src2", "9 F 5"}, {"cd_ds_form2", "3"}, {"cd_ds_arg2", "3"}}));
    // Deletes the current data set, 0. The keys of 1 move to 0 and those of 2 to 1.
    f.cdButt[3].Press();
    EXPECT_EQ(key(f, "cd_ds_n"), "2");
    EXPECT_EQ(key(f, "cd_ds_name0"), "B");
    EXPECT_EQ(key(f, "cd_ds_filter0"), "F1");
    EXPECT_EQ(key(f, "cd_ds_lines0"), "2");
    EXPECT_EQ(key(f, "cd_ds_src0"), "9 F 6");
    EXPECT_EQ(key(f, "cd_ds_name1"), "C");
    EXPECT_EQ(key(f, "cd_ds_filter1"), "F2");
    EXPECT_EQ(key(f, "cd_ds_linew1"), "4");
    // The count says how many data sets are in use. Keys with an index of cd_ds_n or above may
    // stay behind, so code reading the definition must stop at the count.
    EXPECT_EQ(key(f, "cd_ds_name2"), "C") << "the old last index keeps its keys";
    // The index stays at 0 but now means the data set that was 1, named "B".
    EXPECT_EQ(f.CurDS, 0);
    EXPECT_EQ(f.LastRedrawStage, 0);

    // The only data set is not deleted.
    ChartDesignerForm& g = open(stored());
    FakeMessageBox box;
    // The message must be announced before the button is pressed; verifying it shows that the
    // refusal was really reported.
    box.expect(txtGet(3315, 1), vbOK);
    g.cdButt[3].Press();
    box.verifyAllConsumed();
    EXPECT_EQ(key(g, "cd_ds_n"), "1");
}

TEST_F(ChartDesignerTest, TheOrderListFollowsTheDataSets) {
    const std::vector<std::pair<std::string, std::string>> three = {
        {"cd_ds_n", "3"}, {"cd_ds_name1", "B"}, {"cd_ds_name2", "C"}, {"cd_ds_src1", "9 F 6"},
        {"cd_ds_form1", "3"}, {"cd_ds_src2", "9 F 5"}, {"cd_ds_form2", "3"}};
    // Ordered by the last data set, which is deleted: as collected.
    auto byLast = three;
    byLast.emplace_back("cd_order", "2");
    ChartDesignerForm& f = open(stored(byLast));
    // Data set 2 is at position 4, behind the two fixed entries and data sets 0 and 1.
    EXPECT_EQ(f.cdOrderCombo.ListIndex(), 4);
    // Deletion works on the current data set, so two steps forward are needed to reach the last
    // one.
    f.cdButt[1].Press();
    f.cdButt[1].Press();
    ASSERT_EQ(f.CurDS, 2);
    f.cdButt[3].Press();
    EXPECT_EQ(f.cdOrderCombo.ListIndex(), 0);
    // Data set 2 is gone and a stored 2 would name nothing, so key and list both return to "as
    // collected".
    EXPECT_EQ(key(f, "cd_order"), "-2");

    // Ordered by data set 1, deleting data set 0 leaves the order on 1.
    auto byOne = three;
    byOne.emplace_back("cd_order", "1");
    ChartDesignerForm& g = open(stored(byOne));
    g.cdButt[3].Press();
    EXPECT_EQ(key(g, "cd_order"), "1");
    EXPECT_EQ(g.cdOrderCombo.ListIndex(), 3);

    // An order naming no data set becomes "as collected" on opening.
    ChartDesignerForm& h = open(stored({{"cd_order", "5"}}));
    // With one data set the valid numbers end at 0, so 5 is replaced in the definition itself and
    // not just in the list.
    EXPECT_EQ(key(h, "cd_order"), "-2");

    // Renaming a data set renames its order entry and keeps the selection.
    ChartDesignerForm& r = open(stored({{"cd_order", "0"}}));
    r.cdNameText.SetText("Sales");
    EXPECT_EQ(r.cdOrderCombo.List(2), txtGet(3410, 2) + " Sales");
    // Changing the entry's text must not lose the selection, or the order would appear unset after
    // a rename.
    EXPECT_EQ(r.cdOrderCombo.ListIndex(), 2);
}

TEST_F(ChartDesignerTest, ADateArgumentAsksToMakeTheChartTimeBased) {
    ChartDesignerForm& f = open(stored());
    FakeMessageBox modals;
    // Working from the data-set page lets the test see later that rebuilding the tabs returns to
    // it.
    f.MainTab.SetSelectedKey("cdop1");
    modals.expect(txtGet(3440, 0), vbNo);
    choose(f.cdArgCombo, "Day");
    EXPECT_EQ(key(f, "cd_ds_arg0"), std::to_string(kDay));
    // Read as a number, so that a missing key and a stored 0 are treated alike.
    EXPECT_EQ(ParGetNum(f.cdParSS, "cd_date"), 0) << "No changes nothing but the argument";
    EXPECT_EQ(f.LastRedrawStage, 3);

    // The chart is not time-based at this point, so going back to a field without dates raises no
    // question and no message is queued for it.
    choose(f.cdArgCombo, "Region");
    modals.expect(txtGet(3440, 0), vbYes);
    choose(f.cdArgCombo, "Day");
    EXPECT_EQ(key(f, "cd_date"), "1");
    EXPECT_EQ(f.cdCheck[1].Value(), 1);
    // Answering Yes replaces cdop6 with cdop7 in the tab row; the user must not be thrown back to
    // the first page by that.
    EXPECT_EQ(f.MainTab.SelectedKey(), "cdop1") << "back on the data-set page";
    EXPECT_TRUE(f.MainTab.HasTab("cdop7"));

    // Back to a field that holds no date: the other question.
    modals.expect(txtGet(3440, 1), vbYes);
    choose(f.cdArgCombo, "Region");
    EXPECT_EQ(key(f, "cd_date"), "0");
    // The tab row must follow the switch in this direction too, not just when the date page is
    // added.
    EXPECT_FALSE(f.MainTab.HasTab("cdop7"));
    modals.verifyAllConsumed();
}

TEST_F(ChartDesignerTest, DateOptionsWriteWithoutRedrawAndIntervalsResetTheFormat) {
    // Both the switch and a date field are stored, so the date page works on a consistent chart
    // and no question comes up.
    ChartDesignerForm& f = open(stored({{"cd_date", "1"}, {"cd_ds_arg0", std::to_string(kDay)}}));
    EXPECT_EQ(f.cdDateOpt[0]->text().toStdString(), txtGet(3325, 0));
    EXPECT_EQ(f.cdDateOpt[1]->text().toStdString(), txtGet(3325, 1));
    const int32_t before = f.RedrawCount;
    f.cdDateOpt[1]->click();
    EXPECT_EQ(key(f, "cd_date_user"), "1");
    // The number of intervals has no use with the second option, so its list is disabled and then
    // enabled again by the first.
    EXPECT_FALSE(f.cdDateCombo[1].isEnabled());
    f.cdDateOpt[0]->click();
    EXPECT_EQ(key(f, "cd_date_user"), "0");
    EXPECT_TRUE(f.cdDateCombo[1].isEnabled());
    // The number of redraws is compared, as the last stage alone would not show whether another
    // redraw took place.
    EXPECT_EQ(f.RedrawCount, before) << "the date options do not redraw";

    struct Case {
        int interval;
        const char* format;
    };
    // Interval 0 comes last, so the format is "yyyy-mm-dd" when the weekday case below checks that
    // it is left alone.
    for (const Case& c : {Case{1, "mmm, yyyy"}, Case{2, " yyyy"}, Case{0, "yyyy-mm-dd"}}) {
        f.cdDateCombo[0].SetListIndex(c.interval);
        // The text box and the key are both checked, because the interval has to change them
        // together.
        EXPECT_EQ(f.cdDateText[0].Text(), c.format) << c.interval;
        EXPECT_EQ(key(f, "cd_date_format"), c.format) << c.interval;
        EXPECT_EQ(f.LastRedrawStage, 3);
    }
    f.cdDateCombo[0].SetListIndex(3);
    EXPECT_EQ(key(f, "cd_date_format"), "yyyy-mm-dd") << "weekday keeps the format";
    EXPECT_EQ(key(f, "cd_date_interval"), "3");
}

TEST_F(ChartDesignerTest, ChoosingASourceSetsItsFormAndAFilterGoesThroughTheRulePage) {
    ChartDesignerForm& f = open(stored());
    // A second data set is needed to see the picker's other title. It is a copy of the first, so
    // the picker below is offered the northern folder.
    f.cdButt[2].Press();
    pick.answer = "9 F " + std::to_string(kSouth);
    f.cdButt[4].Press();
    EXPECT_EQ(pick.label, txtGet(3315, 0)) << "the title of a further data set";
    EXPECT_EQ(pick.value, "9 F " + std::to_string(kNorth));
    EXPECT_EQ(key(f, "cd_ds_src1"), "9 F " + std::to_string(kSouth));
    // The designer finds the form out by itself; the picker's answer names just the source.
    EXPECT_EQ(key(f, "cd_ds_form1"), std::to_string(kSale)) << "the form of the source's first record";
    EXPECT_EQ(f.LastRedrawStage, 0);
    // Cancelling the picker of a further data set keeps what it gave.
    pick.cancel = true;
    f.cdButt[4].Press();
    // For a further data set the cancelled picker hands back the old value, so the source must
    // still be the southern folder.
    EXPECT_EQ(key(f, "cd_ds_src1"), "9 F " + std::to_string(kSouth));

    // The filter: a new rule set for the data set's form, then the rules.
    RuleSet rules;
    frInitRuleSet(rules, kSale, -1);
    // The count is kept apart from the vector, so both have to be set to 2 before the rules are
    // turned into text.
    rules.ruleCount = 2;
    rules.rules.resize(2);
    rules.rules[0].leftId = kRegion;
    rules.rules[1].leftId = kAmount;
    // Must be ready before the button is pressed, since the scripted page answers immediately.
    gFilterPage.answer = frRuleSetToText(rules);
    f.cdButt[5].Press();
    EXPECT_EQ(gFilterPage.shown, 1);
    const auto given = frRuleSetFromText(gFilterPage.given);
    // Stops the test if the text cannot be read, because the next lines look into the result.
    ASSERT_TRUE(given);
    // Without a stored filter the page is opened on a rule set made for this data set's form, with
    // -1 as its id.
    EXPECT_EQ(given->formId, kSale);
    EXPECT_EQ(given->id, -1);
    EXPECT_EQ(key(f, "cd_ds_filter1"), gFilterPage.answer);
    // Filtering starts later than a new source, which is 0, but before the argument and value
    // stage, 3.
    EXPECT_EQ(f.LastRedrawStage, 2);
    EXPECT_NE(f.cdButt[5].Caption(), txtGet(3400, 0)) << "two rules: their description";
}

TEST_F(ChartDesignerTest, DataThatFailShowTheMessageOverAShorterPreview) {
    // The stored form number does not fit the source, so gathering fails and the preview falls
    // back on sample data.
    ChartDesignerForm& f = open(stored({{"cd_ds_form0", "77"}}));
    EXPECT_TRUE(f.cdPic[1].Visible());
    // rfind from position 0 tests that the caption begins with the general message; the particular
    // error text follows on the next line.
    EXPECT_EQ(f.cdPicLab.Caption().rfind(txtGet(3430, 0) + "\r\n", 0), 0u) << f.cdPicLab.Caption();
    EXPECT_NE(f.cdPicLab.Caption().find(f.Data.SampleErrText), std::string::npos);
    EXPECT_TRUE(f.Data.IsSample);
    // Kept in a local variable for the second chart, which is measured against the same frame.
    const int frame = f.cdFrame[1].Height();
    // The preview begins exactly where the message panel ends, so the two do not overlap.
    EXPECT_EQ(f.cdPic[0].Top(), f.cdPic[1].Top() + f.cdPic[1].Height());
    // Heights are whole pixels of 15 twips.
    EXPECT_NEAR(f.cdPic[0].Height(), frame - f.cdPic[1].Height() - 200, 15);
    // The preview's grey frame.
    const QImage shot = f.cdPic[0].Image();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(150, 150, 150));

    ChartDesignerForm& g = open(stored());
    EXPECT_FALSE(g.cdPic[1].Visible()) << "gathered: no message";
    // The same window is used again, so the preview must have moved up to the place of the hidden
    // panel and not stayed below it.
    EXPECT_EQ(g.cdPic[0].Top(), g.cdPic[1].Top());
    // Without the message the preview gets back the panel's height; 200 twips of the frame stay
    // free in both cases.
    EXPECT_NEAR(g.cdPic[0].Height(), frame - 200, 15);
}

TEST_F(ChartDesignerTest, OkCancelAndTheCloseBoxHideTheWindowAndSetTheTag) {
    ScriptedModals modals;
    modals.expect(kChartDesignerObjectName, [](QWidget& w) {
        auto& f = static_cast<ChartDesignerForm&>(w);
        // Position 8 carries type 4, the pie, so position and key differ here.
        f.cdTypeList.SetListIndex(8);
        f.OkButt.Press();
    });
    // Returns when the handler has pressed OK and the window is hidden. The answer then carries
    // the definition and the chosen texts, from which a caller can name the chart.
    ChartDesignerAnswer a = dialogTargets().chartDesigner({stored(), false});
    EXPECT_EQ(a.cancelTag, "");
    EXPECT_EQ(ParGet(a.definition, "cd_type"), "4");
    EXPECT_EQ(a.typeText, "Pie");
    EXPECT_EQ(a.argumentText, "Region");

    modals.expect(kChartDesignerObjectName, [](QWidget& w) { static_cast<ChartDesignerForm&>(w).CancelButt.Press(); });
    // The tag alone tells the caller that the definition is not to be used.
    EXPECT_EQ(dialogTargets().chartDesigner({stored(), false}).cancelTag, "1");

    modals.expect(kChartDesignerObjectName, [](QWidget& w) { w.close(); });
    EXPECT_EQ(dialogTargets().chartDesigner({stored(), false}).cancelTag, "1");
    // The window must outlive its closing, since the caller still reads the tag from it and the
    // next opening uses it again.
    EXPECT_TRUE(cdFormLoaded()) << "the close box only hides the window";
    modals.verifyAllConsumed();

    // A new chart whose source is chosen is shown and named from its lists.
    pick.answer = "9 F " + std::to_string(kNorth);
    modals.expect(kChartDesignerObjectName, [](QWidget& w) { static_cast<ChartDesignerForm&>(w).OkButt.Press(); });
    a = dialogTargets().chartDesigner({"", true});
    EXPECT_EQ(a.cancelTag, "");
    // The definition passed in was empty, so form, type and argument here come from the chosen
    // source and the new-chart settings.
    EXPECT_EQ(ParGet(a.definition, "cd_ds_form0"), std::to_string(kSale));
    EXPECT_EQ(a.typeText, "Bars");
    EXPECT_EQ(a.argumentText, "Region");
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
