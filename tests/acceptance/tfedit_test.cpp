// Acceptance checks of the text-formula editor and the parameter value
// picker as a user reaches them: Add > Special folder > HTML page, where the
// editor's Field and Variable buttons write a field of a chosen form and a
// global variable into the page's text; Add > Special folder > Calendar,
// whose records come from a folder chosen in the picker; and Tools >
// Timers, where the action dialog of a new timer's script offers the
// variables (without the system ones) for its result and writes the bare
// name. See docs/acceptance.md.
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "actions/varnames.h"
#include "core/partext.h"
#include "designer/tfform.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "forms/selectroot.h"
#include "harness.h"
#include "props/optionsform.h"
#include "layout.h"
#include "responder.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/selectact.h"
#include "scriptwin/timerform.h"
#include "steps.h"
#include "ui/modal.h"

namespace {

using acc::click;
using acc::idle;

// The item at Add > Special folder > caption, when the user sees it there.
QAction* specialFolderItem(const QString& caption) {
    QAction* special = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder")});
    if (!special || !special->isVisible() || !special->isEnabled()) return nullptr;
    QAction* item = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), caption});
    return item && item->isVisible() && item->isEnabled() ? item : nullptr;
}
using acc::shot;

// The list window: the item whose text is text (or whose key is key),
// then OK.
std::function<void(QWidget&)> listChoose(std::string text, std::string key = {}, std::string shotName = {}) {
    return [=](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        for (int i = 0; i < list.lv1.Count(); ++i)
            if ((!text.empty() && list.lv1.Text(i) == text) || (!key.empty() && list.lv1.Key(i) == key))
                list.lv1.Select(i);
        idle();
        if (!shotName.empty()) shot(shotName);
        click(list.OkButt);
    };
}

// A popup menu: the visible item captioned caption, in it or one of its
// submenus, chosen; the visible submenus' captions go to subs.
std::function<void(QWidget&)> menuChoose(std::string caption, std::string shotName,
                                         std::vector<std::string>* subs = nullptr) {
    return [=](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        shot(shotName);
        QAction* found = nullptr;
        for (QAction* a : menu.actions()) {
            if (!a->isVisible()) continue;
            if (subs && a->menu()) subs->push_back(acc::plainCaption(a->text()).toStdString());
            if (!a->menu() && acc::plainCaption(a->text()).toStdString() == caption) {
                found = a;
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(a).center());
                idle();
                return;
            }
            if (a->menu())
                for (QAction* b : a->menu()->actions())
                    if (b->isVisible() && acc::plainCaption(b->text()).toStdString() == caption) found = b;
        }
        if (found) found->trigger();
        else ADD_FAILURE() << "the menu has no item " << caption;
        menu.hide();
    };
}

TEST(Accept, TfEditPageFolder) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(bbMakeGlobalVarName("greeting"));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* page = specialFolderItem(QStringLiteral("HTML page"));
    ASSERT_NE(page, nullptr) << "Add > Special folder shows no HTML page item";

    std::string typed;
    acc::PathResponder path({"TFForm"});
    path.expect("TFForm", [&](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        shot("tfedit-page-editor-empty");
        f.CodeText.setFocus();
        QTest::keyClicks(&f.CodeText, QStringLiteral("Dear "));
        click(f.InsFieldButt);   // no form yet: the form list, then the fields
        QTest::keyClicks(&f.CodeText, QStringLiteral(", from "));
        click(f.InsVarButt);
        idle();
        shot("tfedit-page-editor-filled");
        typed = f.CodeText.Text();
        click(f.OkButt);
    });
    path.expect("SelectFieldForm", listChoose("Clients", {}, "tfedit-page-form-list"));
    path.expect("mnuInsField", menuChoose("Contact person", "tfedit-page-field-menu"));
    path.expect("mnuInsVar", menuChoose("greeting", "tfedit-page-variable-menu"));
    page->trigger();
    idle();
    shot("tfedit-page-folder");
    EXPECT_EQ(path.problems(), "");

    EXPECT_EQ(typed, "Dear [Contact person], from [$greeting]");
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "1");
    EXPECT_EQ(ParGet(made.props, "html_text"), "Dear [Contact person], from [$greeting]");
    const std::vector<std::string> faults = acc::layoutFaults(m);
    EXPECT_TRUE(faults.empty()) << acc::describeFaults("main window", faults);
}

TEST(Accept, TfEditCalendarFolder) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* calendar = specialFolderItem(QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr) << "Add > Special folder shows no Calendar item";

    std::vector<std::string> kinds;
    int32_t chosen = 0;
    acc::PathResponder path({"TFForm"});
    path.expect("SelectFieldForm", [&](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        for (int i = 0; i < list.lv1.Count(); ++i) kinds.push_back(list.lv1.Text(i));
        listChoose({}, "ffff9", "tfedit-calendar-kinds")(w);
    });
    path.expect("SelectRootForm", [&](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with("Translators"))
                chooser.FolderClick(node);
        idle();
        shot("tfedit-calendar-folder-chooser");
        click(chooser.OkButt);
        chosen = std::atoi(chooser.RootList.Tag.c_str());
    });
    // The Translators records are of a form without a date field: the
    // calendar could show nothing, so the user is told once and no folder
    // is made (no settings, no warnings after them).
    std::string notice;
    const auto message = [&notice](const char* fragment) {
        return [&notice, fragment](QWidget& w) {
            auto* box = qobject_cast<QMessageBox*>(&w);
            if (!box || box->text().toStdString().find(fragment) == std::string::npos)
                notice += "\nunexpected message instead of \"" + std::string(fragment) + "\"";
            if (QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr) ok->click();
        };
    };
    path.expect("kzmMessageBox", message("has no date field"));
    const size_t foldersBefore = acc::folderNames().size();
    calendar->trigger();
    idle();
    shot("tfedit-calendar-folder");
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(notice, "");
    EXPECT_EQ(kinds.size(), 2u);
    ASSERT_GT(chosen, 0);
    EXPECT_EQ(acc::folderNames().size(), foldersBefore) << "a calendar was made";
    EXPECT_NE(ParGet(RootNow.props, "root_content_type"), "3");
}

TEST(Accept, TfEditResultVariable) {
    ASSERT_TRUE(bbMakeGlobalVarName("greeting"));
    QAction* timers = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Timers...")});
    ASSERT_NE(timers, nullptr) << "Tools has no Timers item";

    std::vector<std::string> subs;
    std::string written;
    bool resultRow = false;
    acc::PathResponder path({"TFForm"});
    path.expect("TimerForm", [](QWidget& w) {
        auto& form = static_cast<TimerForm&>(w);
        form.AddTimer();   // the tool bar's Add button
        click(form.CancelButt);
    });
    path.expect("InputForm", [](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        input.Text1.selectAll();
        QTest::keyClicks(&input.Text1, QStringLiteral("Morning"));
        click(input.OkButt);
    });
    path.expect("ScriptForm", [](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        shot("tfedit-result-script-editor");
        click(script.ActionButt);
        click(script.CancelButt);
    });
    path.expect("SelectFieldForm", listChoose({}, "show", "tfedit-result-actions"));
    path.expect("SelectActForm", [&](QWidget& w) {
        auto& dialog = static_cast<SelectActForm&>(w);
        resultRow = dialog.VarPic.isVisible();
        click(dialog.VarButt);
        idle();
        shot("tfedit-result-row-filled");
        written = dialog.VarText.Text();
        click(dialog.CancelButt);
    });
    path.expect("mnuInsVar", menuChoose("greeting", "tfedit-result-variable-menu", &subs));
    timers->trigger();
    idle();
    shot("tfedit-result-closed");
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(resultRow) << "the action dialog shows no result row";
    EXPECT_EQ(written, "greeting");
    EXPECT_EQ(std::count(subs.begin(), subs.end(), std::string("System")), 0);
    EXPECT_EQ(std::count(subs.begin(), subs.end(), std::string("Global")), 1);
}

// The action dialog's result row ("Store the result in the variable:") is
// a plain strip under its separator line: no border line runs down its left
// edge (nor any other), the strip's first pixel columns are the colour of
// its middle.
TEST(Accept, S22ActionDialogResultRowWithoutLoneLine) {
    QAction* timers = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Timers...")});
    ASSERT_NE(timers, nullptr) << "Tools has no Timers item";
    bool shown = false;
    int strayPixels = -1;
    acc::PathResponder path({"TFForm"});
    path.expect("TimerForm", [](QWidget& w) {
        auto& form = static_cast<TimerForm&>(w);
        form.AddTimer();
        click(form.CancelButt);
    });
    path.expect("InputForm", [](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        input.Text1.selectAll();
        QTest::keyClicks(&input.Text1, QStringLiteral("Morning"));
        click(input.OkButt);
    });
    path.expect("ScriptForm", [](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        click(script.ActionButt);
        click(script.CancelButt);
    });
    path.expect("SelectFieldForm", listChoose({}, "show", "s22-result-actions"));
    path.expect("SelectActForm", [&](QWidget& w) {
        auto& dialog = static_cast<SelectActForm&>(w);
        idle();
        shot("s22-result-row");
        shown = dialog.VarPic.isVisible();
        const QImage strip = dialog.VarPic.grab().toImage();
        // Below the separator line, above the bottom frame: the label's row.
        const int top = strip.height() / 2 - 4, bottom = strip.height() / 2 + 4;
        strayPixels = 0;
        for (int y = top; y <= bottom; ++y) {
            const QColor middle = strip.pixelColor(4, y);
            for (int x = 0; x < 2; ++x)
                if (strip.pixelColor(x, y) != middle) ++strayPixels;
        }
        click(dialog.CancelButt);
    });
    timers->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(shown) << "the action dialog shows no result row";
    EXPECT_EQ(strayPixels, 0) << "a line runs down the result row's left edge";
}

}  // namespace
