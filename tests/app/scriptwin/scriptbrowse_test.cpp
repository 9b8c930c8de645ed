// The script designer over a fake script walker (a map of walker ids to
// stored action lines): the browse tree's groups and images, the script
// loaded first, switching scripts (storing the one left, refusing to leave a
// script that fails its check), the tree pane and the bottom buttons laid
// out clear of each other, Delete Script, the folder
// tool bar rebuilt after its script changed, and the designer's opener.
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "actions/actionhooks.h"
#include "actions/scriptinstall.h"
#include "actions/scriptrun.h"
#include "actions/scriptwalk.h"
#include "scriptwin/scriptlist.h"
#include "scriptwin/selectact.h"
#include "scriptwin/swinstall.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "scriptedit_fixture.h"
#include "views/viewstate.h"

namespace kzmtest {
namespace {

class ScriptBrowseTest : public ScriptEditTest {
protected:
    void SetUp() override {
        ScriptEditTest::SetUp();
        if (FormsTable.size() < 3) FormsTable.resize(3);
        FormsTable[1].name = "Orders";
        FormsTable[1].icon = "<ico>orders";
        FormsTable[2].name = "People";
        FormsTable[2].icon = "<ico>people";
        addScript("Orders::On select::form_el::0::onsel", {line(stComment, "sel")});
        addScript("Orders::On confirm::form_el::0::onconfirm", {line(stComment, "conf"), line(stComment, "2")});
        addScript(txtGet(1799, 6) + "::Button 1::5", {line(stComment, "button")});
        addScript("People::Name changed::form_el::1::el::7", {});
    }
    void TearDown() override {
        FolderToolbarOwner = 0;
        actionHooksReset();
        selectActHooksReset();
        ScriptEditTest::TearDown();
    }
    void addScript(const std::string& id, const ScriptLines& lines) {
        walkerIds_.push_back(id);
        walkerScripts_[id] =
            act("script", bbScriptToText(static_cast<int32_t>(lines.size()), lines), "wparam lparam");
    }
    // The stored lines of an id as describe() would show them.
    std::string stored(const std::string& id) {
        CurrentActionRec rec;
        bbActionRecFromLine(walkerScripts_[id], rec);
        ScriptLines lines;
        bbScriptFromText(rec.p[0], lines);
        ScriptForm probe;
        probe.Lines = lines;
        probe.ScriptLineCount = static_cast<int16_t>(lines.size());
        return describe(probe);
    }
    ScriptForm& designer() {
        ScriptForm& form = swScriptForm();
        form.Init("script_designer", 0, "");
        form.show();
        return form;
    }
    static void clickNode(ScriptForm& form, const std::string& key) {
        TreeNode node = form.BrowseTree.Node(key);
        ASSERT_TRUE(node) << key;
        if (TreeNode parent = node.Parent()) parent.SetExpanded(true);
        const QRect r = form.BrowseTree.NodeRectPx(node);
        ASSERT_FALSE(r.isEmpty()) << key;
        QTest::mouseClick(form.BrowseTree.viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(ScriptBrowseTest, TreeGroupsScriptsByOwner) {
    // An id of eleven parts: the node shows part 1, the key stays whole.
    const std::string eleven = "Long::Script::a::b::c::d::e::f::g::h::i";
    addScript(eleven, {line(stComment, "long")});
    walkerIds_.push_back(walkerIds_[0]);  // listed twice: one node
    ScriptForm& form = designer();
    TreeViewCtl& tree = form.BrowseTree;
    struct Group {
        std::string key;
        std::string image;
        std::vector<std::string> texts;
    };
    const std::vector<Group> groups = {
        {"Orders", "<ico>orders", {"On select", "On confirm"}},
        {txtGet(1799, 6), "folder", {"Button 1"}},
        {"People", "<ico>people", {"Name changed"}},
        {"Long", "folder", {"Script"}},
    };
    int top = 0;
    for (TreeNode n = tree.NodeAt(1); n; n = n.Next()) ++top;
    EXPECT_EQ(top, static_cast<int>(groups.size()));
    for (const Group& g : groups) {
        SCOPED_TRACE(g.key);
        TreeNode node = tree.Node(g.key);
        ASSERT_TRUE(node);
        EXPECT_EQ(node.Text(), g.key);
        EXPECT_EQ(node.Image(), g.image);
        EXPECT_EQ(node.SelectedImage(), g.image);
        std::vector<std::string> texts;
        for (TreeNode c = node.Child(); c; c = c.Next()) {
            texts.push_back(c.Text());
            EXPECT_EQ(c.Image(), "script");
            EXPECT_NE(c.Key().find("::"), std::string::npos);
        }
        EXPECT_EQ(texts, g.texts);
    }
    EXPECT_EQ(tree.Node(eleven).Text(), "Script");
    // Nothing remembered: the first listed script is shown.
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[0]);
    EXPECT_EQ(describe(form), "sel");
    EXPECT_EQ(form.PredefinedVars, "wparam lparam");
    EXPECT_EQ(form.windowTitle().toStdString(), txtGet(1780, 0) + " - On select");
}

TEST_F(ScriptBrowseTest, DesignerUse) {
    ParSet(Head.props, "last_edited_script", walkerIds_[1]);
    ScriptForm& form = designer();
    EXPECT_TRUE(form.IsScriptDesigner);
    EXPECT_FALSE(form.OkButt.Enabled());
    EXPECT_EQ(form.CancelButt.Caption(), txtGet(372, 0));
    EXPECT_FALSE(form.mnuSave->isVisible());
    EXPECT_TRUE(form.mnuDebug.menuAction()->isVisible());
    EXPECT_TRUE(form.mnuDelete->isEnabled());
    ASSERT_EQ(form.TreeStrip.TabCount(), 3);
    EXPECT_EQ(form.TreeStrip.TabKey(0), "browse");
    EXPECT_EQ(form.TreeStrip.SelectedKey(), "browse");
    EXPECT_TRUE(form.BrowseTree.isVisible());
    // The remembered script is shown.
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[1]);
    EXPECT_EQ(describe(form), "conf 2");
    EXPECT_TRUE(form.BrowseTree.SelectedItem() == form.BrowseTree.Node(walkerIds_[1]));

    // A stale remembered id: the first listed script.
    ParSet(Head.props, "last_edited_script", "Gone::script::1");
    form.Init("script_designer", 0, "");
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[0]);

    // Cancel stores the shown script and closes.
    form.Lines.push_back(line(stComment, "added"));
    form.ScriptLineCount = 2;
    form.CancelButt.click();
    EXPECT_TRUE(form.isHidden());
    EXPECT_EQ(stored(walkerIds_[0]), "sel added");
    EXPECT_EQ(ParGet(Head.props, "last_edited_script"), walkerIds_[0]);
}

TEST_F(ScriptBrowseTest, ButtonsAndTabsStayClearOfEachOther) {
    struct Case {
        const char* use;
        std::string actSS;
        bool ok;  // the OK button shows
    };
    const Case cases[] = {
        {"the designer (its Cancel, captioned OK, closes it)", "script_designer", false},
        {"a script action", act("script", "", ""), true},
        {"the designer again", "script_designer", false},
    };
    auto inClient = [](const QWidget& w, const QWidget& client) {
        return QRect(w.mapTo(&client, QPoint(0, 0)), w.size());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use);
        ScriptForm& form = swScriptForm();
        form.Init(c.actSS, 0, "");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(!form.OkButt.isHidden(), c.ok);
        // The shown buttons sit side by side inside their panel.
        std::vector<QRect> buttons;
        for (CommandButton* b : {&form.OkButt, &form.CancelButt, &form.HelpButt}) {
            if (b->isHidden()) continue;
            EXPECT_TRUE(form.StandartPanelPic.rect().contains(b->geometry())) << b->Caption();
            for (const QRect& other : buttons) EXPECT_FALSE(other.intersects(b->geometry())) << b->Caption();
            buttons.push_back(b->geometry());
        }
        // The tree pane's close button covers no tab, also at the
        // narrowest the splitter allows.
        for (int drag : {0, -2000}) {
            if (drag != 0) {
                QWidget& bar = form.VSepPic;
                const QPoint start(2, 5), end(2 + drag / 15, 5);
                QTest::mousePress(&bar, Qt::LeftButton, {}, start);
                QMouseEvent move(QEvent::MouseMove, QPointF(end), bar.mapToGlobal(QPointF(end)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&bar, &move);
                QTest::mouseRelease(&bar, Qt::LeftButton, {}, end);
            }
            const QRect close = inClient(form.TreeCloseButt, form.Client);
            ASSERT_GT(form.TreeStrip.TabCount(), 0);
            for (int i = 0; i < form.TreeStrip.TabCount(); ++i) {
                const QRect tab = form.TreeStrip.tabRect(i).translated(form.TreeStrip.pos());
                EXPECT_FALSE(tab.intersects(close)) << form.TreeStrip.TabCaption(i) << " drag " << drag;
            }
            EXPECT_LE(close.right(), inClient(form.TreeStrip, form.Client).right()) << "inside the pane";
        }
        form.hide();
    }
}

TEST_F(ScriptBrowseTest, SwitchingScripts) {
    ScriptForm& form = designer();
    ASSERT_EQ(form.ScriptDesignerIDNow, walkerIds_[0]);
    // Edited, then another script clicked: the first is stored first.
    form.SelectLine(0);
    inputs_->answer("new");
    form.mnuAdd2.Item(1).trigger();
    walkerCalls_.clear();
    clickNode(form, walkerIds_[2]);
    EXPECT_EQ(walkerCalls_, (std::vector<std::string>{"set_script " + walkerIds_[0], "get_script " + walkerIds_[2]}));
    EXPECT_EQ(stored(walkerIds_[0]), "sel new");
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[2]);
    EXPECT_EQ(ParGet(Head.props, "last_edited_script"), walkerIds_[2]);
    EXPECT_EQ(describe(form), "button");
    EXPECT_EQ(form.windowTitle().toStdString(), txtGet(1780, 0) + " - Button 1");

    // A click on a group changes nothing.
    walkerCalls_.clear();
    clickNode(form, "Orders");
    EXPECT_TRUE(walkerCalls_.empty());
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[2]);

    // A script that fails its check is not left: still shown, not stored.
    form.SelectLine(0);
    form.mnuAddIf2.Item(2).trigger();
    tick();
    ASSERT_EQ(form.ScriptLineCount, 2);
    messages_->expect(txtGet(1781, 1), vbOK);
    walkerCalls_.clear();
    clickNode(form, walkerIds_[3]);
    EXPECT_TRUE(walkerCalls_.empty());
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[2]);
    EXPECT_EQ(form.ScriptLineCount, 2);
    EXPECT_EQ(stored(walkerIds_[2]), "button");

    // An empty stored script opens empty; Hide/Show Block then says so.
    form.SelectLine(1);
    form.mnuEdit2.Item(3).trigger();  // the If goes
    clickNode(form, walkerIds_[3]);
    EXPECT_EQ(form.ScriptLineCount, 0);
    EXPECT_FALSE(form.EmptyScriptPic.isHidden());
    messages_->expect(txtGet(1785, 5), vbOK);
    form.mnuHS->trigger();
}

TEST_F(ScriptBrowseTest, TreePaneToggle) {
    ScriptForm& form = designer();
    form.TreeStrip.SetSelectedKey("vars");
    EXPECT_TRUE(form.ScriptTree.isVisible());
    form.TreeCloseButt.click();
    EXPECT_FALSE(form.ShowScriptTree);
    for (QWidget* w : std::initializer_list<QWidget*>{&form.BrowseTree, &form.ScriptTree, &form.ScriptUFTree, &form.TreeStrip})
        EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(form.sLineList.Left(), 0);
    EXPECT_EQ(ParGet(Head.props, "def_scripttree_show"), "False");
    form.SHTreeButt.click();
    EXPECT_TRUE(form.ScriptTree.isVisible());
    EXPECT_FALSE(form.BrowseTree.isVisible());
    EXPECT_TRUE(form.TreeStrip.isVisible());
    EXPECT_EQ(ParGet(Head.props, "def_scripttree_show"), "True");
}

TEST_F(ScriptBrowseTest, DeleteScript) {
    ScriptForm& form = designer();
    // Not confirmed: nothing happens.
    messages_->expect(txtGet(2360, 1), vbCancel);
    form.mnuDelete->trigger();
    EXPECT_TRUE(walkerScripts_.count(walkerIds_[0]));
    // Confirmed: emptied through the walker, the tree built again, and the
    // deleted script is not stored back when the next one is shown.
    const std::string gone = walkerIds_[0];
    messages_->expect(txtGet(2360, 1), vbYes);
    walkerCalls_.clear();
    form.mnuDelete->trigger();
    EXPECT_EQ(walkerCalls_.front(), "delete_script " + gone);
    EXPECT_FALSE(walkerScripts_.count(gone));
    EXPECT_FALSE(form.BrowseTree.HasNode(gone));
    EXPECT_EQ(form.ScriptDesignerIDNow, walkerIds_[0]);
    for (const std::string& call : walkerCalls_) EXPECT_NE(call, "set_script " + gone);
    // A script without lines goes without a question.
    clickNode(form, "People::Name changed::form_el::1::el::7");
    ASSERT_EQ(form.ScriptLineCount, 0);
    form.mnuDelete->trigger();
    EXPECT_FALSE(form.BrowseTree.HasNode("People::Name changed::form_el::1::el::7"));
}

TEST_F(ScriptBrowseTest, LeavingAFolderScriptRebuildsItsToolBar) {
    ParSet(Head.props, "last_edited_script", walkerIds_[2]);  // folder 5's button
    struct Case {
        int32_t owner;     // the folder whose tool bar the main window applies
        int32_t after;     // the owner after the designer closed
    };
    // RootNow has no tool bar of its own, so a rebuild finds none (0).
    for (const Case& c : {Case{5, 0}, Case{6, 6}}) {
        SCOPED_TRACE(c.owner);
        FolderToolbarOwner = c.owner;
        ScriptForm& form = designer();
        ASSERT_EQ(form.ScriptDesignerIDNow, walkerIds_[2]);
        form.CancelButt.click();
        EXPECT_EQ(FolderToolbarOwner, c.after);
    }
}

TEST_F(ScriptBrowseTest, OpenerOfTheDesigner) {
    ScriptedModals modals;
    modals.expect("ScriptForm", [this](QWidget& w) {
        auto& form = static_cast<ScriptForm&>(w);
        EXPECT_TRUE(form.IsScriptDesigner);
        messages_->expect(txtGet(611, 2), vbOK);
        swOpenScriptDesigner();  // already shown
        form.CancelButt.click();
    });
    swOpenScriptDesigner();
    modals.verifyAllConsumed();
    // No stored script: the help page is offered instead.
    walkerIds_.clear();
    messages_->expect(txtGet(2350, 1), vbNo);
    swOpenScriptDesigner();
    EXPECT_FALSE(swScriptForm().isVisible());
}

TEST_F(ScriptBrowseTest, DebugRunFromTheDesigner) {
    swInstallScriptForms();
    bbInstallScripts();  // the real interpreter and engine run the script
    const std::string id = "Debug::Run::1";
    addScript(id, {line(stComment, "one"), line(stComment, "two"), line(stAction, act("nothing", "a")),
                   line(stAction, act("nothing", "b"))});
    ParSet(Head.props, "last_edited_script", id);
    ScriptForm& form = designer();
    ASSERT_EQ(form.ScriptDesignerIDNow, id);
    // Each stop is answered from a timer while the window waits for it.
    std::vector<std::string> answers = {"debug2", "debug5"};
    std::vector<int32_t> stops;
    std::vector<int32_t> painted;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (answers.empty() || !form.DebugView || form.DebugFromDesignerGo || !form.isVisible()) return;
        stops.push_back(DebugLines.currentLine);
        painted.push_back(form.sLineList.Model().CellStyleRef(form.sLineNow() + 1, 3).backColor);
        const std::string key = answers.front();
        answers.erase(answers.begin());
        form.DebugBar.Press(key);
    });
    poll.start();
    form.mnuDebug2.Item(1).trigger();  // Start Debug
    poll.stop();
    // Stopped at line 3 (the first action), then at the next action; Stop
    // ended the run.
    EXPECT_EQ(stops, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(painted, (std::vector<int32_t>{kDebugLineBack, kDebugLineBack}));
    // The designer view is back, on the same stored script.
    EXPECT_FALSE(form.DebugView);
    EXPECT_TRUE(form.IsScriptDesigner);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ScriptDesignerIDNow, id);
    EXPECT_EQ(form.ScriptLineCount, 4);
    EXPECT_EQ(form.TreeStrip.TabKey(0), "browse");
}

}  // namespace
}  // namespace kzmtest
