// The settings pages (designer 1, area editor 2), the format page (5), the
// image-field page (6) and the sheet page (20) through their launchers and
// controls.
#include <QDate>

#include "core/datetext.h"
#include "core/fonttext.h"
#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/options.h"
#include "formula/formatstring.h"
#include "props_fixture.h"

namespace kzmtest {
namespace {

// Types each step into both boxes, presses OK and reads the program options. The boxes take free
// text, so the cases include words and an empty box.
TEST_F(PropsTest, DesignerGridStepsAreWholeTwipsAndStepsBelowTwentyBecome120) {
    struct Case {
        const char* typed;
        int32_t stored;
    };
    // The number is rounded before it is compared with 20: 19.6 becomes 20 and is kept, while 10
    // becomes 120. Text that is no number, or no text at all, ends at 120 as well.
    const Case cases[] = {{"10", 120}, {"20", 20}, {"250.4", 250}, {"abc", 120}, {"", 120}, {"19.6", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open(0, 1, [&](OptionsForm& f) {
            f.GridXT.SetText(c.typed);
            f.GridYT.SetText(c.typed);
            f.ShowGrid.SetValue(1);
            f.OkButt.Press();
        });
        EXPECT_EQ(ProgramOptions.gridx, c.stored);
        EXPECT_EQ(ProgramOptions.gridy, c.stored);
        EXPECT_TRUE(ProgramOptions.grid);
    }
    // One redraw, one apply and one save for each OK, so the three counts equal the number of
    // cases above and change with it.
    EXPECT_EQ(redrawn, 6);
    EXPECT_EQ(applied, 6);
    EXPECT_EQ(saved, 6);
    // The fill shows the options; the box off disables the step boxes.
    ProgramOptions.grid = false;
    OptionsForm& f = form(0);
    f.Setup(1);
    // The value stored by the last case, 19.6 rounded to 20.
    EXPECT_EQ(f.GridXT.Text(), "20");
    EXPECT_FALSE(f.GridXT.isEnabled());
    EXPECT_EQ(f.FontLab.Caption(), suFontDescription(ProgramOptions.standfont, 1));
}

// Follows the step between the slider's 1 to 20 and the stored twips. A centimetre is 567 twips
// and an inch 1440, so one slider mark is 28.35 or 72 twips.
TEST_F(PropsTest, TheAreaGridStepIsTwentiethsOfTheUnitAndFollowsAUnitChoice) {
    struct Case {
        int16_t dim;
        double argrid;
        int value;
        double snapped;
    };
    // The mark is cut down and not rounded, then held between 1 and 20. For 100 twips in
    // centimetres, 100 / 28.35 is 3.53, which gives mark 3 and a step of 85.05. A step of 0 is
    // raised to mark 1, and 5000, which would be mark 176, is held at 20.
    const Case cases[] = {{0, 100, 3, 85.05}, {0, 0, 1, 28.35}, {1, 0, 1, 72}, {0, 5000, 20, 567}, {1, 1440, 20, 1440}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argrid);
        ProgramOptions.dim = c.dim;
        ProgramOptions.argrid = c.argrid;
        OptionsForm& f = form(0);
        f.Setup(2);
        EXPECT_EQ(f.GridSlider.Value(), c.value);
        // Filling the page already writes the snapped step back to the options, before any OK.
        EXPECT_DOUBLE_EQ(ProgramOptions.argrid, c.snapped);
    }
    // The last case left inches behind, so the unit and the step are set again.
    ProgramOptions.dim = 0;
    ProgramOptions.argrid = 100;
    OptionsForm& f = form(0);
    f.Setup(2);
    // Mark 3 of 20 is shown as a part of the unit: 3 / 20 = 0.15.
    EXPECT_EQ(f.GridLab.Caption(), "0.15 " + txtGet(1661, 0));
    // Centimetres to inches with the value 5, and back.
    f.GridSlider.SetValue(5);
    EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 141.75);
    // The step in twips is carried over and snapped to the new unit: 141.75 / 72 is 1.97, cut down
    // to mark 1, which is 72 twips.
    f.arCombo.SetListIndex(1);
    EXPECT_EQ(ProgramOptions.dim, 1);
    EXPECT_EQ(f.GridSlider.Value(), 1);
    EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 72);
    // Going back does not restore the 5: 72 / 28.35 is 2.54, so the slider lands on mark 2 and the
    // step on 56.7.
    f.arCombo.SetListIndex(0);
    EXPECT_EQ(f.GridSlider.Value(), 2);
    EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 56.7);
}

// The page changes the unit and the step in the options while the user is still choosing, so
// leaving without OK has to undo both. The grid flag is written at OK only and needs no undoing.
TEST_F(PropsTest, CancelAndTheCloseBoxPutTheUnitAndStepBackButOkKeepsThemAndSetsTheGridFlag) {
    for (const char* how : {"cancel", "close"}) {
        SCOPED_TRACE(how);
        ProgramOptions.dim = 0;
        // 100 is not on a slider mark on purpose. Opening the page snaps it to 85.05, so getting
        // exactly 100 back shows that the value from before the opening is restored.
        ProgramOptions.argrid = 100;
        open(0, 2, [how](OptionsForm& f) {
            f.arCombo.SetListIndex(1);
            f.GridSlider.SetValue(10);
            f.aeGridCheck.SetValue(1);
            EXPECT_FALSE(ProgramOptions.isgrid);  // only OK sets it
            if (std::string(how) == "cancel") f.CancelButt.Press();
            else f.close();
        });
        EXPECT_EQ(form(0).data.cancelTag, "1");
        EXPECT_EQ(ProgramOptions.dim, 0);
        EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 100);
        EXPECT_FALSE(ProgramOptions.isgrid);
    }
    open(0, 2, [](OptionsForm& f) {
        f.arCombo.SetListIndex(1);
        f.GridSlider.SetValue(10);
        f.aeGridCheck.SetValue(1);
        f.OkButt.Press();
    });
    EXPECT_EQ(ProgramOptions.dim, 1);
    // Mark 10 of 20 in inches is half an inch, 10 * 72 = 720 twips.
    EXPECT_DOUBLE_EQ(ProgramOptions.argrid, 720);
    EXPECT_TRUE(ProgramOptions.isgrid);
    // Only the OK saved the options; neither of the two cancelled rounds did.
    EXPECT_EQ(saved, 1);
}

// Checks three things that depend on each other: the format type decides which tabs exist, the
// format text picks one of them, and the selected tab decides the test value.
TEST_F(PropsTest, TheFormatPageOpensOnTheTabOfItsKindWithTheTestValueAndResult) {
    const std::string today = glShortDateText(QDate::currentDate());
    struct Case {
        int16_t type;
        const char* format;
        const char* tabs;
        const char* selected;
        std::string test;
    };
    // Types 1 and 2 get all six tabs, type 3 only form1 and type 5 only form3. With a single tab
    // the format has no say: "math 0.00" opens on form1 with today's date for type 3, but on form3
    // with 1 for type 5.
    const Case cases[] = {
        {1, "date dd.mm.yyyy", "form0,form1,form2,form3,form4,form5", "form1", today},
        {1, "", "form0,form1,form2,form3,form4,form5", "form0", "12345.6789"},
        {1, "text UCASE", "form0,form1,form2,form3,form4,form5", "form4", "Hello World!"},
        {2, "bool Yes/No", "form0,form1,form2,form3,form4,form5", "form0", "12345.6789"},
        {3, "math 0.00", "form1", "form1", today},
        {5, "math 0.00", "form3", "form3", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        OptionsForm& f = form(0);
        f.data.FormatType = c.type;
        f.data.FormatFrameTag = c.format;
        f.Setup(5);
        std::string keys;
        for (int i = 0; i < f.MainTab.TabCount(); ++i) keys += (i ? "," : "") + f.MainTab.TabKey(i);
        EXPECT_EQ(keys, c.tabs);
        EXPECT_EQ(f.MainTab.SelectedKey(), c.selected);
        EXPECT_FALSE(f.FormatFrame.isHidden());
        // Entry 1 of the example list is the format the page was opened with, behind a label, and
        // it starts out selected.
        EXPECT_EQ(f.FormatExList.List(1), txtGet(1595, 2) + " " + c.format);
        EXPECT_EQ(f.FormatExList.ListIndex(), 1);
        EXPECT_EQ(f.FormatText.Text(), c.format);
        EXPECT_EQ(f.FTestText.Text(), c.test);
        // The expected sample is computed with the formatter itself, so this checks that the page
        // passes on its test value and format, not how formatting works.
        EXPECT_EQ(f.FormatSampleText.Text(), tfApplyFormat(c.test, c.format));
    }
}

// Separates the text being tried out on the page from the format kept in FormatFrameTag, which
// stays unchanged until OK.
TEST_F(PropsTest, FormatListChoicesTabSwitchesAndOnlyOkWriteTheFormat) {
    OptionsForm& f = form(0);
    f.data.FormatType = 1;
    f.data.FormatFrameTag = "math 0.00";
    f.Setup(5);
    f.FormatText.SetText("math 0");
    // The sample follows each change of the format text at once, with no button in between.
    EXPECT_EQ(f.FormatSampleText.Text(), tfApplyFormat("12345.6789", "math 0"));
    // Another tab brings the opening format back.
    f.MainTab.SetSelectedKey("form4");
    EXPECT_EQ(f.FormatText.Text(), "math 0.00");
    EXPECT_EQ(f.FTestText.Text(), "Hello World!");
    // Entry 0 empties the format; an example entry takes its text.
    f.FormatExList.SetListIndex(0);
    EXPECT_EQ(f.FormatText.Text(), "");
    f.FormatExList.SetListIndex(2);
    // Unlike entry 1 with its label, an example further down is the bare format, so its text goes
    // over whole.
    EXPECT_EQ(f.FormatText.Text(), f.FormatExList.List(2));
    // Cancel leaves the tag as the launcher put it; OK writes the text.
    open(0, 5, [](OptionsForm& d) {
        d.FormatText.SetText("math 0.0");
        d.CancelButt.Press();
    });
    EXPECT_EQ(f.data.FormatFrameTag, "math 0.00");
    // This round goes through the launcher, which returns the format text once the dialog has
    // closed; the expectation must therefore be in place before the call.
    modals_->expect("OptionsForm", [](QWidget& w) {
        auto& d = static_cast<OptionsForm&>(w);
        d.FormatText.SetText("math 0.0");
        d.OkButt.Press();
    });
    EXPECT_EQ(suEditFormat("math 0.00", 2), "math 0.0");
}

TEST_F(PropsTest, TheRecordListTabListsValueFieldsAndInsertsAFieldAtTheCaret) {
    OptionsForm& f = form(0);
    f.data.FormatType = 1;
    f.data.FormatFrameTag = "math 0";
    f.Setup(5);
    // With one listed form the form picker answers at once.
    FormsTable[2].hidden = 1;
    // Selecting this tab runs the form picker and fills the list with the fields of the chosen
    // form.
    f.MainTab.SetSelectedKey("form5");
    EXPECT_EQ(f.FormatExList.ListCount(), 2);  // Name and City, not the label
    EXPECT_EQ(f.FormatExList.List(0), "Name");
    // "math 0" is no record template, so it is replaced by a new one starting with the first
    // field. The comma and space at its end leave room for the next field.
    EXPECT_EQ(f.FormatText.Text(), "rset |Name|, ");
    EXPECT_EQ(f.FTestText.Text(), "0");
    EXPECT_EQ(f.FormatLab[1]->Caption(), txtGet(1591, 2));
    f.FormatExList.SetListIndex(1);
    EXPECT_EQ(f.FormatText.Text(), "rset |Name|, ");  // a single click does nothing here
    // The double-click handler is called directly. The caret stands at the end of the template, so
    // the selected City goes in there between bars.
    f.FormatExListDblClick();
    EXPECT_EQ(f.FormatText.Text(), "rset |Name|, |City|");
    // A format that is already a record template stays.
    f.data.FormatFrameTag = "rset |City|";
    // Leaving the tab and coming back makes the page read the opening format again, which is now a
    // template and so is not replaced.
    f.MainTab.SetSelectedKey("form0");
    f.MainTab.SetSelectedKey("form5");
    EXPECT_EQ(f.FormatText.Text(), "rset |City|");
}

// The launcher's codes go in through the instance's data and are kept on the page in the Tags of
// two pictures. The size text only counts under size code 2.
TEST_F(PropsTest, TheImageFieldPageRecordsItsCodesAndTakesSizesOnlyWhenAlwaysScaling) {
    struct Case {
        int16_t jpeg, size;
        const char* sizeText;
        const char* typed;
        const char* read;
    };
    // 5000 is brought down to the upper limit of 2000 and 150 is taken as typed. With size code 1
    // the box is disabled, so OK must leave the stored "800" alone.
    const Case cases[] = {{2, 2, "640", "5000", "2000"}, {0, 1, "800", "", ""}, {1, 2, "", "150", "150"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        OptionsForm& f = form(0);
        f.data.imJpegCode = c.jpeg;
        f.data.imSizeCode = c.size;
        f.data.imSizeText = c.sizeText;
        open(0, 6, [&](OptionsForm& d) {
            EXPECT_EQ(d.ImPic[0]->Tag, std::to_string(c.jpeg));
            EXPECT_EQ(d.ImPic[1]->Tag, std::to_string(c.size));
            EXPECT_EQ(d.ImSizeText.isEnabled(), c.size == 2);
            if (c.size == 2) d.ImSizeText.SetText(c.typed);
            d.OkButt.Press();
        });
        EXPECT_EQ(f.data.imSizeText, c.size == 2 ? std::string(c.read) : std::string(c.sizeText));
    }
    OptionsForm& f = form(0);
    // Starts from another code, so that checking option 2 below is a real change and its handler
    // runs.
    f.data.imSizeCode = 0;
    f.Setup(6);
    f.SizeOption[2]->setChecked(true);
    EXPECT_EQ(f.ImPic[1]->Tag, "2");
    EXPECT_TRUE(f.ImSizeText.isEnabled());
    f.JPEGOption[1]->setChecked(true);
    EXPECT_EQ(f.ImPic[0]->Tag, "1");
}

// Works on one form's property string, where each key ends in the sheet's number; sheet 0 and
// sheet 2 thus keep their settings side by side.
TEST_F(PropsTest, TheSheetPageWritesItsFiveKeysAtOkAndApply) {
    // Sheet 0 of a form without keys: all five written on OK.
    open(0, 20, [](OptionsForm& f) { f.OkButt.Press(); });
    // A reference and not a copy, so the later checks see what each visit to the page writes.
    std::string& props = FormsTable[1].props;
    EXPECT_EQ(props, "");  // no sheet chosen: nothing written
    OptionsForm& f = form(0);
    f.data.designFormSlot = 1;
    f.data.sheetNumber = 0;
    open(0, 20, [](OptionsForm& d) {
        // The colour picture appears only while its check box is on, and it follows the box at
        // once.
        EXPECT_TRUE(d.SheetPropPic.isHidden());
        d.SheetPropCheck[0]->SetValue(1);
        EXPECT_FALSE(d.SheetPropPic.isHidden());
        d.OkButt.Press();
    });
    for (const char* key : {"sheet_col_use0", "sheet_col0", "sheet_rule_use0", "sheet_rule0", "sheet_script0"}) {
        // Called for its side effect: ParFound tells a key stored with an empty value, as a sheet
        // without a script may have, from a key that is not there.
        ParGet(props, key);
        EXPECT_TRUE(ParFound) << key;
    }
    EXPECT_EQ(ParGet(props, "sheet_col_use0"), "1");
    EXPECT_EQ(ParGet(props, "sheet_col0"), "0");
    // Sheet 2: rename only keeps the stored values; Apply then Cancel keeps
    // what Apply wrote.
    ParSet(props, "sheet_col_use2", "1");
    ParSet(props, "sheet_col2", "255");
    ParSet(props, "sheet_script2", "msg hi");
    f.data.sheetNumber = 2;
    open(0, 20, [](OptionsForm& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Sheet More");
        EXPECT_EQ(d.SheetPropText.Text(), "More");
        d.SheetPropText.SetText("Extra");
        d.ApplyButt.Press();
        // Typed after Apply and then cancelled, so this name must be lost while Extra stays.
        d.SheetPropText.SetText("Other");
        d.CancelButt.Press();
    });
    EXPECT_EQ(FormsTable[1].sheets[2].name, "Extra");
    EXPECT_EQ(ParGet(props, "sheet_col_use2"), "1");
    EXPECT_EQ(ParGet(props, "sheet_col2"), "255");
    // Not among the keys set beforehand, so the 0 shows that Apply writes a missing key as well as
    // keeping the others.
    EXPECT_EQ(ParGet(props, "sheet_rule_use2"), "0");
    EXPECT_EQ(ParGet(props, "sheet_script2"), "msg hi");
    // The sheet number picks the one sheet to rename; the first sheet keeps its name.
    EXPECT_EQ(FormsTable[1].sheets[0].name, "Main");
}

}  // namespace
}  // namespace kzmtest
