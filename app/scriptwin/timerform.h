// The timers dialog: adds, deletes and edits the database timers
// (TimerList) in place. Every change of a control is written into the shown
// timer at once; there is no confirm step (Close only). While the dialog is
// shown no timer may fire: the timer check asks swTimerFormShown().
#pragma once

#include <QDialog>
#include <QRadioButton>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "persist/model.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/toolbar.h"
#include "ui/treeview.h"

// What the dialog needs from the windows above it.
struct TimerFormHooks {
    // Edits an action line in the script editor with the given predefined
    // variable names; the edited line, or the given one when cancelled.
    // Default: the program-wide script editor (swEditActionScript).
    std::function<std::string(const std::string& action, const std::string& vars)> editActionScript;
};
TimerFormHooks& timerFormHooks();
void timerFormHooksReset();

class TimerForm : public QDialog {
    Q_OBJECT
public:
    TimerForm();
    ~TimerForm() override;

    // Shows the first timer of the list (TimerIndexNow -1 before).
    void Init();
    // Refills the list and selects the timer of id (the first one for 0 or
    // less), then shows it.
    void SetTimersList(int32_t id);
    // Shows the timer at TimerIndexNow; each control is set and then its
    // change handler runs, so the values shown are the values stored.
    void ShowTimer();
    // The tool bar commands: add a timer (name, then its script), delete
    // the shown timer (asks first).
    void AddTimer();
    void DeleteTimer();

    int16_t TimerIndexNow = -1;

    // Controls.
    TreeViewCtl tList{this};
    PicBox BorderPic{this};     // the tool bar's strip
    Toolbar tButt{&BorderPic};  // buttons "0" add, "1" delete, captioned
    PicBox tPic{this};
    Label tNoLab{this};
    TextBox tNameText{&tPic};
    std::array<Label*, 6> tLab{};
    CommandButton ActButt{&tPic};
    std::array<QRadioButton*, 5> tPeriod{};
    TextBox tSecsText{&tPic};
    std::array<CheckBox*, 7> tWeekCheck{};
    ComboBox tDayCombo{&tPic};
    TextBox tTimeText{&tPic};
    CheckBox tGrCheck{&tPic};
    CommandButton tGrButt{&tPic};
    Label tGrLab{&tPic};
    CheckBox DontCheckActiveCheck{&tPic};
    CheckBox EnabledCheck{&tPic};
    std::array<PicBox*, 5> tSepPic{};
    CommandButton CancelButt{this};
    CommandButton HelpButt{this};

    // Change handlers (run by the controls and by ShowTimer).
    void NameChanged();
    void EnabledClicked();
    void DontCheckActiveClicked();
    void PeriodClicked(int i);
    void SecsChanged();
    void WeekClicked(int i);
    void DayClicked();
    void TimeChanged();
    void GroupCheckClicked();
    void GroupButtClicked();
    void ActButtClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TimerDef* shown();
    void UpdateTimerNode(int16_t index);
    void nodeClicked(const TreeNode& node);
    // The chosen groups' names under the groups button; the line is hidden
    // while no group is chosen.
    void showGroupNames(const std::string& groups);

    bool loading_ = false;  // ShowTimer sets the controls: their signals wait
};

// The one dialog of the run, made on first use; swUnloadTimerForm destroys
// it (Close unloads it; tests).
TimerForm& swTimerForm();
void swUnloadTimerForm();
// True while the dialog is shown.
bool swTimerFormShown();
// Init, the dialog shown modally, then unloaded: the timers dialog target.
void swShowTimers();
