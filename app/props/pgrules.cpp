// The rule-set page (7), which edits one rule set through the rule-list
// grid, and the colour-rules page (18), which edits a list of colour rules
// kept under "cr_" keys in its owner's parameter string.
#include <algorithm>

#include "core/numtext.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/codeedit.h"
#include "dialogs/datepick.h"
#include "dialogs/optpages.h"
#include "props/optionsform.h"
#include "records/paramtexts.h"
#include "records/rulesets.h"
#include "ui/panels.h"
#include "ui/picklists.h"
#include "ui/uitext.h"

namespace {

// The adding code enforces this limit, both by disabling the button and by testing the count. The
// palette has as many entries, and its index is taken modulo a literal 16.
constexpr int kMaxColourRules = 16;
// Twips from the top of one colour row to the next; the controls are 420 high, which leaves a gap
// of 80.
constexpr int kRowPitch = 500;
constexpr int kFirstRowTop = 600;
// SetColRulesScroll uses a literal 5 for the scroll range, so the two have to be changed together.
constexpr int kRowsShown = 5;

// Packs a colour with red in the lowest byte: rgb(255, 255, 180) is 255 + 65280 + 11796480 =
// 11862015. Each part has to be within 0 to 255, or it spills into the next.
int32_t rgb(int r, int g, int b) { return r + g * 256 + b * 65536; }

// The second colours given to new rules, by (count + 1) mod 16.
constexpr int32_t kPalette[16] = {
    0,           8388608,  32768,    8421376,  128,      8388736,  32896,    12632256,
    8421504,     16711680, 65280,    16776960, 255,      16711935, 65535,    16777215,
};

}  // namespace

// ---- Rule set (page 7) ----------------------------------------------------

void OptionsForm::buildRuleSetPage() {
    for (size_t i = 0; i < 4; ++i) RuleSetLab[i] = new Label(&RuleSetFrame);
    RuleSetLab[0]->Move(120, 120, 6600, 300);
    RuleSetLab[1]->Move(120, 510, 1500, 300);
    RuleSetFormCombo.Move(1700, 480, 3400, 315);
    RuleSetLab[3]->Move(120, 900, 3000, 300);
    RulesGrid.Move(120, 1200, 5000, 2300);
    RulesGrid.SetMultiSelect(true);
    RuleSetLab[2]->Move(5250, 2580, 1500, 300);
    const int lefts = 5250;
    for (size_t i = 0; i < 7; ++i) {
        // Place 1 belongs to ruleMenu, a button with a menu; ruleHost puts it into that slot, and
        // its choices go through RuleMenuChosen.
        if (i == 1) continue;
        ruleButt[i] = new CommandButton(&RuleSetFrame);
        ruleButt[i]->SetIndex(static_cast<int>(i));
        connect(ruleButt[i], &CommandButton::Click, this, [this, i] {
            // The action may change the rules or the current row, so the enabled states are worked
            // out again after it.
            rgRuleButtonAction(RulesGrid, WorkRuleSet, static_cast<int16_t>(i));
            rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
        });
    }
    ruleButt[0]->Move(lefts, 480, 1100, 330);
    ruleMenu.Move(lefts + 1110, 480, 360, 330);
    ruleMenu.SetCaption("...");
    ruleButt[2]->Move(lefts, 840, 1470, 330);
    ruleButt[3]->Move(lefts, 1200, 1470, 330);
    ruleButt[4]->Move(lefts, 1560, 1470, 330);
    ruleButt[5]->Move(lefts, 1920, 720, 330);
    ruleButt[6]->Move(lefts + 750, 1920, 720, 330);
    ruleButt[5]->SetCaption("(");
    ruleButt[6]->SetCaption(")");
    const char* tags[3] = {"cut", "copy", "paste"};
    const char* faces[3] = {"Cut", "Copy", "Paste"};
    for (size_t i = 0; i < 3; ++i) {
        ruleBuffButt[i] = new CommandButton(&RuleSetFrame);
        ruleBuffButt[i]->Tag = tags[i];
        ruleBuffButt[i]->SetCaption(faces[i]);
        ruleBuffButt[i]->SetIndex(static_cast<int>(i));
        // The index less one, cast to int, is -1, 0 and 1, which puts the buttons at 4500, 5250
        // and 6000.
        ruleBuffButt[i]->Move(lefts + static_cast<int>(i - 1) * 750, 2880, 720, 330);
        connect(ruleBuffButt[i], &CommandButton::Click, this, [this, i] {
            // The button's Tag, "cut", "copy" or "paste", tells the routine which operation to
            // run.
            rgRuleBufferOp(ruleHost(), RulesGrid, WorkRuleSet, ruleBuffButt[i]->Tag);
            rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
        });
    }
    // This page offers copy and paste only.
    ruleBuffButt[0]->hide();
    connect(&RuleSetFormCombo, &ComboBox::Click, this, [this] { RuleSetFormComboClick(); });
    connect(&ruleMenu, &ButtonPlus::MenuClick, this,
            [this](const std::string& key) { RuleMenuChosen(static_cast<int16_t>(ccVal(key))); });
    connect(&RulesGrid, &Grid::RowChanged, this, [this] { rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet); });
    connect(&RulesGrid, &Grid::DblClick, this, [this] {
        rgEditCurrentRow(RulesGrid, WorkRuleSet);
        rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
    });
}

// Collects pointers to the page's buttons for the rule-grid routines. It owns none of them, so a
// host is built for each call and is valid only as long as the form. The hidden cut button is
// included, so all three buffer slots are filled.
RuleGridHost OptionsForm::ruleHost() const {
    RuleGridHost host;
    for (size_t i = 0; i < 7; ++i) host.ruleButt[i] = ruleButt[i];
    // Replaces what the loop copied into slot 1. The cast is needed because this method is const,
    // while the host holds a pointer through which the button can be changed.
    host.ruleButt[1] = const_cast<ButtonPlus*>(&ruleMenu);
    for (size_t i = 0; i < 3; ++i) host.ruleBuffButt[i] = ruleBuffButt[i];
    return host;
}

void OptionsForm::initRuleSet() {
    RuleSetLab[0]->SetCaption(txtGet(1241, 0));
    RuleSetLab[1]->SetCaption(txtGet(1241, 1));
    HelpButt.SetVisible(true);
    MainTab.AddTab("fictive", "");
    MainTab.SetVisible(false);
    setWindowTitle(uiToWidget(txtGet(1280, 0)));
    // Text that cannot be read as a rule set opens as an empty set.
    WorkRuleSet = frRuleSetFromText(data.RuleSetNowSS).value_or(RuleSet{});
    RuleSetFormCombo.Clear();
    RuleSetFormCombo.AddItem(txtGet(1242, 1));
    // The first entry carries form id 0 and stands for a set without a record type;
    // RuleSetFormComboClick relies on its being at position 0.
    RuleSetFormCombo.SetItemData(0, 0);
    glFillFormList(RuleSetFormCombo, WorkRuleSet.formId, true);
    if (WorkRuleSet.formId < 1) RuleSetFormCombo.SetListIndex(0);
    // Called directly to set the state of the menu's first entry, which it does even while
    // InitRunning holds off the rest.
    RuleSetFormComboClick();
    rgBuildRuleGrid(RulesGrid, WorkRuleSet);
    rgUpdatePasteButton(ruleHost());
    rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
    ApplyButt.SetEnabled(false);
    PendingRuleKind = 0;
}

// Moves the rule set to another record type. When ruleCount is above 1 the user is asked first:
// Yes drops the rules and takes the new type, while No and Cancel both keep the rules and select
// the old type again. With a ruleCount of 0 or 1 the type changes without a question.
void OptionsForm::RuleSetFormComboClick() {
    const int selected = RuleSetFormCombo.ListIndex();
    if (!InitRunning && selected >= 0) {
        const int32_t chosen = RuleSetFormCombo.ItemData(selected);
        const int32_t old = WorkRuleSet.formId;
        if (chosen != old) {
            bool keep = false;
            if (WorkRuleSet.ruleCount > 1) {
                const int answer = suMsgBox(txtGet(1242, 0), vbYesNoCancel + vbQuestion);
                if (answer == vbYes) {
                    WorkRuleSet.ruleCount = 0;
                    WorkRuleSet.rules.clear();
                } else {
                    keep = true;
                    // Selecting the old entry again may run this handler a second time. It then
                    // finds the old id, or no selection at all, so it does not ask again.
                    int match = -1;
                    for (int i = 0; i < RuleSetFormCombo.ListCount(); ++i)
                        if (RuleSetFormCombo.ItemData(i) == old) match = i;
                    // A form no longer listed: nothing is selected, and the
                    // set keeps its record type and conditions.
                    RuleSetFormCombo.SetListIndex(match);
                }
            }
            if (!keep) WorkRuleSet.formId = chosen;
            rgBuildRuleGrid(RulesGrid, WorkRuleSet);
            rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
        }
    }
    // A condition on a field needs a record type.
    const auto entries = ruleMenu.Menu().actions();
    // Position 0 is the entry without a record type and -1 is no selection, so the first menu
    // entry is enabled from position 1 on.
    if (!entries.isEmpty()) entries[0]->setEnabled(RuleSetFormCombo.ListIndex() > 0);
}

void OptionsForm::RuleMenuChosen(int16_t kind) {
    // The add runs once the menu has closed: one tick of a single-shot timer.
    PendingRuleKind = kind;
    // Menu keys 1, 2 and 3 give "", "var" and "formula". The array is static because the timer's
    // handler reads it after this method has returned.
    static const char* kinds[] = {"", "var", "formula"};
    auto* timer = new TimerCtl(this);
    timer->SetInterval(1);
    connect(timer, &TimerCtl::Timer, this, [this, timer] {
        // Stopped before the insertion, so that the short interval cannot tick again while it
        // runs. The timer is deleted later, not at once, because this code runs inside its own
        // signal.
        timer->SetEnabled(false);
        timer->deleteLater();
        // The kind is taken and reset before use. If two choices are made before the first tick,
        // that tick inserts the later one and the second timer finds 0 and does nothing.
        const int16_t pending = PendingRuleKind;
        PendingRuleKind = 0;
        if (pending < 1 || pending > 3) return;
        rgInsertRule(RulesGrid, WorkRuleSet, kinds[pending - 1]);
        rgUpdateRuleButtons(ruleHost(), RulesGrid, WorkRuleSet);
    });
}

// Until this runs, data holds the old text and the edits live only in WorkRuleSet.
void OptionsForm::applyRuleSet() { data.RuleSetNowSS = frRuleSetToText(WorkRuleSet); }

// ---- Colour rules (page 18) -----------------------------------------------

void OptionsForm::buildColourRulesPage() {
    ColRuleLab1.Move(120, 120, 6600, 420);
    CRScroll.Move(6480, kFirstRowTop, 255, kRowPitch * kRowsShown);
    CRScroll.SetMin(0);
    CRScroll.SetMax(0);
    ColRuleAddButt.Move(120, kFirstRowTop + kRowPitch * kRowsShown + 60, 2200, 375);
    connect(&CRScroll, &ScrollBar::Change, this, [this] { SetColRulesScroll(); });
    connect(&ColRuleAddButt, &CommandButton::Click, this, [this] { ColRuleAddClick(); });
    // One row is made in advance; SetColRules adds further ones as the count requires.
    makeColourRow(0);
}

// Appends one row: caption, two colour boxes and a delete button. The index has to equal the
// current size of the four vectors, because the handlers capture it as the rule number. Rows are
// hidden, not removed, when the count drops, so the captured numbers stay right.
void OptionsForm::makeColourRow(size_t i) {
    const int k = static_cast<int>(i);
    auto label = std::make_unique<Label>(&ColRuleFrame);
    label->SetIndex(k);
    label->setCursor(Qt::PointingHandCursor);
    label->Move(120, 0, 4150, 420);
    connect(label.get(), &Label::Click, this, [this, k] { ColRuleRLabClick(k); });
    auto a = std::make_unique<PicBox>(&ColRuleFrame);
    a->SetIndex(k);
    a->Move(4350, 0, 600, 420);
    connect(a.get(), &PicBox::Click, this, [this, k] { ColRulePicClick(k, false); });
    auto b = std::make_unique<PicBox>(&ColRuleFrame);
    b->SetIndex(k);
    b->Move(5030, 0, 600, 420);
    connect(b.get(), &PicBox::Click, this, [this, k] { ColRulePicClick(k, true); });
    auto del = std::make_unique<CommandButton>(&ColRuleFrame);
    del->SetIndex(k);
    del->SetCaption("X");
    del->Move(5710, 0, 420, 420);
    connect(del.get(), &CommandButton::Click, this, [this, k] { ColRuleDelClick(k); });
    // A new row stays hidden at top 0 until SetColRulesScroll places it and decides whether it
    // shows.
    for (QWidget* w : std::initializer_list<QWidget*>{label.get(), a.get(), b.get(), del.get()}) w->hide();
    ColRuleRLab.push_back(std::move(label));
    ColRuleAPic.push_back(std::move(a));
    ColRuleBPic.push_back(std::move(b));
    ColRuleDelButt.push_back(std::move(del));
}

// With crID "12" this gives "cr_12_n" for the count and "cr_12_rule0" for the first rule; a
// negative index leaves the number out. The id keeps several lists apart in one parameter string.
std::string OptionsForm::colourKey(const char* what, int32_t i) const {
    std::string key = "cr_" + data.crID + "_" + what;
    if (i >= 0) key += std::to_string(i);
    return key;
}

void OptionsForm::initColourRules() {
    MainTab.AddTab("xxx34345", "dsf");
    SetColRules();
    setWindowTitle(uiToWidget(txtGet(3230, 2)));
}

// Brings the rows in line with the parameter string and is called after each change to it. Rows
// are created in rising order, as makeColourRow requires; keys count from 0 and captions from 1.
// Rows beyond the count are left to SetColRulesScroll, which hides them.
void OptionsForm::SetColRules() {
    const int32_t n = ParGetNum(data.crParSS, colourKey("n"));
    for (int32_t i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        if (at >= ColRuleRLab.size()) makeColourRow(at);
        ColRuleRLab[at]->SetCaption(std::to_string(i + 1) + ". " +
                                    tfParamValueText(161, ParGet(data.crParSS, colourKey("rule", i))));
        glDrawDropButton(*ColRuleAPic[at], ParGetNum(data.crParSS, colourKey("cola", i)), true);
        glDrawDropButton(*ColRuleBPic[at], ParGetNum(data.crParSS, colourKey("colb", i)), true);
    }
    SetColRulesScroll();
}

void OptionsForm::SetColRulesScroll() {
    const int32_t n = ParGetNum(data.crParSS, colourKey("n"));
    // With 8 rules the maximum is 3, and at that value rows 3 to 7 show, with tops from 600 to
    // 2600. With five rules or fewer it is 0 and the bar is hidden.
    CRScroll.SetMax(static_cast<int>(glClamp(n - 5, 0, 1000)));
    CRScroll.SetVisible(CRScroll.Max() != CRScroll.Min());
    const int v = CRScroll.Value();
    for (size_t at = 0; at < ColRuleRLab.size(); ++at) {
        const int i = static_cast<int>(at);
        const int top = kFirstRowTop + kRowPitch * (i - v);
        for (Control* c : std::initializer_list<Control*>{ColRuleRLab[at].get(), ColRuleAPic[at].get(),
                                                          ColRuleBPic[at].get(), ColRuleDelButt[at].get()})
            c->SetTop(top);
        const bool shown = i < n && v <= i && i < v + kRowsShown;
        ColRuleRLab[at]->SetVisible(shown);
        ColRuleAPic[at]->SetVisible(shown);
        ColRuleDelButt[at]->SetVisible(shown);
        // The second colour is only hidden here; ColRuleAddClick stores one for each new rule
        // regardless.
        ColRuleBPic[at]->SetVisible(shown && !data.CROnlyOneColor);
    }
    ColRuleAddButt.SetEnabled(n < kMaxColourRules);
}

void OptionsForm::ColRuleAddClick() {
    const int32_t n = ParGetNum(data.crParSS, colourKey("n"));
    if (n >= kMaxColourRules) return;
    Rule rule;
    rule.leftId = ccValLng(data.crID);
    const Rule edited = suEditRule(rule, data.CRFormI, 0);
    // A rule editor left without OK adds nothing; the parameter string has not been touched yet.
    if (!RuleEditOk) return;
    RuleSet set;
    // Form indexes count from 1 here; an index outside the table gives the set form id 0.
    const bool hasForm = data.CRFormI >= 1 && static_cast<size_t>(data.CRFormI) < FormsTable.size();
    set.formId = hasForm ? FormsTable[static_cast<size_t>(data.CRFormI)].id : 0;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    // Each colour rule is stored as a complete rule set: a comment rule, the edited condition and
    // a blank rule at the end, which ruleCount does not include.
    set.rules = {comment, edited, Rule{}};
    set.ruleCount = 2;
    // The new entry goes to index n, just past the last one, and the count is raised after its
    // three keys are written. With two rules present it fills rule2, cola2 and colb2, then sets n
    // to 3.
    ParSet(data.crParSS, colourKey("rule", n), frRuleSetToText(set));
    ParSet(data.crParSS, colourKey("cola", n), std::to_string(rgb(255, 255, 180)));
    // The first rule gets entry 1 of the palette; the sixteenth, added at n = 15, wraps round to
    // entry 0.
    ParSet(data.crParSS, colourKey("colb", n), std::to_string(kPalette[(n + 1) % 16]));
    ParSet(data.crParSS, colourKey("n"), std::to_string(n + 1));
    SetColRules();
}

void OptionsForm::ColRuleDelClick(int k) {
    const int32_t n = ParGetNum(data.crParSS, colourKey("n"));
    if (k < 0 || k >= n) return;
    // Closes the gap by moving the later rules down one place, in rising order so that each is
    // read before it is overwritten. Deleting index 1 of 4 copies 2 to 1 and 3 to 2. The keys of
    // the old last index remain beyond the new count, and the next rule added overwrites them.
    for (int32_t i = k; i <= n - 2; ++i)
        for (const char* what : {"rule", "cola", "colb"})
            ParSet(data.crParSS, colourKey(what, i), ParGet(data.crParSS, colourKey(what, i + 1)));
    ParSet(data.crParSS, colourKey("n"), std::to_string(n - 1));
    SetColRules();
}

void OptionsForm::ColRuleRLabClick(int k) {
    // A stored rule that cannot be read opens as an empty set. The editor changes the set in
    // place, and the set is written back as the editor leaves it.
    RuleSet set = frRuleSetFromText(ParGet(data.crParSS, colourKey("rule", k))).value_or(RuleSet{});
    suEditRuleSet(set);
    ParSet(data.crParSS, colourKey("rule", k), frRuleSetToText(set));
    SetColRules();
}

void OptionsForm::ColRulePicClick(int k, bool second) {
    const std::string key = colourKey(second ? "colb" : "cola", k);
    // The picker starts from the stored colour, and the value it returns is stored under the same
    // key.
    const int32_t colour = suPickColor(ParGetNum(data.crParSS, key));
    ParSet(data.crParSS, key, std::to_string(colour));
    SetColRules();
}
