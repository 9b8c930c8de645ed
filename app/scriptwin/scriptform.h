// The script editor window: shows the lines of one script in the line list
// and hands the edited script back through the shared current action
// (CurrentAction, key "script", p0 the stored script, p1 the predefined
// variable names). One class serves the script-action editor (the
// program-wide instance), the user-function editor (a fresh instance per
// function) and the step debugger's view of a running script (the
// program-wide instance opened with "debug").
//
// What openers read after the window is hidden: CancelButt.Tag ("" after
// OK, "1" after Cancel or the close box) and, unless it is "1", the edited
// script in CurrentAction; the debugger reads DebugCloseRes.
#pragma once

#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "actions/currentaction.h"
#include "actions/sharednames.h"
#include "actions/scriptlines.h"
#include "actions/varnames.h"
#include "grids/gridview.h"
#include "ui/controls.h"
#include "ui/picbox.h"
#include "ui/tabstrip.h"
#include "ui/toolbar.h"
#include "ui/timers.h"
#include "ui/treeview.h"

class ScriptForm : public QDialog {
    Q_OBJECT
public:
    ScriptForm();
    ~ScriptForm() override;

    // ---- Public state.
    bool ShowScriptTree = true;
    bool IsScriptDesigner = false;
    std::string ScriptDesignerIDNow;
    // The designer's shown place held no script when it was opened.
    bool DesignerPlaceEmpty = false;
    int16_t DebugCloseRes = 0;
    bool DebugFromDesigner = false;
    bool DebugFromDesignerGo = false;

    // ---- Public operations.
    // Prepares the window for one use: actSS the "script" action line to
    // edit (or "debug" for the debugger's view, "" for a user function),
    // uFunctionID the user function whose body is edited (0 none), newVars
    // the predefined variable names that replace the loaded ones when not
    // empty. The caller shows the window afterwards.
    void Init(const std::string& actSS, int32_t uFunctionID, const std::string& newVars);
    // CurrentAction := key "script", p0 the stored lines, p1 PredefinedVars
    // (its other fields kept).
    void SaveScript();
    // True when the script shown may be left (always outside the designer).
    bool ScriptClose();
    // Index of the list's current row (0-based); -1 without rows.
    int16_t sLineNow() const;
    // Rebuilds NameLists and copies them into SharedVarNameLists.
    void SetVL3();
    // Rebuilds the variable and user-function trees' name lists.
    void SetScriptTree();
    // Stores the breakpoint switch ("script_debug_mode") and ticks its menu
    // item when it is 1.
    void SetDebugMode(int16_t isDebug);
    // Answers a debugger stop: DebugCloseRes := code; inside a run started
    // from the designer the window stays (DebugFromDesignerGo := true),
    // otherwise it is hidden, which ends its modal run.
    void CloseDebugWnd(int16_t code);
    // Rebuilds every row of the list and selects line s (the last line
    // when s is -1 or out of range); the empty-script panel shows exactly
    // when there are no lines.
    void RefreshLineList(int16_t s);
    // Makes line index the list's current row, scrolled into view.
    void SelectLine(int16_t index);
    // The structure check before a script is stored: true when it passes;
    // otherwise the offending line is selected and the reason shown
    // (exclamation, no title).
    bool CheckScript();
    // The window caption for the current use.
    void SetFormCaption();
    // Lays the window out for its client size (twips).
    void LayoutWindow();

    // ---- Lines (read by the line commands and the tests).
    ScriptLines Lines;        // ScriptLines of the window
    int16_t ScriptLineCount = 0;
    CurrentActionRec OpenedAction;
    int32_t UserFunctionID = 0;
    int16_t UserFunctionIndex = -1;
    std::string PredefinedVars;
    VarNameLists NameLists;
    bool DebugView = false;
    std::string ScriptTitle;
    int32_t LastDebugRow = 0;

    // ---- Controls.
    QMenuBar MenuBar{this};
    QWidget Client{this};  // every control below sits on it
    Toolbar ruleBar{&Client};
    Toolbar DebugBar{&Client};
    Grid sLineList{&Client};
    Frame DebugVarsFrame{&Client};
    PicBox DebugVarsSep{&DebugVarsFrame};
    Grid DebugVarsList{&DebugVarsFrame};
    TabStrip TreeStrip{&Client};
    Frame TreeFrame{&Client};
    TreeViewCtl BrowseTree{&Client};
    TreeViewCtl ScriptTree{&Client};
    TreeViewCtl ScriptUFTree{&Client};
    PicBox StandartPanelPic{&Client};
    CommandButton OkButt{&StandartPanelPic};
    CommandButton CancelButt{&StandartPanelPic};
    CommandButton HelpButt{&StandartPanelPic};
    PicBox DebugPanelPic{&Client};
    CommandButton DebugButt{&DebugPanelPic};
    PicBox EmptyScriptPic{&Client};
    Label esLab{&EmptyScriptPic};
    CommandButton ActionButt{&EmptyScriptPic};
    PicBox VSepPic{&Client};
    CommandButton SHTreeButt{&Client};
    CommandButton TreeCloseButt{&Client};
    CommandButton DelLineButt{&Client};

    // Menus.
    QMenu mnuScript{this};
    QAction* mnuSave = nullptr;
    QAction* mnuScriptHTML = nullptr;
    QAction* mnuDelete = nullptr;
    QAction* mnuLine123 = nullptr;
    QAction* mnuQuit = nullptr;
    QMenu mnuDebug{this};
    MenuArray mnuDebug2{mnuDebug};
    QMenu mnuEditM{this};
    QAction* mnuEdit = nullptr;
    QAction* mnuHS = nullptr;
    QAction* mnuCommentLine = nullptr;
    MenuArray mnuEdit2{mnuEditM};
    QMenu mnuAdd{this};
    MenuArray mnuAdd2{mnuAdd};
    QMenu mnuAddIf{this};
    MenuArray mnuAddIf2{mnuAddIf};
    QMenu mnuAddVar{this};
    MenuArray mnuAddVar2{mnuAddVar};
    QMenu mnuAddGoTo{this};
    MenuArray mnuAddGoTo2{mnuAddGoTo};
    QMenu mnuUFunctions{this};
    QAction* mnuUFIns = nullptr;
    QAction* mnuUFNew = nullptr;
    QAction* mnuUFEdit = nullptr;
    QAction* mnuLineUF = nullptr;
    QAction* mnuUFProps = nullptr;
    QAction* mnuUFDelete = nullptr;
    QMenu mnuHelp{this};
    QAction* mnuHelp2 = nullptr;

    // Button handlers (also run by their menu entries).
    void OkClick();
    void CancelClick();
    void HelpClick();
    // The tab choice: the tree of the selected tab shows while the tree
    // pane is shown.
    void ApplyTreeTab();
    // Shows or hides the tree pane and stores the choice.
    void ToggleTreePane();
    // Writes the list as an HTML page and opens it.
    void ExportHtml();

    // The step debugger's commands (scriptdebug.cpp).
    // Start (stepMode false) or Start Debug (true): stores the shown script,
    // runs it as the current action on the main window's record and waits
    // for each stop inside this window; then back to the designer view.
    void DebugStart(bool stepMode);
    // The current action line's breakpoint switched; any other line type
    // shows 2392/0. Switches stopping on breakpoints on.
    void ToggleBreakpoint();
    // Switches the stored "script_debug_mode" between 1 and 0.
    void ToggleStopOnBreakpoints();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadCaptions();
    void buildMenus();
    void fillDebugVars();
    void closeBox();
    // The narrowest tree pane (twips): 2700, or wider when its tabs and the
    // close button at the end of their row need more, so that the button
    // never covers a tab.
    int treePaneMinWidth() const;

    double splitDragX_ = 0;
    bool splitDragging_ = false;

    // ---- Line editing, the variables and user-function trees and the
    // designer's browse tree (scriptedit.cpp, scriptvars.cpp,
    // scriptbrowse.cpp).
public:
    // Deferred menu commands: an add-line command (mnuAddIf2 index + 1, or
    // mnuAddGoTo2 index + 100; 0 none) for MenuTimer, the index of the
    // chosen mnuAddVar2 item as text (the Tag of mnuAddVar; "" none) for
    // MenuTimer, and a tree or line command ("editline", "new", "edit",
    // "del", "glob", "stat"; "" none) for mnuPTimer. Each tick clears what it
    // takes before running it.
    int16_t PendingLineCommand = 0;
    std::string mnuAddVarTag;
    std::string PendingVarCommand;
    bool MouseOnCell = false;        // the last release over the list was on a cell
    std::string SelectedVarName;     // the variables tree's node at the last release
    TimerCtl MenuTimer{this};
    TimerCtl mnuPTimer{this};
    // The trees' popup menu; the targets of its commands.
    QMenu mnuPUpEdit{this};
    QAction* mnuPEdit = nullptr;
    QAction* mnuPNew = nullptr;
    QAction* mnuPDel = nullptr;
    QAction* mnuPGlob = nullptr;
    QAction* mnuPStat = nullptr;
    std::string mnuPEditTag, mnuPNewTag, mnuPDelTag;

    // Builds a line of type (asking the user as its type needs; group: the
    // action group offered by the chooser, or "ufun" + id for a call of
    // that user function) and inserts it after the current line (slot 0
    // without one). Cancelled: nothing changes. Without noRefresh the list
    // is rebuilt with the new line selected and the variable nodes
    // refreshed.
    void AddScriptLine(int16_t type, const std::string& group, bool noRefresh = false);
    // Removes line n (-1: nothing); without noRefresh rebuilds the list
    // selecting n (the last line when n is now past the end).
    void DeleteScriptLine(int16_t n, bool noRefresh = false);
    // Edits the current line in the dialog of its type ("editline"); a
    // type with nothing to edit shows 1781/3.
    void EditLine();
    // The edit menu's Cut (0), Copy (1), Paste (2) and Delete (3) over the
    // program-wide line clipboard; -1 only updates the Paste item (enabled
    // while the clipboard holds lines) and the variable nodes.
    void EditCommand(int index);
    // Moves the current line up (0) or down (1); a beep at either end.
    void MoveLine(int index);
    // Switches the current line off (keeping its type, icon and text as
    // shown in "commented_tip", "commented_icon", "commented_text") or back
    // on; comments and an empty list are left alone.
    void CommentLine();
    // Expands the collapsed block after the current line, or collapses the
    // block that the current End If closes (from the menu: the first shown
    // End If from the current line on). True when it changed something or
    // showed a message.
    bool ToggleBlock(bool fromMenu);
    // Delete Script (designer): asks 2360/1 when the shown script has
    // lines, then empties the stored script and fills the browse tree anew.
    void DeleteScript();
    // The menu entry Hide/Show Block: ToggleBlock, or 1785/5 when there was
    // nothing to do.
    void HideShowClick();

    // Rebuilds the variable and user-function trees' nodes.
    void SetScriptVars();
    // The user-functions menu.
    void UFInsert();
    void UFNew();
    void UFEdit();
    void UFProps();
    void UFDelete();

    // Fills the browse tree from the script walker and shows the script to
    // edit ("last_edited_script", else the first one listed).
    void SetBrowseList();
    // Switches the designer to the script of a node (a group node: nothing).
    void BrowseNodeClick(const TreeNode& node);

private:
    void wireLineEditing();
    void wireTrees();
    void menuTimerTick();
    void mnuPTimerTick();
    void lineListMouseUp(int button, int x, int y);
    bool lineListKeyUp(int vk);
    // The trees' popup items back to their first state: Edit, Delete and
    // New shown and disabled, Global and Static hidden.
    void resetTreePopup();
    void scriptTreeMouseUp(int button);
    void ufTreeMouseUp(int button);
    void ufTreeDblClick();
    void popupTrees();
    void runTreeCommand(const std::string& command);
    void SetVarNode(const std::string& group, const std::string& prefix, const std::string& name);
    void expandNode(TreeViewCtl& tree, const std::string& key);
    // The line list's selection as the lines of its first range.
    std::vector<int16_t> firstRangeLines() const;
    // Lines slots past ScriptLineCount dropped, so that inserting works on
    // the lines in use.
    void trimLines();
};

// The line clipboard: one for the whole program, shared by every editor
// window; only the next Cut or Copy replaces its lines.
struct ScriptLineClipboardRec {
    ScriptLines lines;
    int16_t count = 0;
};
extern ScriptLineClipboardRec ScriptLineClipboard;

// The user-function editor's opener: refuses a function that the designer
// shows (2202/4), one that is not in the table (2202/0) or one already open
// in an editor (2202/4); otherwise edits its body in a new window, then
// deletes the function (tag "del"), keeps it (tag "1") or stores the edited
// body. The function is looked up by its id again afterwards, so a
// function deleted meanwhile is left alone.
void swEditUserFunction(int32_t id);
// Opens the script designer modally on the program-wide instance (611/2
// when it is already shown); with no stored script it offers the scripts
// help topic instead (2350/1).
void swOpenScriptDesigner();

// The program-wide instance, made on first use; swUnloadScriptForm
// destroys it (end of the run, tests).
ScriptForm& swScriptForm();
void swUnloadScriptForm();
bool swScriptFormLoaded();

// The action engine's debugger stop: the program-wide instance in its
// debugger view over the stopped run. Inside a run started from the
// designer, or while the designer is shown, the window stays and the stop
// waits until it is answered; otherwise the view is shown modally. The
// answer code (1 to 5).
int16_t swDebuggerAnswer();

// The script-action editor: the program-wide instance on a "script" action
// line with the caller's predefined variable names, shown modally. The
// edited action line, or actionLine itself when the user cancelled.
std::string swEditActionScript(const std::string& actionLine, const std::string& predefined);
