// Acceptance checks of the script windows and the timers as a user meets
// them in the demo database: the action chooser of a new timer's script
// lists the actions by name and keeps its Sort tick (also in the options
// file); the empty script's "Add action..." box and the OK/Cancel/Help strip
// are drawn whole; a timer that shows a message every 10 seconds shows one
// box at a time with its title whole, waits while a menu is open, so that
// Tools > Timers... is reached and the timer stopped there. Each check runs
// in its own run of the program (CTest entries acceptance.w5_scripts_*); see
// docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/inputdlg.h"
#include "dialogs/options.h"
#include "dialogs/selectfield.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "records/modeltables.h"
#include "responder.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/timerform.h"
#include "startup/options.h"
#include "steps.h"
#include "ui/msgbox.h"
#include "ui/picbox.h"

namespace {

using acc::click;
using acc::mainWindow;
using acc::idle;
using acc::settle;
using acc::shot;

// Tools > Timers..., Add, a name typed: the script editor of the new
// timer opens on an empty script and inScript runs there; the editor and
// the timers dialog are cancelled and closed afterwards.
void inNewTimerScript(acc::PathResponder& path, const std::function<void(ScriptForm&)>& inScript) {
    path.expect("TimerForm", [](QWidget& w) {
        auto& form = static_cast<TimerForm&>(w);
        form.AddTimer();  // the tool bar's Add button
        click(form.CancelButt);
    });
    path.expect("InputForm", [](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        input.Text1.selectAll();
        QTest::keyClicks(&input.Text1, QStringLiteral("Reminder"));
        click(input.OkButt);
    });
    path.expect("ScriptForm", [inScript](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        idle();
        inScript(script);
        click(script.CancelButt);
    });
}

// A click on a check box's tick square, where a user clicks it.
void clickTick(QAbstractButton& box) {
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect square = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    QTest::mouseClick(&box, Qt::LeftButton, {}, square.center());
    idle();
}

QAction* timersItem() {
    return acc::menuItem({QStringLiteral("Tools"), QString::fromStdString(txtGet(2170, 1))});
}

// The texts of the chooser's list in its order.
std::vector<QString> listTexts(SelectFieldForm& list) {
    std::vector<QString> texts;
    for (int i = 0; i < list.lv1.Count(); ++i) texts.push_back(QString::fromStdString(list.lv1.Text(i)));
    return texts;
}

bool sortedByName(const std::vector<QString>& texts) {
    return std::is_sorted(texts.begin(), texts.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

// The options as the options file holds them (written as the program
// writes them when it closes).
std::string storedOption(const std::string& key) {
    suSaveOptions();
    QFile file(suOptionsPath());
    if (!file.open(QIODevice::ReadOnly)) return "(no options file)";
    std::string text = file.readAll().toStdString();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return ParGet(txtDecode(text), key);
}

// What a picture box shows of its frame: the faults of its edges, where a
// clean frame is one unbroken line of one colour along each edge that
// stands out from the box's face, and no control of the box reaches into
// the frame.
std::vector<std::string> frameFaults(PicBox& box, const std::string& name) {
    std::vector<std::string> faults;
    const QImage image = box.grab().toImage();
    const QRect inside = box.contentsRect();
    if (box.frameWidth() > 0) {
        const QColor face = image.pixelColor(inside.left() + 2, inside.top() + 2);
        const auto contrast = [&face](const QColor& c) {
            return std::abs(c.red() - face.red()) + std::abs(c.green() - face.green()) +
                   std::abs(c.blue() - face.blue());
        };
        constexpr int kVisible = 60;
        const auto edge = [&](const char* which, QPoint from, QPoint step, int count) {
            const QColor first = image.pixelColor(from);
            if (contrast(first) < kVisible) {
                faults.push_back(name + ": the " + which + " edge does not show against the face");
                return;
            }
            for (int i = 1; i < count; ++i) {
                if (image.pixelColor(from + step * i) != first) {
                    faults.push_back(name + ": the " + which + " edge is broken at " + std::to_string(i));
                    return;
                }
            }
        };
        const int w = image.width();
        const int h = image.height();
        // Each edge's outer line without its two corner pixels.
        edge("top", {1, 0}, {1, 0}, w - 2);
        edge("bottom", {1, h - 1}, {1, 0}, w - 2);
        edge("left", {0, 1}, {0, 1}, h - 2);
        edge("right", {w - 1, 1}, {0, 1}, h - 2);
    }
    for (QObject* o : box.children()) {
        auto* child = qobject_cast<QWidget*>(o);
        if (!child || !child->isVisible()) continue;
        if (!inside.contains(child->geometry()))
            faults.push_back(name + ": " + child->objectName().toStdString() + " " +
                             child->metaObject()->className() + " reaches into the frame");
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// ---------------------------------------------------------------- checks

// The action chooser lists the actions by name, and the Sort tick the user
// leaves is the one the next choice opens with, also in the options file.
TEST(Accept, W5ScriptsActionListSortedAndKept) {
    QAction* timers = timersItem();
    ASSERT_NE(timers, nullptr) << "Tools has no Timers item";
    struct Look {
        int tick = -1;
        std::vector<QString> texts;
    };
    std::vector<Look> looks;
    // Each opening of the chooser: what it shows, then the tick clicked
    // (when click is set) and Cancel.
    const auto chooser = [&](bool toggle, const std::string& shotName) {
        return [&looks, toggle, shotName](QWidget& w) {
            auto& list = static_cast<SelectFieldForm&>(w);
            idle();
            shot(shotName);
            looks.push_back({list.SortCheck.Value(), listTexts(list)});
            if (toggle) {
                clickTick(list.SortCheck);
                looks.push_back({list.SortCheck.Value(), listTexts(list)});
            }
            click(list.CancelButt);
        };
    };
    acc::PathResponder path({"SelectFieldForm"});
    inNewTimerScript(path, [](ScriptForm& script) {
        click(script.ActionButt);  // first: sorted, the tick cleared
        click(script.ActionButt);  // second: as left, the tick set again
        click(script.ActionButt);  // third: sorted
    });
    path.expect("SelectFieldForm", chooser(true, "w5-scripts-actions-first"));
    path.expect("SelectFieldForm", chooser(true, "w5-scripts-actions-second"));
    path.expect("SelectFieldForm", chooser(false, "w5-scripts-actions-third"));
    timers->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(looks.size(), 5u) << "the chooser did not open three times";

    // 0: first opening; 1: after the click; 2: second opening; 3: after its
    // click; 4: third opening.
    EXPECT_GT(looks[0].texts.size(), 20u);
    EXPECT_EQ(looks[0].tick, 1) << "the chooser opens with Sort ticked";
    EXPECT_TRUE(sortedByName(looks[0].texts)) << "the chooser opens sorted by name";
    EXPECT_EQ(looks[1].tick, 0);
    EXPECT_FALSE(sortedByName(looks[1].texts)) << "the cleared tick gives the catalog's order";
    EXPECT_EQ(looks[2].tick, 0) << "the cleared tick is kept";
    EXPECT_EQ(looks[2].texts, looks[1].texts);
    EXPECT_EQ(looks[3].tick, 1);
    EXPECT_EQ(looks[3].texts, looks[0].texts);
    EXPECT_EQ(looks[4].tick, 1) << "the tick set again is kept";
    EXPECT_EQ(looks[4].texts, looks[0].texts);
    EXPECT_EQ(storedOption("actlist_sort"), "1") << "the options file keeps the tick";
}

// The new timer's empty script: the box offering "Add action..." and the
// strip of OK, Cancel and Help are drawn with whole frames, their controls
// inside.
TEST(Accept, W5ScriptsEmptyScriptFrames) {
    QAction* timers = timersItem();
    ASSERT_NE(timers, nullptr) << "Tools has no Timers item";
    bool emptyShown = false;
    std::vector<std::string> faults;
    const int16_t timersBefore = TimerList.count;
    acc::PathResponder path({"ScriptForm"});
    inNewTimerScript(path, [&](ScriptForm& script) {
        shot("w5-scripts-empty-script");
        emptyShown = script.EmptyScriptPic.isVisible();
        for (auto [box, name] : {std::pair<PicBox*, const char*>{&script.EmptyScriptPic, "the empty-script box"},
                                 {&script.StandartPanelPic, "the button strip"}}) {
            if (!box->isVisible()) {
                faults.push_back(std::string(name) + " is not shown");
                continue;
            }
            const std::vector<std::string> f = frameFaults(*box, name);
            faults.insert(faults.end(), f.begin(), f.end());
        }
    });
    timers->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(emptyShown) << "the empty script shows no Add action box";
    EXPECT_EQ(TimerList.count, timersBefore) << "the cancelled script editor made a timer";
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A timer that shows a message every 10 seconds: one box at a time with the
// program's title whole; with the Tools menu open it waits, so Timers... is
// chosen from it and the timer is stopped there.
TEST(Accept, W5ScriptsTimerMessageLeavesTheMenusReachable) {
    // Longer than the timer's interval and a tick of the timers' clock.
    constexpr int kHoldMs = 5000;
    QAction* timers = timersItem();
    ASSERT_NE(timers, nullptr) << "Tools has no Timers item";
    MainForm& m = mainWindow();
    // The timer as the timers dialog makes it, enabled, every 3 seconds (the
    // dialog's default is 10: the holds below need only outlast the interval
    // and a tick of the timers' clock).
    const int32_t id = frNewTimer();
    ASSERT_GT(id, 0);
    {
        TimerDef& t = TimerList.items[static_cast<size_t>(frTimerIndex(id))];
        t.name = "Reminder";
        t.enabled = -1;
        ParSet(t.options, "per_sec", "3");
        t.action = bbBuildActionLine("show", {"Time for a break", "", "ok : OK", ""});
    }
    const auto timer = [id]() -> TimerDef& { return TimerList.items[static_cast<size_t>(frTimerIndex(id))]; };
    m.activateWindow();

    // The boxes the timer brings up: the first is held open for 5 seconds
    // (longer than the timer's interval) and then answered OK; any other is
    // counted and answered at once.
    int boxes = 0;
    int boxesWhileOpen = 0;
    bool holding = false;
    int width = 0;
    int titleNeeds = 0;
    QString title;
    bool timersOpened = false;
    int enabledAfter = 1;
    struct Boxes final : acc::ScopedResponder {
        std::function<void(QWidget&)> act;
        void modalOpened(QWidget& w) override { act(w); }
    } responder;
    responder.act = [&](QWidget& w) {
        if (auto* box = qobject_cast<QMessageBox*>(&w)) {
            ++boxes;
            if (holding) {
                ++boxesWhileOpen;
                box->hide();
                return;
            }
            if (boxes == 1) {
                holding = true;
                idle();
                width = box->width();
                title = box->windowTitle();
                const QScreen* screen = box->screen();
                titleNeeds = uiMsgBoxTitleWidth(title, QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")),
                                                screen ? screen->availableGeometry().width() : 0);
                shot("w5-scripts-timer-box");
                settle(kHoldMs);
                holding = false;
            }
            for (QAbstractButton* b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::AcceptRole) b->click();
            if (box->isVisible()) box->hide();
            return;
        }
        if (auto* form = qobject_cast<TimerForm*>(&w)) {
            timersOpened = true;
            idle();
            shot("w5-scripts-timer-dialog");
            // The user stops the timer: its node, then Enabled cleared.
            form->SetTimersList(id);
            if (form->EnabledCheck.Value() == 1) clickTick(form->EnabledCheck);
            enabledAfter = timer().enabled;
            click(form->CancelButt);
            return;
        }
        w.hide();
    };

    // The first tick fires the new timer.
    ASSERT_TRUE(ACC_EVENTUALLY(boxes != 0)) << "the timer showed no message";
    ASSERT_EQ(boxes, 1) << "the timer showed no message";
    EXPECT_EQ(boxesWhileOpen, 0) << "the timer fired again while its box was open";
    EXPECT_EQ(title, QStringLiteral("KZM VN"));
    EXPECT_GE(width, titleNeeds) << "the box is too narrow for its title";

    // Due again at once (its interval passed while the box was open): the
    // next tick may show it; then the user opens Tools with the mouse and
    // takes 5 seconds over it, longer than the interval.
    settle(1200);  // on purpose: the next tick of the timer falls in it
    const int before = boxes;
    QMenuBar* bar = m.menuBar();
    QAction* tools = nullptr;
    for (QAction* a : bar->actions())
        if (acc::plainCaption(a->text()) == QStringLiteral("Tools")) tools = a;
    ASSERT_NE(tools, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(tools).center());
    idle();
    QMenu* menu = tools->menu();
    ASSERT_TRUE(menu && menu->isVisible()) << "the Tools menu did not open";
    shot("w5-scripts-timer-tools-menu");
    settle(kHoldMs);
    EXPECT_EQ(boxes, before) << "the timer's box came up over the open menu";
    ASSERT_TRUE(menu->isVisible()) << "the Tools menu was closed under the user";
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(timers).center());
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(timersOpened)) << "Timers... did not open the timers dialog";
    EXPECT_EQ(enabledAfter, 0) << "the timer was not stopped in the timers dialog";

    // Stopped: no more boxes.
    const int stopped = boxes;
    settle(kHoldMs);
    EXPECT_EQ(boxes, stopped) << "the stopped timer fired";
    shot("w5-scripts-timer-stopped");
}

}  // namespace
