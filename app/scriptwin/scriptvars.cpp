// The script editor's variables tree (names the script can use, by scope)
// and user-function tree, their popup menu and its commands, the
// user-functions menu, and the opener of a user function's own editor.
#include <QAction>
#include <QCursor>

#include <memory>
#include <utility>

#include "actions/currentaction.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "records/modeltables.h"
#include "scriptwin/scripthooks.h"
#include "scriptwin/scriptform.h"
#include "ui/geometry.h"
#include "ui/imagelist.h"
#include "ui/modal.h"
#include "ui/uitext.h"

namespace {

// Compared with the button number that the trees' MouseUp passes on; a release of another button
// still updates the selection state but opens no menu.
constexpr int kRightButton = 2;

// The variable groups: key, caption line of text 2270, node key prefix.
struct VarGroup {
    const char* key;
    int16_t line;
    // Four characters long in each group, because the commands cut a tag after its fourth
    // character to get the name or number behind it.
    const char* prefix;
};
// The order here is the order of the group nodes in the tree. The keys "glob" and "stat" are also
// the command words of runTreeCommand, which expands the group by that same word.
constexpr VarGroup kVarGroups[] = {
    {"defn", 0, "vard"}, {"locl", 1, "varl"}, {"glob", 2, "varg"}, {"stat", 4, "vars"}};

bool startsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

// The number after a list key's first four characters ("ufun12" gives 12).
int32_t keyNumber(const std::string& key) {
    // A key of four characters or fewer gives 0, which is also the index of the first function, so
    // the prefix has to be checked before the number is used.
    return key.size() > 4 ? static_cast<int32_t>(ccVal(key.substr(4))) : 0;
}

// Clamps the stored count to the entries really held, so that loops and indexes stay inside items:
// a count of 5 with 3 items gives 3, a negative count gives 0.
int32_t functionCount() {
    return std::clamp<int32_t>(UserFunctionList.count, 0, static_cast<int32_t>(UserFunctionList.items.size()));
}

// Takes a position in the table, not a function id, and answers null outside it. The pointer goes
// into the vector, so it must not be used after an entry was added or erased.
UserFunctionRec* functionAt(int32_t index) {
    return index >= 0 && index < functionCount() ? &UserFunctionList.items[static_cast<size_t>(index)] : nullptr;
}

// Removes entry index of the table: the later entries move up one place and
// the count drops by one.
void deleteFunction(int32_t index) {
    // Read before the erase, since functionCount depends on the vector's size: with 3 of 3 entries
    // used, reading it afterwards would give 2 and the stored count would wrongly become 1.
    const int32_t count = functionCount();
    if (index < 0 || index >= count) return;
    auto& items = UserFunctionList.items;
    items.erase(items.begin() + index);
    UserFunctionList.count = static_cast<int16_t>(count - 1);
}

// The ids of the functions whose editor is open, as "*id*" pieces.
std::string& openFunctions() {
    // One string shared by all editors for as long as the program runs; swEditUserFunction adds a
    // piece before it shows an editor and takes it out when that editor is done.
    static std::string open;
    return open;
}

}  // namespace

// Builds the one popup menu that both trees share and connects the commands. The mnuUF actions
// must exist before this runs, as they are used here and not created.
void ScriptForm::wireTrees() {
    ScriptTree.SetImageList(uiMenuImages());
    ScriptUFTree.SetImageList(uiMenuImages());
    mnuPUpEdit.setObjectName(QStringLiteral("mnuPUpEdit"));
    mnuPEdit = mnuPUpEdit.addAction(uiToWidget(txtGet(2274, 0)));
    mnuPNew = mnuPUpEdit.addAction(uiToWidget(txtGet(2274, 1)));
    mnuPDel = mnuPUpEdit.addAction(uiToWidget(txtGet(2274, 2)));
    mnuPGlob = mnuPUpEdit.addAction(uiToWidget(txtGet(2274, 3)));
    mnuPStat = mnuPUpEdit.addAction(uiToWidget(txtGet(2274, 4)));
    mnuPGlob->setVisible(false);
    mnuPStat->setVisible(false);
    mnuUFProps->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    // The popup's actions only note a word in PendingVarCommand; the work for these five words is
    // in runTreeCommand, which also needs the tags left by the last right click.
    connect(mnuPEdit, &QAction::triggered, this, [this] { PendingVarCommand = "edit"; });
    connect(mnuPNew, &QAction::triggered, this, [this] { PendingVarCommand = "new"; });
    connect(mnuPDel, &QAction::triggered, this, [this] { PendingVarCommand = "del"; });
    connect(mnuPGlob, &QAction::triggered, this, [this] { PendingVarCommand = "glob"; });
    connect(mnuPStat, &QAction::triggered, this, [this] { PendingVarCommand = "stat"; });
    connect(mnuUFIns, &QAction::triggered, this, &ScriptForm::UFInsert);
    connect(mnuUFNew, &QAction::triggered, this, &ScriptForm::UFNew);
    connect(mnuUFEdit, &QAction::triggered, this, &ScriptForm::UFEdit);
    connect(mnuUFProps, &QAction::triggered, this, &ScriptForm::UFProps);
    connect(mnuUFDelete, &QAction::triggered, this, &ScriptForm::UFDelete);
    connect(&ScriptTree, &TreeViewCtl::MouseUp, this, [this](int button, int, int, int) { scriptTreeMouseUp(button); });
    connect(&ScriptUFTree, &TreeViewCtl::MouseUp, this, [this](int button, int, int, int) { ufTreeMouseUp(button); });
    connect(&ScriptUFTree, &TreeViewCtl::DblClick, this, &ScriptForm::ufTreeDblClick);
    connect(&BrowseTree, &TreeViewCtl::NodeClick, this, [this](TreeNode node) { BrowseNodeClick(node); });
}

// Rebuilds both trees from nothing, so expanded nodes are lost and callers that want a group open
// call expandNode afterwards. The group nodes must be there before SetScriptVars hangs the names
// below them.
void ScriptForm::SetScriptTree() {
    ScriptTree.ClearNodes();
    for (const VarGroup& g : kVarGroups) ScriptTree.AddNode({}, TreeViewCtl::tvwLast, g.key, txtGet(2270, g.line), "add_variable", "add_variable");
    SetScriptVars();
    ScriptUFTree.ClearNodes();
    ScriptUFTree.AddNode({}, TreeViewCtl::tvwLast, "ufncs", txtGet(2271, 0), "add_sub", "add_sub");
    // The node key carries the position in the table, not the function's id, so the keys are out
    // of date as soon as an entry is deleted, until the tree is built again.
    for (int32_t i = 0; i < functionCount(); ++i)
        ScriptUFTree.AddNode("ufncs", TreeViewCtl::tvwChild, "ufun" + std::to_string(i),
                             UserFunctionList.items[static_cast<size_t>(i)].name, "add_sub", "add_sub");
}

// Updates the names in place by marking and sweeping: every node is tagged "1", SetVarNode clears
// the tag of each name still listed, and variable nodes still tagged at the end are removed. Nodes
// that stay keep their state.
void ScriptForm::SetScriptVars() {
    SetVL3();
    for (int i = 1; i <= ScriptTree.NodeCount(); ++i) ScriptTree.NodeAt(i).SetTag("1");
    auto add = [this](const NameList& list, const char* group, const char* prefix) {
        const int32_t n = std::min<int32_t>(list.count, static_cast<int32_t>(list.names.size()));
        for (int32_t i = 0; i < n; ++i) SetVarNode(group, prefix, list.names[static_cast<size_t>(i)]);
    };
    add(NameLists.global, "glob", "varg");
    add(NameLists.statics, "stat", "vars");
    add(NameLists.local, "locl", "varl");
    add(NameLists.userFunction, "defn", "vard");
    // Runs backwards because a removal moves the later nodes down one index. Group nodes are still
    // tagged "1" too, but their keys do not start with "var", so they stay.
    for (int i = ScriptTree.NodeCount(); i >= 1; --i) {
        const TreeNode node = ScriptTree.NodeAt(i);
        if (startsWith(node.Key(), "var") && node.Tag() == "1") ScriptTree.RemoveNode(node);
    }
}

void ScriptForm::SetVarNode(const std::string& group, const std::string& prefix, const std::string& name) {
    // The scope is part of the key, so one name can stand in several groups: "total" is
    // "varg:total" as a global and "varl:total" as a local.
    const std::string key = prefix + ":" + name;
    if (TreeNode node = ScriptTree.Node(key)) {
        // Same key and same text: clearing the tag saves the node from the sweep in SetScriptVars.
        // If the text differs, the node is replaced so that the tree shows the name as it is
        // listed now.
        if (node.Text() == name) {
            node.SetTag("");
            return;
        }
        ScriptTree.RemoveNode(node);
    }
    ScriptTree.AddNode(group, TreeViewCtl::tvwChild, key, name, "add_variable", "add_variable");
}

void ScriptForm::expandNode(TreeViewCtl& tree, const std::string& key) {
    if (TreeNode node = tree.Node(key)) node.SetExpanded(true);
}

// Both mouse handlers start from this state: edit, delete and new visible but disabled, the two
// scope changes hidden. Without it, choices enabled for the previous node would carry over.
void ScriptForm::resetTreePopup() {
    mnuPEdit->setEnabled(false);
    mnuPDel->setEnabled(false);
    mnuPNew->setEnabled(false);
    mnuPEdit->setVisible(true);
    mnuPDel->setVisible(true);
    mnuPNew->setVisible(true);
    mnuPGlob->setVisible(false);
    mnuPStat->setVisible(false);
}

void ScriptForm::scriptTreeMouseUp(int button) {
    resetTreePopup();
    const TreeNode node = ScriptTree.SelectedItem();
    // Set for every button, before the right-button test; the "glob" and "stat" commands later
    // take the variable's name from here.
    SelectedVarName = node ? node.Text() : std::string{};
    if (button != kRightButton || !node) return;
    const std::string key = node.Key();
    // The "defn" group and its "vard" names match no branch, so everything stays disabled and
    // popupTrees shows no menu for them.
    if (key == "glob" || key == "stat" || key == "locl") {
        mnuPNew->setEnabled(true);
        mnuPNewTag = key;
    } else if (startsWith(key, "varg")) {
        mnuPStat->setVisible(true);
        mnuPDel->setEnabled(true);
        // Built from the node's text and not its key, which has a colon after the prefix:
        // "vargtotal" cut after four characters gives "total".
        mnuPDelTag = "varg" + node.Text();
    } else if (startsWith(key, "vars")) {
        mnuPGlob->setVisible(true);
        mnuPDel->setEnabled(true);
        mnuPDelTag = "vars" + node.Text();
    } else if (startsWith(key, "varl")) {
        // A local name can only be made global or static from this menu, so the other three
        // choices are hidden.
        mnuPGlob->setVisible(true);
        mnuPStat->setVisible(true);
        mnuPEdit->setVisible(false);
        mnuPDel->setVisible(false);
        mnuPNew->setVisible(false);
    }
    popupTrees();
}

void ScriptForm::ufTreeMouseUp(int button) {
    resetTreePopup();
    const TreeNode node = ScriptUFTree.SelectedItem();
    if (button != kRightButton || !node) return;
    const std::string key = node.Key();
    if (key == "ufncs") {
        mnuPNew->setEnabled(true);
        mnuPNewTag = "ufncs";
    } else if (startsWith(key, "ufun")) {
        mnuPDel->setEnabled(true);
        mnuPEdit->setEnabled(true);
        // Both tags are needed for editing: runTreeCommand tests the delete tag for "ufun" and
        // then reads the number from the edit tag.
        mnuPDelTag = key;
        mnuPEditTag = key;
    }
    popupTrees();
}

void ScriptForm::popupTrees() {
    // The two scope changes are tested for visibility alone, because they are shown or hidden here
    // and never disabled.
    const bool any = (mnuPEdit->isVisible() && mnuPEdit->isEnabled()) ||
                     (mnuPDel->isVisible() && mnuPDel->isEnabled()) ||
                     (mnuPNew->isVisible() && mnuPNew->isEnabled()) || mnuPGlob->isVisible() ||
                     mnuPStat->isVisible();
    if (any) uiPopupMenuAt(mnuPUpEdit, QCursor::pos());
}

void ScriptForm::ufTreeDblClick() {
    const TreeNode node = ScriptUFTree.SelectedItem();
    if (!node || !startsWith(node.Key(), "ufun")) return;
    const UserFunctionRec* f = functionAt(keyNumber(node.Key()));
    if (!f) return;
    // The script line names the function by id, although the node key holds its position: node
    // "ufun2" whose record has id 17 adds "ufun17". An id still fits after entries have moved.
    AddScriptLine(stAction, "ufun" + std::to_string(f->id));
    PendingVarCommand = "editline";
}

// Carries out one popup command on the node that the last right click left in the tags. Words
// without a branch here, such as "editline", do nothing.
void ScriptForm::runTreeCommand(const std::string& command) {
    auto askName = [] { return txtTrimBlanks(codecLower(suInputBox(txtGet(2275, 0), ""))); };
    if (command == "new") {
        if (startsWith(mnuPNewTag, "ufnc")) {
            UFNew();
            expandNode(ScriptUFTree, "ufncs");
        } else if (mnuPNewTag == "glob") {
            // The trees are refreshed only when the name was accepted; askName has already put it
            // in lower case and trimmed its blanks.
            if (bbMakeGlobalVarName(askName())) {
                SetScriptVars();
                expandNode(ScriptTree, "glob");
            }
        } else if (mnuPNewTag == "stat") {
            if (bbMakeStaticVarName(askName())) {
                SetScriptVars();
                expandNode(ScriptTree, "stat");
            }
        } else if (mnuPNewTag == "locl") {
            // A local variable is not asked for by name; a new script line with the action
            // "only_var" is added instead.
            AddScriptLine(stAction, "only_var");
        }
    } else if (command == "edit") {
        if (!startsWith(mnuPDelTag, "ufun")) return;
        if (const UserFunctionRec* f = functionAt(keyNumber(mnuPEditTag))) {
            scriptEditHooks().editUserFunction(f->id);
            // The table may have changed while the other editor was open, so the position of the
            // function this form edits is looked up again from its id.
            if (UserFunctionID > 0) UserFunctionIndex = suUserFunctionIndex(UserFunctionID);
        }
        SetScriptTree();
        expandNode(ScriptUFTree, "ufncs");
    } else if (command == "glob" || command == "stat") {
        if (command == "glob")
            bbMakeGlobalVarName(SelectedVarName);
        else
            bbMakeStaticVarName(SelectedVarName);
        SetScriptVars();
        expandNode(ScriptTree, command);
    } else if (command == "del") {
        const std::string rest = mnuPDelTag.size() > 4 ? mnuPDelTag.substr(4) : std::string{};
        if (startsWith(mnuPDelTag, "varg")) {
            bbRemoveGlobalVarName(rest);
            SetScriptVars();
            expandNode(ScriptTree, "glob");
        } else if (startsWith(mnuPDelTag, "vars")) {
            bbRemoveStaticVarName(rest);
            SetScriptVars();
            expandNode(ScriptTree, "stat");
        } else if (startsWith(mnuPDelTag, "ufun")) {
            const int32_t n = keyNumber(mnuPDelTag);
            const UserFunctionRec* f = functionAt(n);
            if (!f) return;
            // The function being edited in this very form is not erased here: UFDelete asks the
            // question itself and closes the form, and swEditUserFunction removes the entry
            // afterwards.
            if (UserFunctionID > 0 && f->id == UserFunctionID) {
                UFDelete();
                return;
            }
            if (suMsgBox(glMsgArg(txtGet(2206, 1), f->name), vbYesNoCancel + vbQuestion) == vbYes) {
                deleteFunction(n);
                // Deleting an earlier entry moves this form's function up: at position 3, it is at
                // 2 once entry 1 is gone.
                if (UserFunctionID > 0) UserFunctionIndex = suUserFunctionIndex(UserFunctionID);
            }
            SetScriptTree();
        }
    }
}

void ScriptForm::UFInsert() {
    const int32_t id = scriptEditHooks().pickUserFunction(-1, "");
    if (id != -1) AddScriptLine(stAction, "ufun" + std::to_string(id));
}

void ScriptForm::UFNew() {
    // Proposes a name from the count, so with three functions in the table it is "My Function 4".
    const std::string name = suInputBox(txtGet(2202, 1), "My Function " + std::to_string(functionCount() + 1));
    if (LastDialogCancel == "1") return;
    if (!frNewUserFunc()) return;
    // The new record is taken to be the last one of the table. Its id is copied before the editor
    // opens, because the table can change meanwhile and f would then no longer be valid.
    UserFunctionRec& f = UserFunctionList.items[static_cast<size_t>(functionCount() - 1)];
    f.name = name;
    const int32_t id = f.id;
    scriptEditHooks().editUserFunction(id);
    if (UserFunctionID > 0) UserFunctionIndex = suUserFunctionIndex(UserFunctionID);
    SetScriptTree();
}

void ScriptForm::UFEdit() {
    const int32_t id = scriptEditHooks().pickUserFunction(-1, "");
    if (id != -1) scriptEditHooks().editUserFunction(id);
    // Done after a cancelled pick as well, which costs only a refresh.
    if (UserFunctionID > 0) UserFunctionIndex = suUserFunctionIndex(UserFunctionID);
    SetScriptTree();
}

void ScriptForm::UFProps() {
    if (UserFunctionID <= 0) return;
    // Passes the position and not the id, so UserFunctionIndex has to be current, which is why the
    // other commands look it up again after table changes.
    scriptEditHooks().editUserFunctionProps(UserFunctionIndex);
    SetFormCaption();
    SetScriptTree();
}

// Only requests the deletion: the "del" tag and hiding the form hand it to swEditUserFunction,
// which erases the entry once uiShowModal has returned.
void ScriptForm::UFDelete() {
    const UserFunctionRec* f = functionAt(UserFunctionIndex);
    if (UserFunctionID <= 0 || !f) return;
    if (suMsgBox(glMsgArg(txtGet(2206, 1), f->name), vbYesNoCancel + vbQuestion) != vbYes) return;
    CancelButt.Tag = "del";
    hide();
}

// Edits one function in a form of its own and stores the result. It refuses with a message when
// the function is already shown in the designer or another editor, or when the id is unknown.
void swEditUserFunction(int32_t id) {
    const std::string idText = std::to_string(id);
    if (swScriptFormLoaded()) {
        // The designer shows this function's body: its walker id ends in
        // "::uf::" and the id.
        const ScriptForm& designer = swScriptForm();
        // The separator in front of the id keeps ids apart that end alike: "::uf::2" is not the
        // end of "::uf::12".
        const std::string tail = "::uf::" + idText;
        const std::string& shown = designer.ScriptDesignerIDNow;
        if (designer.IsScriptDesigner && shown.size() >= tail.size() &&
            shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0) {
            suMsgBox(txtGet(2202, 4), vbInformation);
            return;
        }
    }
    if (suUserFunctionIndex(id) < 0) {
        suMsgBox(txtGet(2202, 0), vbExclamation);
        return;
    }
    // The stars on both sides make the search exact: "*1*" is not found in "*12*".
    const std::string mark = "*" + idText + "*";
    std::string& open = openFunctions();
    if (open.find(mark) != std::string::npos) {
        suMsgBox(txtGet(2202, 4), vbInformation);
        return;
    }
    // From here on there must be no return before the erase at the end, or the function would
    // count as open for the rest of the run.
    open += mark;
    auto form = std::make_unique<ScriptForm>();
    form->Init("", id, "");
    if (swScriptFormLoaded()) {
        const ScriptForm& main = swScriptForm();
        form->move(main.pos() + QPoint(uiTwipsToPx(400), uiTwipsToPx(400)));
    }
    uiShowModal(*form);
    const std::string tag = form->CancelButt.Tag;
    // Looked up again: the function may have been deleted or moved while
    // its editor was open.
    const int16_t index = suUserFunctionIndex(id);
    // A function deleted meanwhile gives a negative index and its script is dropped. Otherwise
    // "del" erases the entry, "1" leaves the stored action as it was, and any other tag stores
    // CurrentAction.
    if (index >= 0) {
        if (tag == "del")
            deleteFunction(index);
        else if (tag != "1")
            UserFunctionList.items[static_cast<size_t>(index)].action = bbActionRecLine(CurrentAction);
    }
    if (const size_t at = open.find(mark); at != std::string::npos) open.erase(at, mark.size());
}
