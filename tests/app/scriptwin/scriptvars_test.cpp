// The variables tree and the user functions of the script editor: names by
// scope and their popup commands, the user-function tree and menu, and the
// opener of a function's own editor when functions are deleted.
#include <QTest>

#include <gtest/gtest.h>

#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/model.h"
#include "scriptedit_fixture.h"

namespace kzmtest {
namespace {

// Works the editor's two trees as a user would: a node is right-clicked, a queued answer triggers
// an item of the popup menu, and tick() lets the command left pending by that click run. Variable
// nodes are keyed by scope and name, as "varl:total" under "locl", and functions by position, as
// "ufun1" under "ufncs". Results are read from the trees, from Head and from UserFunctionList. The
// function tests turn on the difference between a function's id, which stays, and its index, which
// shifts when an earlier function is deleted.
class ScriptVarsTest : public ScriptEditTest {
protected:
    void SetUp() override {
        ScriptEditTest::SetUp();
        // Global and static names are kept in Head, outside the window, so names left by an
        // earlier test would turn up in the tree.
        Head.vars.clear();
        Head.staticVars.clear();
    }
    // Three functions: ids 10, 20 and 30.
    static void threeFunctions() {
        UserFunctionList = {};
        for (int i = 1; i <= 3; ++i) {
            UserFunctionRec f;
            // Ids far from the positions 0 to 2 make any mix-up of id and index show.
            f.id = 10 * i;
            f.name = "F" + std::to_string(i);
            UserFunctionList.items.push_back(f);
        }
        UserFunctionList.count = 3;
        // The id the next new function gets, as the create test below relies on.
        UserFunctionList.nextId = 40;
    }
    static std::vector<int32_t> functionIds() {
        std::vector<int32_t> ids;
        // Goes by the count field, so a deletion that forgot to lower it would show here.
        for (int i = 0; i < UserFunctionList.count; ++i) ids.push_back(UserFunctionList.items[static_cast<size_t>(i)].id);
        return ids;
    }
    // Selects the node of key and releases the right button over it.
    static void rightClickNode(TreeViewCtl& tree, const std::string& key) {
        TreeNode node = tree.Node(key);
        // A failed assertion leaves this helper only; the calling test goes on from its next line.
        ASSERT_TRUE(node) << key;
        // A node inside a closed group has no rectangle on screen to click, so the group is opened
        // first.
        if (TreeNode parent = node.Parent()) parent.SetExpanded(true);
        tree.SetSelectedItem(node);
        const QRect r = tree.NodeRectPx(node);
        ASSERT_FALSE(r.isEmpty()) << key;
        // Item views take their mouse events on the viewport, and the node's rectangle is used as
        // a place in it.
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, r.center());
    }
    // The popup menu's answer: trigger one of its items.
    static std::function<void(QWidget&)> choose(QAction* ScriptForm::*item, ScriptForm& form) {
        // The form is held by reference and the item is looked up when the menu is up, so the form
        // has to outlive the queued answer. Hiding the menu afterwards ends its run.
        return [item, &form](QWidget& menu) {
            (form.*item)->trigger();
            menu.hide();
        };
    }
    static std::vector<std::string> children(TreeViewCtl& tree, const std::string& group) {
        std::vector<std::string> keys;
        // Walks the siblings in tree order, so comparing the result also pins the order of the
        // nodes.
        for (TreeNode n = tree.Node(group).Child(); n; n = n.Next()) keys.push_back(n.Key());
        return keys;
    }
};

using Keys = std::vector<std::string>;

TEST_F(ScriptVarsTest, NamesMoveBetweenScopes) {
    // The name is declared nowhere; it is listed as local because this line sets it.
    ScriptForm& form = open({line(stAction, act("var_str", "total", "1"))});
    EXPECT_EQ(children(form.ScriptTree, "locl"), Keys{"varl:total"});
    EXPECT_TRUE(children(form.ScriptTree, "glob").empty());
    ScriptedModals modals;

    // A local name made global: under "glob" only, the group opened.
    modals.expect("mnuPUpEdit", [&form](QWidget& menu) {
        EXPECT_TRUE(form.mnuPGlob->isVisible());
        EXPECT_TRUE(form.mnuPStat->isVisible());
        // A local name exists through the script line that sets it, so there is no entry that
        // could be deleted.
        EXPECT_FALSE(form.mnuPDel->isVisible());
        form.mnuPGlob->trigger();
        menu.hide();
    });
    rightClickNode(form.ScriptTree, "varl:total");
    EXPECT_EQ(form.SelectedVarName, "total");
    // The menu item only leaves a command pending; the tree changes when the tick carries it out.
    tick();
    EXPECT_EQ(children(form.ScriptTree, "glob"), Keys{"varg:total"});
    EXPECT_TRUE(children(form.ScriptTree, "locl").empty());
    EXPECT_TRUE(form.ScriptTree.Node("glob").Expanded());

    // Made static from its global node.
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPStat, form));
    rightClickNode(form.ScriptTree, "varg:total");
    tick();
    EXPECT_EQ(children(form.ScriptTree, "stat"), Keys{"vars:total"});
    EXPECT_TRUE(children(form.ScriptTree, "glob").empty());

    // A deleted static name that the script still sets is a local again.
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPDel, form));
    rightClickNode(form.ScriptTree, "vars:total");
    tick();
    EXPECT_EQ(children(form.ScriptTree, "locl"), Keys{"varl:total"});
    EXPECT_TRUE(children(form.ScriptTree, "stat").empty());

    // The same after deleting a global name.
    ASSERT_TRUE(bbMakeGlobalVarName("total"));
    // The name was made global behind the window's back, so the tree has to be rebuilt before it
    // has a node to click.
    form.SetScriptVars();
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPDel, form));
    rightClickNode(form.ScriptTree, "varg:total");
    tick();
    EXPECT_EQ(children(form.ScriptTree, "locl"), Keys{"varl:total"});
    // Deletion has to reach the stored names as well as the tree.
    EXPECT_EQ(Head.vars, "");
    modals.verifyAllConsumed();
}

TEST_F(ScriptVarsTest, NewGlobalNamesAndRefusedOnes) {
    ScriptForm& form = open({});
    ScriptedModals modals;
    struct Case {
        const char* what;
        bool cancel;
        std::string typed;
        Keys globals;  // afterwards
    };
    // The cases run in order on one window, so each expected list includes what the earlier ones
    // added: "  Count " is stored as "count" and stays the single entry through the refusals and
    // the repeated name.
    const std::vector<Case> cases = {
        {"a name, lower-cased and trimmed", false, "  Count ", {"varg:count"}},
        {"\"cancel\" is refused", false, "Cancel", {"varg:count"}},
        {"an empty name is refused", false, "   ", {"varg:count"}},
        {"a cancelled box adds nothing", true, "", {"varg:count"}},
        {"a name already global", false, "count", {"varg:count"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The answer is queued first, because the input box opens later, during the tick.
        if (c.cancel) inputs_->cancel(); else inputs_->answer(c.typed);
        modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPNew, form));
        rightClickNode(form.ScriptTree, "glob");
        // Remembers which group New was chosen on, so that the same menu item can make a global, a
        // static or a local name.
        EXPECT_EQ(form.mnuPNewTag, "glob");
        tick();
        EXPECT_EQ(children(form.ScriptTree, "glob"), c.globals);
        EXPECT_EQ(inputs_->asked().back().prompt, txtGet(2275, 0));
    }
    // A new static name.
    inputs_->answer("s1");
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPNew, form));
    rightClickNode(form.ScriptTree, "stat");
    tick();
    EXPECT_EQ(children(form.ScriptTree, "stat"), Keys{"vars:s1"});
    // "New" on the local group adds a variable action line.
    chooserAnswers(act("var_str", "loc", "1"));
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPNew, form));
    rightClickNode(form.ScriptTree, "locl");
    tick();
    // A local name is not typed into a box: the action chooser opens limited to this group, and
    // the line it returns brings the name into the tree.
    EXPECT_EQ(chooserCalls_.back().group, "only_var");
    EXPECT_EQ(children(form.ScriptTree, "locl"), Keys{"varl:loc"});
    modals.verifyAllConsumed();
}

TEST_F(ScriptVarsTest, DefinedNamesHaveNoPopup) {
    threeFunctions();
    // A function with a return value gets the defined name "result", listed ahead of its
    // parameters.
    ParSet(UserFunctionList.items[0].props, "retval", "1");
    ParSet(UserFunctionList.items[0].props, "parn", "1");
    ParSet(UserFunctionList.items[0].props, "parname0", "amount");
    ScriptForm form;
    // The number is a function id: 10 belongs to items[0], whose properties were just set.
    form.Init("", 10, "");
    form.show();
    EXPECT_EQ(children(form.ScriptTree, "defn"), (Keys{"vard:result", "vard:amount"}));
    // The strict modal responder fails the test should a menu pop up.
    rightClickNode(form.ScriptTree, "defn");
    rightClickNode(form.ScriptTree, "vard:amount");
    // The right click still selects the name; it is the menu alone that stays away.
    EXPECT_EQ(form.SelectedVarName, "amount");
    // The left button never pops up either.
    TreeNode glob = form.ScriptTree.Node("glob");
    form.ScriptTree.SetSelectedItem(glob);
    QTest::mouseClick(form.ScriptTree.viewport(), Qt::LeftButton, {}, form.ScriptTree.NodeRectPx(glob).center());
    tick();
    // No command was left pending, so the tick had nothing to carry out.
    EXPECT_EQ(form.PendingVarCommand, "");
}

TEST_F(ScriptVarsTest, CreateNewProposesTheNextNumber) {
    threeFunctions();
    std::vector<int32_t> opened;
    // Takes the place of the real editor window and records which function would have been opened.
    scriptEditHooks().editUserFunction = [&opened](int32_t id) { opened.push_back(id); };
    ScriptForm& form = open({});
    inputs_->answer("Adder");
    form.mnuUFNew->trigger();
    // The proposed number is the count plus one, 3 + 1 = 4, while the new function's id comes from
    // nextId and is 40.
    EXPECT_EQ(inputs_->asked().back().defaultText, "My Function 4");
    EXPECT_EQ(inputs_->asked().back().prompt, txtGet(2202, 1));
    EXPECT_EQ(opened, std::vector<int32_t>{40});
    EXPECT_EQ(functionIds(), (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(UserFunctionList.items[3].name, "Adder");
    EXPECT_EQ(children(form.ScriptUFTree, "ufncs").size(), 4u);
    // A cancelled name creates nothing.
    inputs_->cancel();
    form.mnuUFNew->trigger();
    EXPECT_EQ(UserFunctionList.count, 4);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ScriptVarsTest, CallsOfUserFunctions) {
    threeFunctions();
    ScriptForm& form = open({line(stComment, "c")});
    // Insert: the picked function's call, no dialog.
    scriptEditHooks().pickUserFunction = [](int32_t preselect, const std::string&) {
        EXPECT_EQ(preselect, -1);
        return int32_t{20};
    };
    form.mnuUFIns->trigger();
    ASSERT_EQ(form.ScriptLineCount, 2);
    EXPECT_EQ(form.Lines[1].text, act("ufunction", "20"));
    EXPECT_TRUE(chooserCalls_.empty());
    // A cancelled pick adds nothing.
    scriptEditHooks().pickUserFunction = [](int32_t, const std::string&) { return int32_t{-1}; };
    form.mnuUFIns->trigger();
    EXPECT_EQ(form.ScriptLineCount, 2);
    // A double click on a function adds its call and opens the action dialog on it.
    form.TreeStrip.SetSelectedKey("ufs");
    ASSERT_TRUE(form.ScriptUFTree.isVisible());
    TreeNode node = form.ScriptUFTree.Node("ufun2");
    form.ScriptUFTree.Node("ufncs").SetExpanded(true);
    form.ScriptUFTree.SetSelectedItem(node);
    QTest::mouseDClick(form.ScriptUFTree.viewport(), Qt::LeftButton, {}, form.ScriptUFTree.NodeRectPx(node).center());
    ASSERT_EQ(form.ScriptLineCount, 3);
    // "ufun2" names position 2, the third function, but the line stores its id, 30.
    EXPECT_EQ(form.Lines[2].text, act("ufunction", "30"));
    // The call is already in the script at this point; the dialog for its arguments waits for the
    // tick.
    EXPECT_EQ(form.PendingVarCommand, "editline");
    chooserAnswers(act("ufunction", "30", "arg"));
    tick();
    EXPECT_EQ(chooserCalls_.back().line, act("ufunction", "30"));
    // The dialog's answer replaces the line just added instead of adding another.
    EXPECT_EQ(form.Lines[2].text, act("ufunction", "30", "arg"));
}

TEST_F(ScriptVarsTest, DeletingTheEditedFunctionFromItsTree) {
    threeFunctions();
    ScriptedModals modals;
    modals.expect("ScriptForm", [&modals](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        EXPECT_EQ(editor.UserFunctionID, 20);
        editor.TreeStrip.SetSelectedKey("ufs");
        // Queued from inside the running editor, because the popup opens while the outer modal
        // call is still waiting.
        modals.expect("mnuPUpEdit", [&editor](QWidget& menu) {
            EXPECT_TRUE(editor.mnuPDel->isEnabled());
            EXPECT_TRUE(editor.mnuPEdit->isEnabled());
            editor.mnuPDel->trigger();
            menu.hide();
        });
        // Position 1 is function 20, the very one this window edits.
        rightClickNode(editor.ScriptUFTree, "ufun1");
        tick();  // Delete UFunction: asked, then the window closes with "del"
        // A third value beside the empty Tag of OK and the "1" of Cancel.
        EXPECT_EQ(editor.CancelButt.Tag, "del");
        EXPECT_TRUE(editor.isHidden());
    });
    // Stated ahead of the call, since everything up to the closing of the window happens inside
    // swEditUserFunction.
    messages_->expect(glMsgArg(txtGet(2206, 1), "F2"), vbYes);
    swEditUserFunction(20);
    modals.verifyAllConsumed();
    EXPECT_EQ(functionIds(), (std::vector<int32_t>{10, 30}));
}

TEST_F(ScriptVarsTest, DeletingAnEarlierFunctionKeepsTheWindowOnItsOwn) {
    threeFunctions();
    ParSet(UserFunctionList.items[2].props, "parn", "1");
    ParSet(UserFunctionList.items[2].props, "parname0", "p");
    std::vector<int16_t> propsAsked;
    // This hook is handed an index and not an id, so it shows whether the window has kept its
    // position up to date.
    scriptEditHooks().editUserFunctionProps = [&propsAsked](int16_t index) { propsAsked.push_back(index); };
    ScriptForm form;
    form.Init("", 30, "");
    form.show();
    form.TreeStrip.SetSelectedKey("ufs");
    ScriptedModals modals;
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPDel, form));
    rightClickNode(form.ScriptUFTree, "ufun0");
    messages_->expect(glMsgArg(txtGet(2206, 1), "F1"), vbYes);
    tick();
    EXPECT_EQ(functionIds(), (std::vector<int32_t>{20, 30}));
    // Function 30 opened at index 2. With F1 gone it sits at 1, and the old index would point past
    // the end of the list.
    EXPECT_EQ(form.UserFunctionIndex, 1);
    // The keys are numbered afresh: "ufun0" now means F2, which the last deletion below relies on.
    EXPECT_EQ(children(form.ScriptUFTree, "ufncs"), (Keys{"ufun0", "ufun1"}));
    // The caption, properties and delete commands still mean function 30.
    form.mnuUFProps->trigger();
    EXPECT_EQ(propsAsked, std::vector<int16_t>{1});
    EXPECT_EQ(form.windowTitle().toStdString(), "F3 ([$p])");
    messages_->expect(glMsgArg(txtGet(2206, 1), "F3"), vbNo);
    form.mnuUFDelete->trigger();
    // After a No the window has not been answered, so the Tag stays as it was.
    EXPECT_EQ(form.CancelButt.Tag, "");
    // Answering No to a deletion from the tree keeps the function.
    modals.expect("mnuPUpEdit", choose(&ScriptForm::mnuPDel, form));
    rightClickNode(form.ScriptUFTree, "ufun0");
    messages_->expect(glMsgArg(txtGet(2206, 1), "F2"), vbNo);
    tick();
    EXPECT_EQ(functionIds(), (std::vector<int32_t>{20, 30}));
    modals.verifyAllConsumed();
}

TEST_F(ScriptVarsTest, OpenerStoresOnlyIntoItsOwnFunction) {
    threeFunctions();
    ScriptedModals modals;
    // Refused: a function the table lacks, one whose editor is open.
    messages_->expect(txtGet(2202, 0), vbOK);
    // No window is expected for this id: the message is the whole outcome.
    swEditUserFunction(99);
    modals.expect("ScriptForm", [this](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        messages_->expect(txtGet(2202, 4), vbOK);
        // A nested call while the outer one still runs this editor; it must end in a message, not
        // in a second window on the same function.
        swEditUserFunction(20);  // already open
        // Another window deletes this function meanwhile; OK then stores
        // nothing anywhere.
        UserFunctionList.items.erase(UserFunctionList.items.begin() + 1);
        UserFunctionList.count = 2;
        editor.OkButt.click();
    });
    // Copied before the run, because the callback erases the middle entry: the old items 0 and 2
    // are then compared with the new 0 and 1.
    const std::vector<UserFunctionRec> before = {UserFunctionList.items[0], UserFunctionList.items[2]};
    swEditUserFunction(20);
    // Storing by the old index 1 would have overwritten function 30, which has moved there; the
    // two comparisons below would catch that.
    EXPECT_EQ(UserFunctionList.count, 2);
    EXPECT_EQ(UserFunctionList.items[0], before[0]);
    EXPECT_EQ(UserFunctionList.items[1], before[1]);
    // OK in an editor stores its body by the function's id.
    modals.expect("ScriptForm", [](QWidget& w) {
        auto& editor = static_cast<ScriptForm&>(w);
        editor.Lines = {line(stComment, "body")};
        editor.ScriptLineCount = 1;
        editor.OkButt.click();
    });
    swEditUserFunction(30);
    CurrentActionRec body;
    // The stored body is a whole action line, so it is taken apart again before its key and its
    // text are compared.
    bbActionRecFromLine(UserFunctionList.items[1].action, body);
    EXPECT_EQ(body.key, "script");
    EXPECT_EQ(body.p[0], bbScriptToText(1, {line(stComment, "body")}));
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
