// The timers dialog.
#include "scriptwin/timerform.h"

#include <QShowEvent>
#include <QToolButton>

#include <memory>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/help.h"
#include "dialogs/menuicons.h"
#include "dialogs/timersfind.h"
#include "persist/access.h"
#include "records/modeltables.h"
#include "scriptwin/scriptform.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/separator.h"
#include "ui/uitext.h"
#include "ui/storedbox.h"

namespace {

// SecsChanged raises a shorter interval to this floor in the stored option only, and the text box
// keeps what was typed.
constexpr int kTfMinSeconds = 5;
// One digit per weekday, Monday first. WeekClicked starts from it when the stored text is too
// short to index.
constexpr const char* kTfNoWeekdays = "0000000";

TimerFormHooks tfDefaultHooks() {
    TimerFormHooks h;
    h.editActionScript = [](const std::string& action, const std::string& vars) {
        return swEditActionScript(action, vars);
    };
    return h;
}

// Built on first call, so the hooks can be used from other static initialisation whatever its
// order.
TimerFormHooks& tfHooksStore() {
    static TimerFormHooks hooks = tfDefaultHooks();
    return hooks;
}

// Empty until swTimerForm fills it. Everything that reaches the dialog goes through this holder,
// which owns it.
std::unique_ptr<TimerForm>& tfInstance() {
    static std::unique_ptr<TimerForm> form;
    return form;
}

// Kept outside the form so that swTimerFormShown can answer without creating the dialog.
bool tfShownFlag = false;

// Width of each tool bar button, twips: room for its picture and caption.
constexpr int kToolButtonW = 1650;

// Timer 12 gets the key "timr12", and nodeClicked cuts the four letters off again. The key holds
// the id and not the position, because positions shift when a timer is deleted.
std::string tfNodeKey(int32_t id) { return "timr" + std::to_string(id); }

}  // namespace

// Returns the live set, so assigning to its member replaces the hook for the next call.
TimerFormHooks& timerFormHooks() { return tfHooksStore(); }
void timerFormHooksReset() { tfHooksStore() = tfDefaultHooks(); }

// Builds, captions and connects the controls but loads no timer. TimerIndexNow is still -1 here,
// so shown() gives null and a handler that ran now would store nothing. Init must run before the
// dialog has anything to edit.
TimerForm::TimerForm() {
    setObjectName(QStringLiteral("TimerForm"));
    setWindowTitle(uiToWidget(txtGet(2170, 0)));
    // Laid out for this size: the window keeps it.
    setFixedSize(uiTwipsToPx(9000), uiTwipsToPx(6800));

    // The tool bar lies on its strip. Its buttons carry their captions
    // beside their pictures: the database's icon table may have no picture
    // for them, and a bare button would be a blank square.
    BorderPic.Move(0, 0, 9000, 480);
    BorderPic.lower();
    tButt.Move(120, 60, 2 * kToolButtonW, 360);
    tButt.SetButtonSize(kToolButtonW, 360);
    tButt.SetImageList(uiMenuImages());
    tButt.AddButton("0", "add", txtGet(2172, 0));
    tButt.AddButton("1", "delete", txtGet(2172, 1));
    for (const char* key : {"0", "1"}) {
        QToolButton* b = tButt.ButtonWidget(key);
        b->setText(uiToWidget(tButt.ToolTip(key)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    tList.Move(120, 600, 3000, 5400);
    tList.SetImageList(uiMenuImages());
    tNoLab.Move(3360, 1200, 5400, 600);
    tNoLab.SetCaption(txtGet(2182, 0));
    // Tall enough for its last row, the groups' names, and the line below.
    tPic.Move(3240, 540, 5640, 5500);

    // The settings panel, top to bottom.
    for (int i = 0; i < 5; ++i) tSepPic[static_cast<size_t>(i)] = new PicBox(&tPic);
    for (int i = 0; i < 6; ++i) tLab[static_cast<size_t>(i)] = new Label(&tPic);
    tSepPic[0]->Move(0, 0, 5600, 300);
    tLab[0]->Move(120, 400, 1000, 300);
    tLab[0]->SetCaption(txtGet(2174, 0));
    tNameText.Move(1200, 360, 4300, 330);
    tLab[1]->Move(120, 800, 1000, 300);
    tLab[1]->SetCaption(txtGet(2174, 3) + ":");
    ActButt.Move(1200, 760, 2400, 360);
    ActButt.SetCaption(txtGet(2178, 3));
    tSepPic[1]->Move(0, 1200, 5600, 300);
    for (int i = 0; i < 5; ++i) {
        // The panel owns the buttons, and the array only points at them. Radio buttons with the
        // same parent exclude each other, so checking one clears the others.
        auto* option = new QRadioButton(&tPic);
        option->setText(uiToWidget(txtGet(2176, static_cast<int16_t>(i))));
        // The weekly option is narrower: its weekday boxes follow it.
        option->setGeometry(uiTwipsToPx(120), uiTwipsToPx(1560 + 330 * i), uiTwipsToPx(i == 2 ? 1680 : 2700),
                            uiTwipsToPx(300));
        tPeriod[static_cast<size_t>(i)] = option;
        // A switch toggles two buttons, the one going off and the one going on. Testing on lets
        // only the newly chosen period through.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !loading_) PeriodClicked(i);
        });
    }
    // 1890 is 1560 + 330, the row of option 1. The weekday boxes at 2220 and the day list at 2550
    // likewise stand on the rows of options 2 and 3, the periods for which PeriodClicked enables
    // them.
    tSecsText.Move(2880, 1890, 900, 300);
    // The weekday boxes, Monday first, each captioned with its initial.
    std::string weekdays = txtGet(2179, 0);
    // The loop below takes one character for each of seven boxes, and substr throws when it starts
    // past the end of a shorter text.
    if (weekdays.size() < 7) weekdays = "MTWTFSS";
    for (int i = 0; i < 7; ++i) {
        auto* box = new CheckBox(&tPic);
        box->Move(1860 + 540 * i, 2220, 540, 300);
        box->SetCaption(weekdays.substr(static_cast<size_t>(i), 1));
        tWeekCheck[static_cast<size_t>(i)] = box;
        connect(box, &CheckBox::Click, this, [this, i] {
            if (!loading_) WeekClicked(i);
        });
    }
    tDayCombo.Move(2880, 2550, 900, 300);
    // The days are added in order from 1, so day d stands at list index d - 1. ShowTimer relies on
    // this.
    for (int d = 1; d <= 31; ++d) tDayCombo.AddItem(std::to_string(d));
    // The time of the weekly and monthly runs, beside the month's day (the
    // weekday boxes fill the row above).
    tLab[5]->Move(3900, 2580, 700, 300);
    tLab[5]->SetCaption(txtGet(2174, 2));
    tTimeText.Move(4600, 2550, 900, 300);
    tSepPic[2]->Move(0, 3300, 5600, 300);
    DontCheckActiveCheck.Move(120, 3660, 5400, 300);
    DontCheckActiveCheck.SetCaption(txtGet(2177, 0));
    DontCheckActiveCheck.SetVisible(true);
    EnabledCheck.Move(120, 3990, 5400, 300);
    EnabledCheck.SetCaption(txtGet(2178, 0));
    tSepPic[3]->Move(0, 4350, 5600, 300);
    tGrCheck.Move(120, 4680, 2700, 300);
    tGrCheck.SetCaption(txtGet(2185, 0));
    tGrButt.Move(2880, 4650, 1400, 360);
    tGrButt.SetCaption(txtGet(2185, 1));
    tGrLab.Move(120, 5040, 5400, 300);
    tSepPic[4]->Move(0, 5400, 5600, 60);
    // Labels 2 to 4 are created with the others but get neither place nor caption, so they stay
    // hidden.
    tLab[2]->SetVisible(false);
    tLab[3]->SetVisible(false);
    tLab[4]->SetVisible(false);

    CancelButt.Move(7560, 6200, 1320, 375);
    CancelButt.SetCaption(txtGet(8, 0));
    HelpButt.Move(6120, 6200, 1320, 375);
    HelpButt.SetCaption(txtGet(5, 0));

    const int16_t sepTexts[] = {2172, 2174, 2174, 2174};
    const int16_t sepLines[] = {2, 1, 5, 4};
    suEnsureMenuIcon("arsel");  // the bars' icon, from the database's icons
    for (int i = 0; i < 4; ++i)
        SetSeparator(*tSepPic[static_cast<size_t>(i)], txtGet(sepTexts[i], sepLines[i]), false, false, false,
                     "arsel", -1);

    connect(&tButt, &Toolbar::ButtonClick, this, [this](const std::string& key) {
        if (key == "0") AddTimer();
        if (key == "1") DeleteTimer();
    });
    connect(&tList, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { nodeClicked(node); });
    connect(&tNameText, &TextBox::Change, this, [this] { if (!loading_) NameChanged(); });
    connect(&EnabledCheck, &CheckBox::Click, this, [this] { if (!loading_) EnabledClicked(); });
    connect(&DontCheckActiveCheck, &CheckBox::Click, this, [this] { if (!loading_) DontCheckActiveClicked(); });
    connect(&tSecsText, &TextBox::Change, this, [this] { if (!loading_) SecsChanged(); });
    connect(&tDayCombo, &ComboBox::Click, this, [this] { if (!loading_) DayClicked(); });
    connect(&tTimeText, &TextBox::Change, this, [this] { if (!loading_) TimeChanged(); });
    connect(&tGrCheck, &CheckBox::Click, this, [this] { if (!loading_) GroupCheckClicked(); });
    // The two buttons need no loading_ test, since ShowTimer sets no value on them.
    connect(&tGrButt, &CommandButton::Click, this, &TimerForm::GroupButtClicked);
    connect(&ActButt, &CommandButton::Click, this, &TimerForm::ActButtClicked);
    // Hiding is enough to close: hideEvent clears the shown flag, and swShowTimers destroys the
    // form afterwards.
    connect(&CancelButt, &CommandButton::Click, this, [this] { hide(); });
    connect(&HelpButt, &CommandButton::Click, this, [] { suShowHelp("timers.htm"); });
}

TimerForm::~TimerForm() = default;

void TimerForm::showEvent(QShowEvent* event) {
    tfShownFlag = true;
    QDialog::showEvent(event);
}

void TimerForm::hideEvent(QHideEvent* event) {
    tfShownFlag = false;
    QDialog::hideEvent(event);
}

// The timer being edited, or null when the index is outside the list. Both count and the size of
// items are checked because they are kept separately. The pointer goes into items, so it must be
// fetched again after anything that may add or remove timers.
TimerDef* TimerForm::shown() {
    if (TimerIndexNow < 0 || TimerIndexNow >= TimerList.count ||
        static_cast<size_t>(TimerIndexNow) >= TimerList.items.size())
        return nullptr;
    return &TimerList.items[static_cast<size_t>(TimerIndexNow)];
}

void TimerForm::Init() {
    TimerIndexNow = -1;
    SetTimersList(0);
}

// With no timers the panel gives way to the tNoLab text and the delete button is disabled. The
// nodes are rebuilt from scratch, so the selection has to be found again by id.
void TimerForm::SetTimersList(int32_t id) {
    const int16_t count = TimerList.count;
    tPic.SetVisible(count > 0);
    tNoLab.SetVisible(count <= 0);
    tButt.SetButtonEnabled("1", count > 0);
    tList.ClearNodes();
    for (int16_t i = 0; i < count && static_cast<size_t>(i) < TimerList.items.size(); ++i) {
        const TimerDef& t = TimerList.items[static_cast<size_t>(i)];
        tList.AddNode({}, TreeViewCtl::tvwLast, tfNodeKey(t.id), t.name, "timer", "timer");
        UpdateTimerNode(i);
    }
    TreeNode node = tList.Node(tfNodeKey(id));
    // No timer is looked for by an id of 0 or less; the first node, number 1, is taken instead.
    if (id <= 0 && count > 0) node = tList.NodeAt(1);
    tList.SetSelectedItem(node);
    // Called directly so that the panel is loaded without depending on a click signal from the
    // selection.
    nodeClicked(tList.SelectedItem());
}

// Turns the key back into a position: "timr12" gives 12, which suTimerIndex looks up. With an
// empty list or no node, TimerIndexNow keeps its value.
void TimerForm::nodeClicked(const TreeNode& node) {
    if (TimerList.count <= 0 || !node) return;
    const std::string key = node.Key();
    TimerIndexNow = suTimerIndex(static_cast<int32_t>(ccVal(key.size() > 4 ? key.substr(4) : std::string{})));
    ShowTimer();
}

void TimerForm::UpdateTimerNode(int16_t index) {
    if (index < 0 || static_cast<size_t>(index) >= TimerList.items.size()) return;
    const TimerDef& t = TimerList.items[static_cast<size_t>(index)];
    TreeNode node = tList.Node(tfNodeKey(t.id));
    if (node) node.SetText(t.name);
}

void TimerForm::showGroupNames(const std::string& groups) {
    const std::string names = neGroupNamesText(groups);
    tGrLab.SetCaption(names);
    tGrLab.SetVisible(!names.empty());
}

// Showing a timer also writes to it, because each handler stores what it reads. A per_sec of 3
// thus becomes 5 merely by being shown. loading_ covers only the setting of a control; the handler
// is then called once by hand.
void TimerForm::ShowTimer() {
    TimerDef* t = shown();
    if (!t) return;
    // Each control is set quietly, then its handler writes the value back.
    loading_ = true;
    DontCheckActiveCheck.SetValue(ParGetNum(t->options, "dont_check_active"));
    loading_ = false;
    DontCheckActiveClicked();

    loading_ = true;
    tNameText.SetText(t->name);
    loading_ = false;
    NameChanged();

    const int per = ParGetNum(t->options, "per");
    if (per >= 0 && per < 5) {
        loading_ = true;
        // A button that is already checked emits nothing, so PeriodClicked is called explicitly to
        // set which fields are enabled.
        tPeriod[static_cast<size_t>(per)]->setChecked(true);
        loading_ = false;
        PeriodClicked(per);
    }

    loading_ = true;
    tSecsText.SetText(ParGet(t->options, "per_sec"));
    loading_ = false;
    SecsChanged();

    loading_ = true;
    const std::string day = ParGet(t->options, "per_day");
    // ParFound tells about the latest ParGet, so it is read before any other option. Day "15"
    // selects index 14. A missing day selects nothing, and DayClicked is then skipped so that no
    // empty day is stored.
    tDayCombo.SetListIndex(ParFound ? static_cast<int>(ccVal(day)) - 1 : -1);
    loading_ = false;
    if (tDayCombo.ListIndex() >= 0) DayClicked();

    // The loop reads this copy because WeekClicked rewrites the option at each step. A stored
    // "101" is too short, so the first step makes it "1000000"; the third digit survives only in
    // the copy, and the result is "1010000".
    const std::string week = ParGet(t->options, "per_week");
    for (int i = 0; i < 7; ++i) {
        loading_ = true;
        const std::string ch = static_cast<size_t>(i) < week.size() ? week.substr(static_cast<size_t>(i), 1) : "";
        tWeekCheck[static_cast<size_t>(i)]->SetValue(static_cast<int>(ccVal(ch)) != 0 ? 1 : 0);
        loading_ = false;
        WeekClicked(i);
    }

    loading_ = true;
    tTimeText.SetText(ParGet(t->options, "per_time"));
    loading_ = false;
    TimeChanged();

    loading_ = true;
    EnabledCheck.SetValue(t->enabled != 0 ? 1 : 0);
    loading_ = false;
    EnabledClicked();

    showGroupNames(ParGet(t->options, "groups"));

    loading_ = true;
    tGrCheck.SetValue(ParGetNum(t->options, "only_for_groups") == 1 ? 1 : 0);
    loading_ = false;
    GroupCheckClicked();
}

void TimerForm::NameChanged() {
    TimerDef* t = shown();
    // A name with a letter the database lacks is not taken.
    if (!t || uiRefuseUnfitTyped(tNameText)) return;
    t->name = tNameText.Text();
    UpdateTimerNode(TimerIndexNow);
}

void TimerForm::EnabledClicked() {
    TimerDef* t = shown();
    if (!t) return;
    // On is stored as -1, as AddTimer does, while the check box uses 1.
    t->enabled = EnabledCheck.Value() == 1 ? int16_t{-1} : int16_t{0};
    UpdateTimerNode(TimerIndexNow);
}

void TimerForm::DontCheckActiveClicked() {
    if (TimerDef* t = shown()) ParSet(t->options, "dont_check_active", std::to_string(DontCheckActiveCheck.Value()));
}

// Period 1 uses the seconds, 2 the weekdays and time, 3 the day and time, 0 and 4 none of them.
// Fields are only disabled, so their stored values remain when the period changes.
void TimerForm::PeriodClicked(int i) {
    tSecsText.SetEnabled(i == 1);
    for (CheckBox* box : tWeekCheck) box->SetEnabled(i == 2);
    tDayCombo.SetEnabled(i == 3);
    tTimeText.SetEnabled(i == 2 || i == 3);
    tLab[5]->SetEnabled(i == 2 || i == 3);
    if (TimerDef* t = shown()) ParSet(t->options, "per", std::to_string(i));
}

void TimerForm::SecsChanged() {
    TimerDef* t = shown();
    if (!t) return;
    double n = ccVal(tSecsText.Text());
    if (n < kTfMinSeconds) n = kTfMinSeconds;
    ParSet(t->options, "per_sec", vbCStr(n));
}

// Replaces one digit and keeps the other six: "1000000" with box 2 checked becomes "1010000".
void TimerForm::WeekClicked(int i) {
    TimerDef* t = shown();
    if (!t || i < 0 || i > 6) return;
    std::string week = ParGet(t->options, "per_week");
    if (week.size() < 7) week = kTfNoWeekdays;
    week[static_cast<size_t>(i)] = tWeekCheck[static_cast<size_t>(i)]->Value() != 0 ? '1' : '0';
    ParSet(t->options, "per_week", week);
}

// Stores the day number shown in the list, not its index.
void TimerForm::DayClicked() {
    if (TimerDef* t = shown()) ParSet(t->options, "per_day", tDayCombo.Text());
}

void TimerForm::TimeChanged() {
    if (TimerDef* t = shown()) ParSet(t->options, "per_time", tTimeText.Text());
}

void TimerForm::GroupCheckClicked() {
    const int value = tGrCheck.Value();
    if (TimerDef* t = shown()) ParSet(t->options, "only_for_groups", std::to_string(value));
    tGrButt.SetEnabled(value == 1);
}

void TimerForm::GroupButtClicked() {
    TimerDef* t = shown();
    if (!t) return;
    ParSet(t->options, "groups", suPickGroups(ParGet(t->options, "groups")));
    showGroupNames(ParGet(t->options, "groups"));
}

void TimerForm::ActButtClicked() {
    TimerDef* t = shown();
    if (!t) return;
    const std::string action = timerFormHooks().editActionScript(t->action, "");
    // The script editor ran in between, so the timer is looked up again instead of trusting the
    // earlier pointer.
    if ((t = shown()) == nullptr) return;
    t->action = action;
    ShowTimer();
}

// The timer is created only after both the name and the script are given, so giving up at either
// step leaves the list untouched. With three timers the suggested name is "Timer 4".
void TimerForm::AddTimer() {
    const std::string name = suInputBox(txtGet(2180, 0), "Timer " + std::to_string(TimerList.count + 1));
    if (name.empty() || LastDialogCancel == "1") return;
    const std::string action = timerFormHooks().editActionScript("", "");
    if (action.empty()) return;
    const int32_t id = frNewTimer();
    if (id <= 0) return;  // a full table, reported by frNewTimer
    const int32_t index = frTimerIndex(id);
    if (index < 0) return;
    // The reference is taken after frNewTimer, since adding an entry may move the others.
    TimerDef& t = TimerList.items[static_cast<size_t>(index)];
    t.action = action;
    t.enabled = -1;
    t.name = name;
    SetTimersList(id);
}

void TimerForm::DeleteTimer() {
    TimerDef* t = shown();
    if (!t) return;
    // No and Cancel both keep the timer.
    if (suMsgBox(glMsgArg(txtGet(2180, 1), t->name), vbYesNoCancel + vbQuestion) != vbYes) return;
    TimerList.items.erase(TimerList.items.begin() + TimerIndexNow);
    // count is separate from items and must fall with it, or the list and the panel would go by
    // the old number.
    --TimerList.count;
    // If the last timer was deleted, nodeClicked returns early and the index stays -1, so shown()
    // gives null.
    TimerIndexNow = -1;
    SetTimersList(0);
}

// The reference holds until swUnloadTimerForm; a later call makes a new form.
TimerForm& swTimerForm() {
    auto& form = tfInstance();
    if (!form) form = std::make_unique<TimerForm>();
    return *form;
}

void swUnloadTimerForm() {
    tfInstance().reset();
    // Cleared here as well, because TimerForm::hideEvent is no longer reached once the base
    // classes are being destroyed.
    tfShownFlag = false;
}

bool swTimerFormShown() { return tfShownFlag; }

void swShowTimers() {
    TimerForm& form = swTimerForm();
    // The list is filled before the dialog appears. After the unload below, form refers to a
    // destroyed object.
    form.Init();
    uiShowModal(form);
    swUnloadTimerForm();
}
