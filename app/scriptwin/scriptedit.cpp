// The script editor's line editing: adding lines of every type, editing the
// current line, the program-wide line clipboard, moving, switching lines off
// and on, collapsing and expanding blocks, Delete Script, the deferred menu
// commands (MenuTimer, mnuPTimer) and the line list's mouse and key events.
#include <QAction>
#include <QCursor>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

#include "actions/actionline.h"
#include "actions/currentaction.h"
#include "actions/scriptwalk.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/inputdlg.h"
#include "dialogs/optpages.h"
#include "records/rulesets.h"
#include "scriptwin/scripthooks.h"
#include "scriptwin/scriptform.h"
#include "scriptwin/scriptlist.h"
#include "ui/keys.h"
#include "ui/modal.h"

// Cut and copy replace the content with copies of the lines; pasting leaves it filled, so the same
// lines can be pasted again.
ScriptLineClipboardRec ScriptLineClipboard;

namespace {

// Interval of the two deferred-command timers (ms).
constexpr int kMenuTimerMs = 10;
// Virtual-key codes the line list answers.
constexpr int kVkReturn = 13;
constexpr int kVkInsert = 45;
constexpr int kVkBracketLeft = 219;
constexpr int kVkBracketRight = 221;
// Mouse buttons of the list events.
constexpr int kRightButton = 2;

// The action groups of the mnuAddVar2 items.
constexpr const char* kVarGroups[] = {"vt", "vm", "vu", "vr", "vf"};

// A variable name as lines store it: trimmed and lower-cased.
std::string varNameOf(const std::string& text) {
    return txtTrimBlanks(codecLower(text));
}

// The collapsed state is kept in the line's own props, so it goes along when a line is moved, cut
// or pasted.
bool lineHidden(const ScriptLine& line) { return ccVal(ParGet(line.props, "hidden")) == 1; }

}  // namespace

// Brings the count and the vector into agreement: a count of 5 over 3 lines becomes 3, and a count
// of 2 over 3 lines drops the third. The editing methods call it first, so that an index below
// ScriptLineCount is valid in Lines. It may shrink the vector, so take references to lines only
// afterwards.
void ScriptForm::trimLines() {
    ScriptLineCount = static_cast<int16_t>(std::clamp<int32_t>(ScriptLineCount, 0, static_cast<int32_t>(Lines.size())));
    Lines.resize(static_cast<size_t>(ScriptLineCount));
}

// Connects menus, buttons, timers and list events to the editing methods. Several handlers only
// note a command in mnuAddVarTag, PendingLineCommand or PendingVarCommand, and a timer tick
// carries it out later. Call it once per form: a second call would connect the handlers again and
// one click would add two lines.
void ScriptForm::wireLineEditing() {
    // Shortcuts of the line commands.
    mnuAdd2.Item(0).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuAdd2.Item(1).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    const std::pair<int, Qt::Key> ifKeys[] = {
        {2, Qt::Key_I}, {3, Qt::Key_F}, {4, Qt::Key_E}, {5, Qt::Key_Y}, {7, Qt::Key_R}};
    for (const auto& [index, key] : ifKeys) mnuAddIf2.Item(index).setShortcut(QKeySequence(Qt::CTRL | key));
    mnuEdit2.Item(0).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuEdit2.Item(1).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuEdit2.Item(2).setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuEdit2.Item(3).setShortcut(QKeySequence(Qt::Key_Delete));
    mnuEditM.setObjectName(QStringLiteral("mnuEditM"));
    mnuAdd.setObjectName(QStringLiteral("mnuAdd"));
    mnuAddIf.setObjectName(QStringLiteral("mnuAddIf"));
    mnuAddVar.setObjectName(QStringLiteral("mnuAddVar"));
    mnuAddGoTo.setObjectName(QStringLiteral("mnuAddGoTo"));
    sLineList.SetMultiSelect(true);

    connect(&mnuAdd2, &MenuArray::Click, this, [this](int index) {
        if (index == 0) AddScriptLine(stAction, "no_var");
        if (index == 1) AddScriptLine(stComment, "");
    });
    // The index is kept as text so that item 0 ("0") differs from nothing pending (empty).
    connect(&mnuAddVar2, &MenuArray::Click, this, [this](int index) { mnuAddVarTag = std::to_string(index); });
    // One is added because 0 means nothing pending. The tick takes it off again and uses the
    // result as the line type, so the order of the menu items must follow the type values: item 2
    // is noted as 3 and adds a line of type 2.
    connect(&mnuAddIf2, &MenuArray::Click, this,
            [this](int index) { PendingLineCommand = static_cast<int16_t>(index + 1); });
    // Values from 100 up are positions in the kJumpTypes table of menuTimerTick, which must keep
    // the order of this menu.
    connect(&mnuAddGoTo2, &MenuArray::Click, this,
            [this](int index) { PendingLineCommand = static_cast<int16_t>(index + 100); });
    connect(mnuEdit, &QAction::triggered, this, [this] { PendingVarCommand = "editline"; });
    connect(mnuHS, &QAction::triggered, this, &ScriptForm::HideShowClick);
    connect(mnuCommentLine, &QAction::triggered, this, &ScriptForm::CommentLine);
    connect(&mnuEdit2, &MenuArray::Click, this, &ScriptForm::EditCommand);
    connect(mnuDelete, &QAction::triggered, this, &ScriptForm::DeleteScript);
    connect(&ActionButt, &CommandButton::Click, this, [this] { AddScriptLine(stAction, "b"); });
    connect(&ruleBar, &Toolbar::ButtonClick, this, [this](const std::string& key) {
        if (key == "add_action") AddScriptLine(stAction, "b");
        else if (key == "add_variable") uiPopupMenuAt(mnuAddVar, QCursor::pos());
        else if (key == "add_rule") uiPopupMenuAt(mnuAddIf, QCursor::pos());
        else if (key == "add_goto") uiPopupMenuAt(mnuAddGoTo, QCursor::pos());
        else if (key == "add_comment") AddScriptLine(stComment, "");
        else if (key == "del") EditCommand(3);
        else if (key == "ufprops") UFProps();
    });

    MenuTimer.SetInterval(kMenuTimerMs);
    mnuPTimer.SetInterval(kMenuTimerMs);
    connect(&MenuTimer, &TimerCtl::Timer, this, &ScriptForm::menuTimerTick);
    connect(&mnuPTimer, &TimerCtl::Timer, this, &ScriptForm::mnuPTimerTick);

    // The line list's events.
    connect(&sLineList, &Grid::DblClick, this, [this] {
        // MouseOnCell still holds what the last MouseUp found, so a double click outside the cells
        // does nothing.
        if (DebugView || !MouseOnCell) return;
        // A row that can neither expand nor collapse is opened for editing instead.
        if (!ToggleBlock(false)) PendingVarCommand = "editline";
    });
    // Enter: the grid reports it as the key code (13), not as a character.
    connect(&sLineList, &Grid::KeyDown, this, [this](int& keyCode, int) {
        if (!DebugView && keyCode == kVkReturn) PendingVarCommand = "editline";
    });
    connect(&sLineList, &Grid::MouseUp, this,
            [this](int button, int, int x, int y) { lineListMouseUp(button, x, y); });
    connect(&sLineList, &Grid::BeforeEdit, this, [this](int32_t, int, bool& cancel) {
        // Typing into the cell itself is always refused; a line changes only through the dialogs
        // of EditLine.
        cancel = true;
        if (!DebugView) PendingVarCommand = "editline";
    });
    sLineList.installEventFilter(this);
    // The rows follow the list's width (their texts break to it).
    sLineList.viewport()->installEventFilter(this);
}

// Returns true when the key was used here; in the debugger view no key changes the script.
bool ScriptForm::lineListKeyUp(int vk) {
    if (DebugView) return false;
    // The Delete key is served by the edit menu's shortcut; its release
    // here is left alone so that one stroke deletes once.
    switch (vk) {
    case kVkInsert: AddScriptLine(stAction, "b"); return true;
    case kVkBracketLeft: MoveLine(0); return true;
    case kVkBracketRight: MoveLine(1); return true;
    default: return false;
    }
}

void ScriptForm::lineListMouseUp(int button, int x, int y) {
    // Noted for every button, before the right-button test, because the double-click handler
    // relies on it after left clicks too.
    MouseOnCell = sLineList.HitTest(x, y).area == garCell;
    if (button != kRightButton) return;
    QMenu& menu = MouseOnCell ? mnuEditM : mnuAdd;
    // Both menus are disabled in the debugger view: nothing pops up then.
    if (!menu.menuAction()->isEnabled()) return;
    uiPopupMenuAt(menu, QCursor::pos());
}

// Carries out the commands noted by the add menus. Each is cleared before AddScriptLine runs: its
// dialogs may let this timer tick again, and a command still pending would then run a second time.
void ScriptForm::menuTimerTick() {
    if (!mnuAddVarTag.empty()) {
        const int index = static_cast<int>(ccVal(mnuAddVarTag));
        mnuAddVarTag.clear();
        if (index >= 0 && index < static_cast<int>(std::size(kVarGroups))) AddScriptLine(stAction, kVarGroups[index]);
    }
    if (PendingLineCommand != 0) {
        const int16_t command = std::exchange(PendingLineCommand, int16_t{0});
        if (command < 100) {
            AddScriptLine(static_cast<int16_t>(command - 1), "b");
        } else {
            // Position k belongs to item k of the jump menu: item 2 arrives as 102 and adds
            // stForEach. Positions past the end are ignored.
            static constexpr int16_t kJumpTypes[] = {stGoTo, stLabel, stForEach, stNextItem, stEndPass, stExitLoop};
            const int k = command - 100;
            if (k < static_cast<int>(std::size(kJumpTypes))) AddScriptLine(kJumpTypes[k], "");
        }
    }
}

void ScriptForm::mnuPTimerTick() {
    if (PendingVarCommand.empty()) return;
    // Taken out before it runs, for the same reason as in menuTimerTick; whatever is not
    // "editline" goes to the tree commands.
    const std::string command = std::exchange(PendingVarCommand, std::string{});
    if (command == "editline")
        EditLine();
    else
        runTreeCommand(command);
}

// Asks for the content that the line type needs and inserts the new line below the current one.
// Nothing in the script changes until the dialog has been answered, so a cancel leaves it as it
// was. For actions, group is handed to the action editor as a preselection. With noRefresh the
// caller has to rebuild the list and the variables itself.
void ScriptForm::AddScriptLine(int16_t type, const std::string& group, bool noRefresh) {
    trimLines();
    // Line numbers and the count are int16_t, so a full script takes no further line.
    if (ScriptLineCount >= INT16_MAX) return;
    const int16_t c = sLineNow();
    ScriptLine line;
    line.type = type;
    bool cancelled = false;
    switch (type) {
    case stAction:
        // A group such as "ufun12" already names its function: the line is built with 12 as first
        // parameter and no dialog opens.
        if (group.rfind("ufun", 0) == 0) {
            line.text = bbBuildActionLine("ufunction", ActionParams{std::to_string(static_cast<int32_t>(ccVal(group.substr(4)))), "", "", ""});
        } else {
            const ActionLineAnswer answer = scriptEditHooks().editActionLine("", NameLists, group, "");
            cancelled = answer.cancelled;
            line.text = answer.line;
            ParSet(line.props, "varname", varNameOf(answer.varName));
        }
        break;
    case stIf:
    case stElseIf: {
        RuleSet set;
        frInitRuleSet(set, 0, -1);
        cancelled = !suEditRuleSet(set);
        if (!cancelled) line.text = frRuleSetToText(set);
        break;
    }
    case stComment:
        line.text = suInputBox(txtGet(1786, 0), "", false, "", true);
        // Only the cancel mark counts here, since an empty comment is allowed. It has to be read
        // before another dialog can set it anew.
        cancelled = LastDialogCancel == "1";
        break;
    case stIfAskYes:
        line.text = suEditTextFormula(txtGet(1786, 2), 0, txtGet(1786, 1));
        cancelled = LastDialogCancel == "1";
        break;
    case stGoTo:
    case stLabel:
        line.text = txtTrimBlanks(suInputBox(txtGet(1789, 0), "", false, "", false));
        // Unlike a comment, a jump or label needs a name, so an empty text counts as a cancel.
        cancelled = line.text.empty() || LastDialogCancel == "1";
        break;
    case stForEach: {
        const ActionLineAnswer answer = scriptEditHooks().editActionLine("", NameLists, "for", "");
        cancelled = answer.cancelled;
        line.text = answer.line;
        ParSet(line.props, "varname", "");
        break;
    }
    // The remaining types carry no text and are inserted as they are, without a question.
    default:
        break;
    }
    if (cancelled) return;
    // With no current line c is -1 and the new line becomes the first.
    Lines.insert(Lines.begin() + (c + 1), std::move(line));
    ScriptLineCount = static_cast<int16_t>(ScriptLineCount + 1);
    if (!noRefresh) {
        RefreshLineList(static_cast<int16_t>(c + 1));
        SetScriptVars();
    }
}

void ScriptForm::DeleteScriptLine(int16_t n, bool noRefresh) {
    trimLines();
    // Also catches the -1 of a missing current line, so callers may pass sLineNow() unchecked.
    if (n < 0 || n >= ScriptLineCount) return;
    Lines.erase(Lines.begin() + n);
    ScriptLineCount = static_cast<int16_t>(ScriptLineCount - 1);
    if (!noRefresh) RefreshLineList(n);
}

// Opens the dialog that fits the type of the current line and writes the answer back into the same
// line. The number and order of lines stay the same, so only this row is drawn again, but the
// variables are collected anew because an action may now name another one.
void ScriptForm::EditLine() {
    trimLines();
    const int16_t c = sLineNow();
    if (c < 0 || c >= ScriptLineCount) return;
    ScriptLine& line = Lines[static_cast<size_t>(c)];
    switch (line.type) {
    case stAction: {
        const ActionLineAnswer answer =
            scriptEditHooks().editActionLine(line.text, NameLists, "", ParGet(line.props, "varname"));
        line.text = answer.line;
        ParSet(line.props, "varname", varNameOf(answer.varName));
        break;
    }
    case stIf:
    case stElseIf: {
        RuleSet set;
        if (std::optional<RuleSet> read = frRuleSetFromText(line.text))
            set = std::move(*read);
        else
            frInitRuleSet(set, 0, -1);
        suEditRuleSet(set);
        line.text = frRuleSetToText(set);
        break;
    }
    case stComment:
        line.text = suInputBox(txtGet(1786, 0), line.text, false, "", true);
        break;
    case stIfAskYes:
        line.text = suEditTextFormula(line.text, 0, txtGet(1786, 1));
        break;
    case stGoTo:
    case stLabel: {
        const std::string name = txtTrimBlanks(suInputBox(txtGet(1789, 0), line.text, false, "", false));
        // A cancelled or blank answer keeps the old name.
        if (!name.empty() && LastDialogCancel != "1") line.text = name;
        break;
    }
    case stForEach:
        line.text = scriptEditHooks().editActionLine(line.text, NameLists, "for", "").line;
        break;
    // Types without a text have nothing to edit; returning here skips the redraw as well.
    default:
        suMsgBox(txtGet(1781, 3), vbInformation);
        return;
    }
    ShowLine(sLineList, Lines, ScriptLineCount, c);
    SetScriptVars();
}

// Line indexes of the first selected range, in ascending order and cut to the existing lines;
// further ranges are ignored. Empty without a selection. EditCommand depends on the ascending
// order when it deletes from the end.
std::vector<int16_t> ScriptForm::firstRangeLines() const {
    std::vector<int16_t> rows;
    const auto& ranges = sLineList.Model().Selection();
    if (ranges.empty()) return rows;
    const GridRange r = ranges.front();
    for (int32_t i = std::max(r.first, 0); i <= r.last && i < ScriptLineCount; ++i)
        rows.push_back(static_cast<int16_t>(i));
    return rows;
}

// Index 0 cuts, 1 copies, 2 pastes and 3 deletes, in the order of the mnuEdit2 items.
void ScriptForm::EditCommand(int index) {
    trimLines();
    auto deleteRows = [this](const std::vector<int16_t>& rows) {
        // From the last to the first; one rebuild, after the first row.
        for (size_t k = rows.size(); k-- > 0;) DeleteScriptLine(rows[k], k != 0);
    };
    if (index == 0 || index == 1) {
        // Returns before the clipboard is touched, so a cut or copy without a selection keeps the
        // earlier content.
        if (sLineList.Model().Selection().empty()) {
            suMsgBox(txtGet(1788, 0), vbExclamation);
            return;
        }
        const std::vector<int16_t> rows = firstRangeLines();
        ScriptLineClipboard = {};
        // The lines are copied before any is deleted, as deleting shifts what the row numbers
        // point to.
        for (int16_t row : rows) ScriptLineClipboard.lines.push_back(Lines[static_cast<size_t>(row)]);
        ScriptLineClipboard.count = static_cast<int16_t>(rows.size());
        if (index == 0) deleteRows(rows);
    } else if (index == 2) {
        // The smaller of count and size is used, so the insert below cannot run past the stored
        // lines.
        const int32_t k = std::min<int32_t>(ScriptLineClipboard.count,
                                            static_cast<int32_t>(ScriptLineClipboard.lines.size()));
        // A paste that would pass the int16_t limit is left out as a whole, not cut short.
        if (k > 0 && ScriptLineCount + k <= INT16_MAX) {
            const int16_t c = sLineNow();
            Lines.insert(Lines.begin() + (c + 1), ScriptLineClipboard.lines.begin(),
                         ScriptLineClipboard.lines.begin() + k);
            ScriptLineCount = static_cast<int16_t>(ScriptLineCount + k);
            RefreshLineList(static_cast<int16_t>(c + 1));
        }
    } else if (index == 3) {
        // Without a selection, Delete falls back to the current line.
        if (sLineList.Model().Selection().empty())
            DeleteScriptLine(sLineNow());
        else
            deleteRows(firstRangeLines());
    }
    // Paste becomes available with the first cut or copy.
    mnuEdit2.Item(2).setEnabled(ScriptLineClipboard.count > 0);
    SetScriptVars();
}

// Swaps the current line with its neighbour: index 0 moves it up, 1 down. Only this one line
// moves, even when it opens or closes a block.
void ScriptForm::MoveLine(int index) {
    trimLines();
    const int16_t c = sLineNow();
    const int32_t t = c + (2 * index - 1);
    // c needs its own test: with no current line (-1), moving down would give t = 0, which looks
    // valid.
    if (c < 0 || t < 0 || t >= ScriptLineCount) {
        scriptEditHooks().beep();
        return;
    }
    std::swap(Lines[static_cast<size_t>(c)], Lines[static_cast<size_t>(t)]);
    // The list is rebuilt at the new position, so repeated key strokes carry the same line
    // further.
    RefreshLineList(static_cast<int16_t>(t));
}

void ScriptForm::CommentLine() {
    trimLines();
    const int16_t c = sLineNow();
    if (c < 0 || c >= ScriptLineCount) return;
    ScriptLine& line = Lines[static_cast<size_t>(c)];
    if (line.type == stComment) return;
    if (line.type == stCommentedOut) {
        line.type = static_cast<int16_t>(ParGetNum(line.props, "commented_tip"));
    } else {
        const GridStore& m = sLineList.Model();
        ParSet(line.props, "commented_tip", std::to_string(line.type));
        // The icon and text are taken from the row on screen (line c is grid row c + 1), so this
        // must happen before the type changes and ShowLine draws the row anew.
        ParSet(line.props, "commented_icon", m.CellText(c + 1, 2));
        ParSet(line.props, "commented_text", m.CellText(c + 1, 3));
        line.type = stCommentedOut;
    }
    ShowLine(sLineList, Lines, ScriptLineCount, c);
}

// Expands the hidden lines below the current one or, failing that, collapses the block whose End
// If is current. True means the request was dealt with, even if only by a message; on false the
// double click edits the line and the menu command shows a hint.
bool ScriptForm::ToggleBlock(bool fromMenu) {
    trimLines();
    int16_t c = sLineNow();
    if (c < 0 || c >= ScriptLineCount) return false;
    const int32_t count = ScriptLineCount;
    auto at = [this](int32_t i) -> ScriptLine& { return Lines[static_cast<size_t>(i)]; };
    // Expand the collapsed block that follows the current line.
    if (c < count - 1 && lineHidden(at(c + 1))) {
        int32_t j = c + 1;
        // The whole run of hidden lines is opened, so inner blocks that were collapsed before open
        // along with the outer one.
        for (; j < count && lineHidden(at(j)); ++j) ParSet(at(j).props, "hidden", "0");
        const int32_t last = j < count ? j : count - 1;
        for (int32_t i = c + 1; i <= last; ++i) ShowLine(sLineList, Lines, count, i);
        ShowLine(sLineList, Lines, count, c);
        return true;
    }
    // The menu command need not start on an End If: it looks downwards from the current line for
    // the next visible one and selects it. A double click acts only on the row that was hit.
    if (fromMenu) {
        for (int32_t k = c; k < count; ++k) {
            if (!lineHidden(at(k)) && at(k).type == stEndIf) {
                SelectLine(static_cast<int16_t>(k));
                c = static_cast<int16_t>(k);
                break;
            }
        }
    }
    if (at(c).type != stEndIf) return false;
    // Collapse the block that this End If closes.
    const int32_t e = c;
    // The block starts at the nearest line above that has the same level as the End If; deeper
    // lines in between belong to its inside.
    const int16_t level = bbLineLevel(Lines, e);
    int32_t o = -1;
    for (int32_t i = e - 1; i >= 0; --i) {
        if (bbLineLevel(Lines, i) == level) {
            o = i;
            break;
        }
    }
    if (o < 0) {
        suMsgBox(txtGet(1785, 4), vbInformation);
        // True although nothing was collapsed, so that no second message or edit dialog follows.
        return true;
    }
    for (int32_t i = o + 1; i <= e; ++i) ParSet(at(i).props, "hidden", "1");
    for (int32_t i = o + 1; i <= e; ++i) ShowLine(sLineList, Lines, count, i);
    ShowLine(sLineList, Lines, count, o);
    // The former current line is now hidden, so the selection moves to the opening line, where the
    // next toggle finds hidden lines below and expands them.
    SelectLine(static_cast<int16_t>(o));
    return true;
}

void ScriptForm::HideShowClick() {
    if (!ToggleBlock(true)) suMsgBox(txtGet(1785, 5), vbInformation);
}

void ScriptForm::DeleteScript() {
    if (!IsScriptDesigner || ScriptDesignerIDNow.empty()) return;
    // An empty script is deleted without a question; any answer but Yes keeps the script.
    if (ScriptLineCount > 0 && suMsgBox(txtGet(2360, 1), vbYesNoCancel + vbQuestion) != vbYes) return;
    // The shown script is the one deleted; it is forgotten before the tree
    // is filled again, so that leaving it cannot store it back.
    std::string target = std::exchange(ScriptDesignerIDNow, std::string{});
    ScriptWalkBuffer.clear();
    ieWalkScripts("delete_script", target);
    ScriptLineCount = 0;
    Lines.clear();
    // Filling the tree also selects and loads another script, if there is one, and that sets
    // ScriptDesignerIDNow again. The old lines must be gone by then.
    SetBrowseList();
    // Still empty means that no script was opened, so caption, list and variables have to be
    // cleared here.
    if (ScriptDesignerIDNow.empty()) {
        // Nothing left to show.
        ScriptTitle.clear();
        SetFormCaption();
        RefreshLineList(-1);
        SetScriptVars();
    }
}
