// The text-formula editor and the parameter value picker as a user reaches
// them in the real main window on a copy of the demo database: Add >
// Special folder > HTML page writes a field and a global variable into the
// page's text; Add > Special folder > Calendar takes its records from a
// folder chosen in the picker; and in the action dialog of a timer's
// script, the result row's "..." offers the variables without the system
// ones and writes the bare name.
#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include "actions/varnames.h"
#include "core/partext.h"
#include "core/services.h"
#include "demowin_fixture.h"
#include "designer/tfform.h"
#include "dialogs/selectfield.h"
#include "fake_services.h"
#include "forms/selectroot.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/selectact.h"
#include "scriptwin/timerform.h"
#include "ui/treeview.h"
#include "mainwin/htmlcmds.h"
#include "ui/menukeys.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// Chooses the list item whose text is text.
std::function<void(QWidget&)> chooseText(std::string text) {
    return [text](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        for (int i = 0; i < list.lv1.Count(); ++i)
            if (list.lv1.Text(i) == text) list.lv1.Select(i);
        list.OkButt.Press();
    };
}

std::function<void(QWidget&)> chooseKey(std::string key) {
    return [key](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        list.lv1.Select(list.lv1.IndexOfKey(key));
        list.OkButt.Press();
    };
}

// A popup menu: the visible item captioned caption, in it or a submenu,
// triggered; the captions of its visible submenus go to subs.
std::function<void(QWidget&)> chooseInMenu(std::string caption, std::vector<std::string>* subs = nullptr) {
    return [caption, subs](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        QAction* found = nullptr;
        for (QAction* a : menu.actions()) {
            if (!a->isVisible()) continue;
            if (subs && a->menu()) subs->push_back(uiTextWithoutGivenKey(*a).toStdString());
            const QList<QAction*> inner = a->menu() ? a->menu()->actions() : QList<QAction*>{a};
            for (QAction* b : inner)
                if (b->isVisible() && uiTextWithoutGivenKey(*b).toStdString() == caption) found = b;
        }
        EXPECT_NE(found, nullptr) << caption;
        if (found) found->trigger();
        menu.hide();
    };
}

class TfDemoTest : public DemoWindowTest {
protected:
    void TearDown() override {
        tfUnloadSharedForm();
        DemoWindowTest::TearDown();
    }
    ScriptedModals modals;
    FakeMessageBox box;
};

TEST_F(TfDemoTest, HtmlPageFolderGetsAFieldAndAVariable) {
    copyDemo(QStringLiteral("tfpage.zqd"));
    MainForm& m = start();
    ASSERT_TRUE(bbMakeGlobalVarName("greeting"));
    ASSERT_TRUE(openFolder("Clients"));
    const int32_t parent = RootNow.parentId;

    std::string shownText;
    modals.expect("TFForm", [&](QWidget& w) {
        auto& f = static_cast<TFForm&>(w);
        f.CodeText.SetText("Hello ");
        f.CodeText.moveCursor(QTextCursor::End);
        f.InsFieldButt.Press();   // no form yet: the form list, then its fields
        f.InsVarButt.Press();
        shownText = f.CodeText.Text();
        f.OkButt.Press();
    });
    modals.expect("SelectFieldForm", chooseText("Clients"));
    modals.expect("mnuInsField", chooseInMenu("Contact person"));
    modals.expect("mnuInsVar", chooseInMenu("greeting"));
    m.mnuSpecFolder.Item(0).trigger();
    modals.verifyAllConsumed();

    EXPECT_EQ(shownText, "Hello [Contact person][$greeting]");
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(made.parentId, parent);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "1");
    EXPECT_EQ(ParGet(made.props, "html_text"), "Hello [Contact person][$greeting]");
}

TEST_F(TfDemoTest, CalendarFolderTakesTheChosenFolder) {
    copyDemo(QStringLiteral("tfcal.zqd"));
    MainForm& m = start();
    ASSERT_TRUE(openFolder("Clients"));
    // The open orders: their form has a date field (Deadline).
    const int32_t openFolderId = mwPageFolderId("Orders\\Open");
    ASSERT_GT(openFolderId, 0);
    const std::string openId = std::to_string(openFolderId);

    std::vector<std::string> kinds;
    modals.expect("SelectFieldForm", [&](QWidget& w) {
        auto& list = static_cast<SelectFieldForm&>(w);
        for (int i = 0; i < list.lv1.Count(); ++i) kinds.push_back(list.lv1.Key(i));
        chooseKey("ffff9")(w);
    });
    modals.expect("SelectRootForm", [](QWidget& w) {
        auto& chooser = static_cast<SelectRootForm&>(w);
        for (int i = 1; i <= chooser.RootList.NodeCount(); ++i)
            if (TreeNode node = chooser.RootList.NodeAt(i); node.Text().starts_with("Open"))
                chooser.FolderClick(node);
        chooser.Ok();
    });
    m.mnuSpecFolder.Item(2).trigger();
    modals.verifyAllConsumed();

    EXPECT_EQ(kinds, (std::vector<std::string>{"ffff9", "ffff10"}));
    FolderRec made;
    neLoadFolder(RootNow.id, made, false, false);
    EXPECT_EQ(ParGet(made.props, "root_content_type"), "3");
    EXPECT_EQ(ParGet(made.props, "xcal_recs"), "9 F " + openId);
}

TEST_F(TfDemoTest, ResultRowOffersVariablesWithoutSystemOnes) {
    copyDemo(QStringLiteral("tfvar.zqd"));
    MainForm& m = start();
    ASSERT_TRUE(bbMakeGlobalVarName("greeting"));
    FakeInputBox in;
    in.answer("Morning");   // the new timer's name

    std::vector<std::string> subs;
    std::string varText;
    bool resultRowShown = false;
    modals.expect("TimerForm", [](QWidget& w) {
        auto& timers = static_cast<TimerForm&>(w);
        timers.AddTimer();
        timers.CancelButt.Press();
    });
    modals.expect("ScriptForm", [](QWidget& w) {
        auto& script = static_cast<ScriptForm&>(w);
        script.ActionButt.Press();   // Add an action
        script.CancelButt.Press();
    });
    modals.expect("SelectFieldForm", chooseKey("show"));
    modals.expect("SelectActForm", [&](QWidget& w) {
        auto& dialog = static_cast<SelectActForm&>(w);
        resultRowShown = dialog.VarPic.isVisible();
        dialog.VarText.SetText("old");
        dialog.VarButt.Press();
        varText = dialog.VarText.Text();
        dialog.CancelButt.Press();
    });
    modals.expect("mnuInsVar", chooseInMenu("greeting", &subs));
    box.answerAllWithDefault();
    m.mnuDesigner.Item(7).trigger();
    modals.verifyAllConsumed();

    EXPECT_TRUE(resultRowShown);
    EXPECT_EQ(varText, "greeting");
    EXPECT_EQ(std::count(subs.begin(), subs.end(), std::string("System")), 0);
    EXPECT_EQ(std::count(subs.begin(), subs.end(), std::string("Global")), 1);
}

}  // namespace
}  // namespace kzmtest
