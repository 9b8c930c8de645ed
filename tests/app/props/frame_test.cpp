// The dialog's frame: the page table, placement of nested instances, the
// fixed height, the cancel flag, the tab to open on and the shared
// windowShown answer.
#include <QCloseEvent>
#include <QTest>

#include <algorithm>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "props_fixture.h"
#include "ui/geometry.h"

namespace kzmtest {
namespace {

// One row of the page table: the tag that asks for a page and the state the dialog must be in
// afterwards. The rows run in order on one instance, so a row can depend on the one before it.
struct PageCase {
    const char* page;       // actText.Tag
    std::string caption;    // "" for no page: left as it was
    std::string tabs;       // keys joined by ","
    bool apply;
    bool help;
    const char* frame;      // the frame that shows ("" none)
};

// Joins the tab keys with commas, which lets a table row name the whole strip in one string and
// checks the order too.
std::string tabKeys(const OptionsForm& f) {
    std::string keys;
    for (int i = 0; i < f.MainTab.TabCount(); ++i) keys += (i ? "," : "") + f.MainTab.TabKey(i);
    return keys;
}

// Names every frame of its table that is not hidden. isHidden looks at the frame's own flag, so
// this also works while the dialog itself is not on screen, where isVisible would be false for all
// of them. Two frames showing at once give two names and so fail a comparison with one.
std::string shownFrame(OptionsForm& f) {
    const std::pair<const char*, PicBox*> frames[] = {
        {"feFrame", &f.feFrame},           {"arFrame", &f.arFrame},           {"FormatFrame", &f.FormatFrame},
        {"ImageFieldFrame", &f.ImageFieldFrame}, {"RuleSetFrame", &f.RuleSetFrame}, {"ColRuleFrame", &f.ColRuleFrame},
        {"SheetPropFrame", &f.SheetPropFrame}, {"ReconnectFrame", &f.ReconnectFrame}, {"FontsFrame", &f.FontsFrame},
        {"FilesFrame", &f.FilesFrame}, {"UFFrame", &f.UFFrame}, {"UpdateFrame0", f.UpdateFrame[0]},
        {"toPropFrame", &f.toPropFrame}, {"RSFrame1", &f.RSFrame1}};
    std::string shown;
    for (const auto& [name, frame] : frames)
        if (!frame->isHidden()) shown += shown.empty() ? name : std::string(",") + name;
    return shown;
}

// Walks one dialog instance through known and unknown page tags and compares the complete state
// after each, so that anything left over from the previous page shows up.
TEST_F(PropsTest, EachPageTypeLaysOutItsCaptionTabsButtonsAndFrame) {
    const std::vector<PageCase> cases = {
        // No page: a fresh instance shows no frame and no tab.
        {"8", "", "", true, false, ""},
        {"x", "", "", true, false, ""},
        {"21", "", "", true, false, ""},
        {"1", txtGet(300, 2), "editor", true, false, "feFrame"},
        {"2", txtGet(1653, 0), "areaeditor", false, false, "arFrame"},
        {"5", txtGet(1590, 0), "form0,form1,form2,form3,form4,form5", false, true, "FormatFrame"},
        {"6", txtGet(152, 0), "imf_props", false, false, "ImageFieldFrame"},
        {"7", txtGet(1280, 0), "fictive", false, true, "RuleSetFrame"},
        {"18", txtGet(3230, 2), "xxx34345", true, false, "ColRuleFrame"},
        {"12", txtGet(2240, 0), "fileset", true, false, "FilesFrame"},
        {"13", txtGet(2210, 0), "ufprops", false, false, "UFFrame"},
        {"17", txtGet(2850, 0), "update0,update1", false, false, "UpdateFrame0"},
        {"10", txtGet(1759, 0), "to_props", false, false, "toPropFrame"},
        {"3", "Report style settings: ", "rs_gen,rs_lay,rs_prn", false, false, "RSFrame1"},
        {"20", "Sheet Notes", "sheet_prop", true, false, "SheetPropFrame"},
        // No page after a page: no tab and no switch, the frames stay.
        {"9", "", "", true, false, "SheetPropFrame"},
    };
    OptionsForm& f = form(0);
    // Some pages read these values while they are laid out, so they are set before the loop.
    // Format type 1 gives page 5 its six tabs, and sheet 1 of form slot 1 gives page 20 the
    // caption Sheet Notes.
    f.data.FormatType = 1;
    f.data.designFormSlot = 1;
    f.data.sheetNumber = 1;
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.page);
        // A known title shows whether the page set its own: a tag without a page must leave it at
        // "before".
        f.setWindowTitle("before");
        const bool noPage = c.caption.empty();
        // Created anew for each row, so the count below covers the faults of that row alone.
        kzmtest::FakeDbLog log;
        // The tag goes first because changing the text is what starts the page. The text includes
        // the tag, as in "fresh 8" and "fresh x", so it differs from row to row and counts as a
        // change.
        f.actText.Tag = c.page;
        f.actText.SetText(std::string("fresh ") + c.page);
        // No page is the program's fault: logged, never a box.
        const auto faults = std::count_if(log.lines().begin(), log.lines().end(), [](const auto& line) {
            return line.text.rfind("Options failed: ", 0) == 0 && line.category == "error";
        });
        // Exactly one error line for a tag without a page, and none for the others.
        EXPECT_EQ(faults, noPage ? 1 : 0);
        EXPECT_EQ(f.windowTitle().toStdString(), noPage ? "before" : c.caption);
        EXPECT_EQ(tabKeys(f), c.tabs);
        EXPECT_EQ(f.ApplyButt.isEnabled(), c.apply);
        EXPECT_EQ(!f.HelpButt.isHidden(), c.help);
        EXPECT_EQ(shownFrame(f), c.frame);
        EXPECT_TRUE(f.data.cancelTag.empty());
        // The running mark has to be off again after a failed start as well, not only after a page
        // was laid out.
        EXPECT_FALSE(f.InitRunning);
    }
    messages_->verifyAllConsumed();
    // The tabs of 7 and 18 answer no frame of the tab strip; 7 hides it.
    f.Setup(7);
    EXPECT_TRUE(f.MainTab.isHidden());
    f.Setup(18);
    // Page 18 must bring back the tab strip that page 7 has just hidden, as both use the same
    // instance.
    EXPECT_FALSE(f.MainTab.isHidden());
    // An unknown selected key hides every tab-strip frame.
    f.Setup(1);
    // Added by hand after the setup, which gives a key that no frame belongs to.
    f.MainTab.AddTab("nothing", "n");
    f.MainTab.SetSelectedKey("nothing");
    EXPECT_EQ(shownFrame(f), "");
}

// Nests three dialogs, each opened from the action of the one below. The positions are stored in
// outer variables and compared after all have closed.
TEST_F(PropsTest, ANestedPageLiesSixHundredTwipsRightOfAndBelowTheFirst) {
    int firstX = 0, firstY = 0;
    QPoint second, third;
    open(0, 1, [&](OptionsForm& first) {
        firstX = first.x();
        firstY = first.y();
        EXPECT_TRUE(dialogTargets().windowShown("OptionsForm"));
        RuleSet set;
        // Each expectation is queued just before the call that shows the next dialog. That call
        // does not come back until its dialog is closed, so the three end from the innermost
        // outwards.
        modals_->expect("OptionsForm", [&](QWidget& w) {
            second = w.pos();
            RuleSet inner;
            modals_->expect("OptionsForm", [&](QWidget& w3) {
                third = w3.pos();
                static_cast<OptionsForm&>(w3).CancelClick();
            });
            suEditRuleSet(inner);
            static_cast<OptionsForm&>(w).CancelClick();
        });
        suEditRuleSet(set);
        first.CancelClick();
    });
    // The offset is converted to pixels for each axis; at 96 dpi 600 twips are 40 pixels.
    EXPECT_EQ(second, QPoint(firstX + uiTwipsToPx(600), firstY + uiTwipsToPx(600)));
    // The step is measured from the first dialog and does not add up, so a third one lies exactly
    // over the second.
    EXPECT_EQ(third, second);
    // True while a dialog was up, as checked above, and false once the last one has closed,
    // although the instances stay loaded.
    EXPECT_FALSE(dialogTargets().windowShown("OptionsForm"));
}

TEST_F(PropsTest, TheFirstInitFixesTheHeightAndTheButtonRowSitsAtTheBottom) {
    OptionsForm& f = form(0);
    f.Setup(1);
    // Held in twips, unlike the widget's height, which is in pixels; hence the conversion when the
    // two are compared.
    const int height = f.InitialHeight;
    EXPECT_GT(height, 0);
    // Stretches the window between two pages, so the next setup has something to undo and must
    // come back to the first height.
    f.resize(f.width(), f.height() + 200);
    f.Setup(6);
    EXPECT_EQ(f.InitialHeight, height);
    EXPECT_EQ(uiPxToTwips(f.height()), height);
    EXPECT_EQ(f.OkButt.Top(), f.ApplyButt.Top());
    // The button row ends 100 twips above the bottom edge. The tolerance of 15 twips is one pixel
    // at 96 dpi, which covers the rounding between the units.
    EXPECT_NEAR(f.ApplyButt.Top() + f.ApplyButt.Height() + 100, height, 15);
}

// The flag is how a launcher learns the outcome after the dialog has gone. It can be read then
// because closing only hides the instance, and form(0) still returns the same one.
TEST_F(PropsTest, OkClearsTheCancelFlagWhileCancelEscapeAndTheCloseBoxSetItAndOnlyHide) {
    open(0, 6, [](OptionsForm& f) { f.OkButt.Press(); });
    EXPECT_EQ(form(0).data.cancelTag, "");
    open(0, 6, [](OptionsForm& f) { f.CancelButt.Press(); });
    EXPECT_EQ(form(0).data.cancelTag, "1");
    open(0, 6, [](OptionsForm& f) {
        // Marks the timer as running, so the check further down shows that the close box resets
        // it.
        f.ReconnectTimer.Tag = "running";
        f.close();
    });
    EXPECT_EQ(form(0).data.cancelTag, "1");
    EXPECT_EQ(form(0).ReconnectTimer.Tag, "");
    // Sends a real key press, which takes the path through the dialog's key handling and not
    // through the button.
    open(0, 6, [](OptionsForm& f) { QTest::keyClick(&f, Qt::Key_Escape); });
    EXPECT_EQ(form(0).data.cancelTag, "1");
    EXPECT_NE(OptionsDialogs[0], nullptr);  // hidden, still loaded
    EXPECT_FALSE(form(0).isVisible());
}

TEST_F(PropsTest, TheTabToOpenOnIsUsedOnceAndANumberBeyondTheTabsOpensTheFirst) {
    OptionsForm& f = form(0);
    // Page 1 has a single tab, so 4 is out of range and the first tab must open in its place.
    f.data.MainTabSelectedInd = 4;
    f.Setup(1);
    EXPECT_EQ(f.MainTab.SelectedKey(), "editor");
    EXPECT_FALSE(f.feFrame.isHidden());
    // Back to 0, so the request does not carry over to the next page this instance shows.
    EXPECT_EQ(f.data.MainTabSelectedInd, 0);
}

}  // namespace
}  // namespace kzmtest
