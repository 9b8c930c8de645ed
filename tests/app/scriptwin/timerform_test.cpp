// The timers dialog offscreen: the empty table, adding (the proposed name,
// cancelling at either step, a full table), the seconds and weekday rules,
// which controls each period enables, deleting, renaming, and no timer
// firing while the dialog is shown.
#include <QTest>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <limits>

#include "core/partext.h"
#include "core/textable.h"
#include "persist/model.h"
#include "records/modeltables.h"
#include "dialogs/targets.h"
#include "scriptwin/swinstall.h"
#include "scriptwin/timerform.h"
#include "scriptwin_fixture.h"
#include "placement.h"

namespace kzmtest {
namespace {

class TimerFormTest : public ScriptWinTest {
protected:
    void SetUp() override {
        ScriptWinTest::SetUp();
        timerFormHooks().editActionScript = [this](const std::string& action, const std::string& vars) {
            edits.push_back({action, vars});
            return nextAction;
        };
    }
    // Two timers, ids 4 and 9; the first with an empty weekday text.
    void twoTimers() {
        TimerList.items = {TimerDef{4, "First", -1, "", "a1", ""}, TimerDef{9, "Second", 0, "", "a2", ""}};
        ParSet(TimerList.items[0].options, "per", "2");
        ParSet(TimerList.items[0].options, "per_sec", "10");
        ParSet(TimerList.items[1].options, "per", "1");
        ParSet(TimerList.items[1].options, "per_week", "1111100");
        ParSet(TimerList.items[1].options, "per_day", "15");
        TimerList.count = 2;
        TimerList.nextId = 9;
    }
    std::string opt(int index, const char* key) { return ParGet(TimerList.items.at(index).options, key); }

    std::vector<std::pair<std::string, std::string>> edits;
    std::string nextAction = "ACTION";
};

TEST_F(TimerFormTest, EmptyTableThenTheFirstTimer) {
    TimerForm& form = swTimerForm();
    form.Init();
    EXPECT_TRUE(form.tPic.isHidden());
    EXPECT_FALSE(form.tNoLab.isHidden());
    EXPECT_FALSE(form.tButt.ButtonEnabled("1"));
    EXPECT_EQ(form.TimerIndexNow, -1);

    inputs_->answer("Morning");
    form.tButt.Press("0");
    ASSERT_EQ(inputs_->asked().size(), 1u);
    EXPECT_EQ(inputs_->asked()[0].prompt, txtGet(2180, 0));
    EXPECT_EQ(inputs_->asked()[0].defaultText, "Timer 1");
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0], (std::pair<std::string, std::string>{"", ""}));  // an empty action
    ASSERT_EQ(TimerList.count, 1);
    const TimerDef& t = TimerList.items[0];
    EXPECT_EQ(t.id, 2);  // NextID 1 + 1
    EXPECT_EQ(t.name, "Morning");
    EXPECT_EQ(t.enabled, -1);
    EXPECT_EQ(t.action, "ACTION");
    EXPECT_EQ(opt(0, "per"), "1");
    EXPECT_EQ(opt(0, "per_week"), "1111100");
    EXPECT_FALSE(form.tPic.isHidden());
    EXPECT_TRUE(form.tButt.ButtonEnabled("1"));
    EXPECT_EQ(form.tList.SelectedItem().Key(), "timr2");
    EXPECT_EQ(form.tNameText.Text(), "Morning");
    EXPECT_EQ(form.EnabledCheck.Value(), 1);
}

// Shown with no timer, the window offers its add button on the tool bar's
// strip, captioned, and a click on it starts a timer; nothing overlaps and
// nothing shown is blank, before and after.
TEST_F(TimerFormTest, TheEmptyWindowShowsItsCaptionedButtons) {
    TimerForm& form = swTimerForm();
    form.Init();
    form.show();
    for (const char* key : {"0", "1"}) {
        QToolButton* b = form.tButt.ButtonWidget(key);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible()) << key;
        EXPECT_EQ(b->text().toStdString(), txtGet(2172, key[0] == '0' ? 0 : 1)) << key;
        // The whole caption fits the button.
        EXPECT_GE(b->width(), b->sizeHint().width()) << key;
    }
    EXPECT_EQ(placementFaults(form), std::vector<std::string>{});
    EXPECT_EQ(captionFaults(form), std::vector<std::string>{});
    inputs_->answer("Evening");
    QTest::mouseClick(form.tButt.ButtonWidget("0"), Qt::LeftButton);
    ASSERT_EQ(TimerList.count, 1);
    EXPECT_EQ(TimerList.items[0].name, "Evening");
    // The settings of the new timer: the weekday boxes captioned whole, the
    // time beside the month's day, nothing over anything.
    for (CheckBox* day : form.tWeekCheck) EXPECT_GE(day->width(), day->sizeHint().width());
    for (QRadioButton* period : form.tPeriod) EXPECT_GE(period->width(), period->sizeHint().width());
    // The settings panel holds all of its rows, down to the groups' names
    // (shown once groups are chosen) and the closing line.
    for (QWidget* w : form.tPic.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(form.tPic.rect().contains(w->geometry())) << w->metaObject()->className() << " at y "
                                                               << w->geometry().y();
    EXPECT_EQ(placementFaults(form), std::vector<std::string>{});
    EXPECT_EQ(captionFaults(form), std::vector<std::string>{});
    form.hide();
}

TEST_F(TimerFormTest, AddingStopsAtACancelOrAnEmptyAnswer) {
    twoTimers();
    TimerForm& form = swTimerForm();
    form.Init();
    inputs_->cancel();
    form.tButt.Press("0");
    inputs_->answer("");
    form.tButt.Press("0");
    EXPECT_TRUE(edits.empty());
    inputs_->answer("Evening");
    nextAction = "";  // the script editor was cancelled
    form.tButt.Press("0");
    EXPECT_EQ(edits.size(), 1u);
    EXPECT_EQ(inputs_->asked().at(2).defaultText, "Timer 3");
    EXPECT_EQ(TimerList.count, 2);
    EXPECT_EQ(TimerList.nextId, 9);
}

TEST_F(TimerFormTest, FullTableAddsNothing) {
    twoTimers();
    TimerList.nextId = std::numeric_limits<int32_t>::max();
    TimerForm& form = swTimerForm();
    form.Init();
    inputs_->answer("One more");
    form.tButt.Press("0");
    EXPECT_EQ(TimerList.count, 2);
    EXPECT_EQ(form.tList.NodeCount(), 2);
}

TEST_F(TimerFormTest, SecondsAndWeekdays) {
    twoTimers();
    TimerForm& form = swTimerForm();
    form.Init();  // shows the first timer
    EXPECT_EQ(form.tList.SelectedItem().Key(), "timr4");
    // Showing writes the shown values back: an empty weekday text becomes
    // seven zeros.
    EXPECT_EQ(opt(0, "per_week"), "0000000");
    for (CheckBox* box : form.tWeekCheck) EXPECT_EQ(box->Value(), 0);
    form.tWeekCheck[2]->SetValue(1);  // Wednesday
    EXPECT_EQ(opt(0, "per_week"), "0010000");
    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case& c : {Case{"3", "5"}, Case{"abc", "5"}, Case{"12.5", "12.5"}, Case{"5", "5"}, Case{"60", "60"}}) {
        SCOPED_TRACE(c.typed);
        form.tSecsText.SetText(c.typed);
        EXPECT_EQ(opt(0, "per_sec"), c.stored);
        EXPECT_EQ(form.tSecsText.Text(), c.typed);  // the box keeps what was typed
    }
    // The day list shows "per_day" and writes the chosen item.
    form.tList.SetSelectedItem(form.tList.Node("timr9"));
    form.tList.NodeClick(form.tList.Node("timr9"));
    EXPECT_EQ(form.TimerIndexNow, 1);
    EXPECT_EQ(form.tDayCombo.ListIndex(), 14);
    form.tDayCombo.SetListIndex(2);
    EXPECT_EQ(opt(1, "per_day"), "3");
    EXPECT_EQ(opt(1, "per_week"), "1111100");
}

TEST_F(TimerFormTest, EachPeriodEnablesOnlyItsControls) {
    twoTimers();
    TimerForm& form = swTimerForm();
    form.Init();
    struct Case {
        int period;
        bool secs, week, day, time;
    };
    for (const Case& c : {Case{0, false, false, false, false}, Case{1, true, false, false, false},
                          Case{2, false, true, false, true}, Case{3, false, false, true, true},
                          Case{4, false, false, false, false}}) {
        SCOPED_TRACE(c.period);
        form.tPeriod[static_cast<size_t>(c.period)]->click();
        EXPECT_EQ(opt(0, "per"), std::to_string(c.period));
        EXPECT_EQ(form.tSecsText.isEnabled(), c.secs);
        for (CheckBox* box : form.tWeekCheck) EXPECT_EQ(box->isEnabled(), c.week);
        EXPECT_EQ(form.tDayCombo.isEnabled(), c.day);
        EXPECT_EQ(form.tTimeText.isEnabled(), c.time);
    }
}

TEST_F(TimerFormTest, DeletingAsksAndKeepsTheIdCounter) {
    twoTimers();
    TimerForm& form = swTimerForm();
    form.Init();
    messages_->expect("First", vbNo);
    form.tButt.Press("1");
    EXPECT_EQ(TimerList.count, 2);
    messages_->expect("First", vbYes);
    form.tButt.Press("1");
    ASSERT_EQ(TimerList.count, 1);
    EXPECT_EQ(TimerList.items[0].id, 9);
    EXPECT_EQ(TimerList.nextId, 9);
    EXPECT_EQ(form.tList.SelectedItem().Key(), "timr9");
    EXPECT_EQ(messages_->messages()[0].text, "Delete the timer First?");
    EXPECT_EQ(messages_->messages()[0].buttons, vbYesNoCancel + vbQuestion);
    messages_->expect("Second", vbYes);
    form.tButt.Press("1");
    EXPECT_EQ(TimerList.count, 0);
    EXPECT_TRUE(form.tPic.isHidden());
    EXPECT_FALSE(form.tButt.ButtonEnabled("1"));
}

TEST_F(TimerFormTest, RenamingAndTheOtherControlsWriteAtOnce) {
    twoTimers();
    TimerForm& form = swTimerForm();
    form.Init();
    form.tNameText.SetText("");
    QTest::keyClicks(&form.tNameText, "Ab");
    EXPECT_EQ(form.tList.Node("timr4").Text(), "Ab");
    EXPECT_EQ(TimerList.items[0].name, "Ab");
    form.EnabledCheck.SetValue(0);
    EXPECT_EQ(TimerList.items[0].enabled, 0);
    form.DontCheckActiveCheck.SetValue(1);
    EXPECT_EQ(opt(0, "dont_check_active"), "1");
    form.tTimeText.SetText("07:30:00");
    EXPECT_EQ(opt(0, "per_time"), "07:30:00");
    EXPECT_FALSE(form.tGrButt.isEnabled());
    form.tGrCheck.SetValue(1);
    EXPECT_EQ(opt(0, "only_for_groups"), "1");
    EXPECT_TRUE(form.tGrButt.isEnabled());
    nextAction = "EDITED";
    form.ActButt.click();
    EXPECT_EQ(edits.back(), (std::pair<std::string, std::string>{"a1", ""}));
    EXPECT_EQ(TimerList.items[0].action, "EDITED");
}

TEST_F(TimerFormTest, NoTimerFiresWhileShown) {
    twoTimers();
    ScriptedModals modals;
    bool shownInside = false;
    modals.expect("TimerForm", [&](QWidget& w) {
        shownInside = swTimerFormShown();
        static_cast<TimerForm&>(w).CancelButt.click();
    });
    EXPECT_FALSE(swTimerFormShown());
    swInstallScriptForms();  // the timers target opens this dialog
    dialogTargets().showTimers();
    EXPECT_TRUE(shownInside);
    EXPECT_FALSE(swTimerFormShown());
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
