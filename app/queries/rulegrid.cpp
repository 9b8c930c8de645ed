// The rule-list grid: building the rows from a rule set, the rule buttons'
// states and actions, adding and editing rules, and the shared rule buffer.
#include "queries/rulegrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>
#include <string>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "dialogs/codeedit.h"
#include "dialogs/dlgutil.h"
#include "dialogs/inputdlg.h"
#include "grids/gridview.h"
#include "persist/lookups.h"
#include "records/ruleedit.h"
#include "records/ruleeval.h"
#include "sheets/gridlists.h"
#include "ui/geometry.h"

namespace {

// Turns a rule set into keyed text rows, and turns actions on those rows back into changes of the
// set. The hidden key column is the link: the build writes a key for each row, and the button,
// edit and buffer routines read kind and index back from it to find the rule to change. A change
// is followed by a full rebuild, so a key read earlier may no longer name the same rule. Brackets
// and connector are props of the rule they follow, which is why inserting, deleting and pasting
// have to hand them on to a neighbour.
constexpr int kTextCol = 1;
constexpr int kKeyCol = 2;

// Grows the set when slot i does not exist yet, so an index taken from a row key is checked
// against ruleCount before it comes here. i must not be negative, and the reference holds only
// until the rules vector next grows.
Rule& ruleAt(RuleSet& set, int32_t i) {
    if (set.rules.size() < static_cast<size_t>(i) + 1) set.rules.resize(static_cast<size_t>(i) + 1);
    return set.rules[static_cast<size_t>(i)];
}

int32_t propNum(const Rule& rule, const char* key) { return ParGetNum(rule.props, key); }

void setProp(Rule& rule, const char* key, int32_t value) { ParSet(rule.props, key, std::to_string(value)); }

// The rule index of a key ("rule12" -> 12).
int32_t keyIndex(const std::string& key) { return suKeyNumber(key); }
// Works because every kind the build writes has four letters: "br_o12" gives "br_o" and "rule3"
// gives "rule".
std::string keyKind(const std::string& key) { return glLeft(key, 4); }

void addRow(Grid& grid, const std::string& text, const std::string& key) {
    GridStore& s = grid.Model();
    const int32_t number = s.AddRow("");
    s.SetCell(number, kTextCol, text);
    s.SetCell(number, kKeyCol, key);
}

// Row numbers run from 1, so the count of data rows is also the number of the last row. An empty
// grid is left alone.
void appendToLastRow(Grid& grid, const std::string& text) {
    GridStore& s = grid.Model();
    const int32_t number = s.DataRows();
    if (number < 1) return;
    s.SetCell(number, kTextCol, s.CellText(number, kTextCol) + text);
}

void setEnabled(QWidget* w, bool on) {
    if (w) w->setEnabled(on);
}

// The index of the next rule after the current row (past the end without
// a current row).
int16_t insertionPoint(const Grid& grid, const RuleSet& set) {
    const std::string key = grCurrentRowKey(grid);
    if (key.empty()) return set.ruleCount;
    return static_cast<int16_t>(keyIndex(key));
}

void focusGrid(Grid& grid) { suSetFocus(&grid); }

}  // namespace

RuleBufferRec& ruleBuffer() {
    static RuleBufferRec buffer;
    return buffer;
}

std::string rgRowKey(const Grid& grid, int32_t rowIndex) {
    const GridStore& s = grid.Model();
    // rowIndex is a display position, while cells are addressed by row number, hence the
    // translation below. Header rows and positions past the end have no key and give an empty
    // string.
    if (rowIndex < s.HeaderRows() || rowIndex >= s.RowIndexCount()) return {};
    const int32_t number = s.RowNumberAt(rowIndex);
    if (!s.RowExists(number) || s.Cols() < kKeyCol) return {};
    return s.CellText(number, kKeyCol);
}

void rgBuildRuleGrid(Grid& grid, RuleSet& set) {
    // Position and top row have to be read before RemoveAllRows takes the rows away.
    const std::string pos = grCurrentRowPos(grid);
    const int32_t top = grTopRow(grid);
    grid.SetRedraw(false);
    GridStore& s = grid.Model();
    s.RemoveAllRows();
    s.RemoveAllColumns();
    s.SetHeaderRows(0);
    s.AddColumn("text");
    s.AddColumn("key");
    s.Column(kKeyCol).hidden = true;
    s.Column(kTextCol).width = std::max(4000, uiPxToTwips(grid.viewport()->width()));
    const QFontMetrics metrics(QApplication::font());
    s.SetDefaultRowHeight(uiPxToTwips(metrics.boundingRect(QStringLiteral("Aaqwjgdaert")).height()));

    if (set.ruleCount <= 0) {
        Rule comment;
        comment.leftId = 0;
        ParSet(comment.props, "comment", "1");
        set.rules.assign(1, comment);
        set.ruleCount = 1;
    }
    if (set.rules.size() < static_cast<size_t>(set.ruleCount)) set.rules.resize(static_cast<size_t>(set.ruleCount));

    const std::string andWord = txtGet(2600, 0);
    const std::string orWord = txtGet(2600, 1);
    // level is the bracket depth at the current rule. With rule 0 the comment, rule 1 holding br_o
    // 1 and rule 2 holding br_c 1, the rows are comm0, rule1 with its connector, br_o1, rule2 and
    // br_c2; rule 1 is drawn at level 0 and rule 2 at level 1.
    int16_t level = 0;
    for (int32_t i = 0; i < set.ruleCount; ++i) {
        const Rule& rule = set.rules[static_cast<size_t>(i)];
        const int32_t closing = propNum(rule, "br_c");
        const int32_t opening = propNum(rule, "br_o");
        const std::string index = std::to_string(i);
        // Only rule 0 can become the status row; the comment prop of a later rule is not looked
        // at, and a rule 0 without it is shown as a condition.
        if (i == 0 && propNum(rule, "comment") == 1) {
            int32_t colour = 0xFFFFFF;
            const std::string status = adRuleSetStatusText(set, colour);
            addRow(grid, status, "comm" + index);
            s.CellStyleRef(s.DataRows(), kTextCol).backColor = colour;
        } else {
            addRow(grid, adIndentText(level, 0, "") + adRuleText(set.formId, rule), "rule" + index);
        }
        if (closing > 0) {
            // The depth drops before the closing row is drawn and rises only after the opening row
            // is, so that a matching pair of bracket rows gets the same indent.
            level = static_cast<int16_t>(level - closing);
            addRow(grid, adIndentText(level, closing, ")"), "br_c" + index);
        }
        // The last rule has nothing to connect to and gets no connector unless it opens a bracket.
        if (i != set.ruleCount - 1 || opening > 0) {
            const std::string word = propNum(rule, "isor") == 1 ? orWord : andWord;
            // Between a ")" row and a "(" row of the same rule the connector needs a row of its
            // own. Otherwise it is added to the last row, which is the ")" row if the rule closes
            // a bracket and else the rule's own row.
            if (closing >= 1 && opening >= 1) {
                addRow(grid, adIndentText(level, 0, "") + word, "isor" + index);
            } else if (i != 0) {
                appendToLastRow(grid, " " + word);
            }
        }
        if (opening > 0) {
            addRow(grid, adIndentText(level, opening, "("), "br_o" + index);
            level = static_cast<int16_t>(level + opening);
        }
    }

    if (s.DisplayRows() > 0) {
        grid.MoveFirst();
        grStepRow(grid, 2);
        // The new list can be shorter than the old one, so the saved position is clamped: position
        // 6 in a list of 5 rows becomes 4. stoi throws unless pos begins with a number.
        if (!pos.empty()) grid.SetRowIndex(std::clamp<int32_t>(std::stoi(pos), 0, s.RowIndexCount() - 1));
        if (top >= 0) grSetTopRow(grid, std::min(top, s.RowIndexCount() - 1));
        // Leaves just the current row selected; a selection of several rows does not outlive a
        // rebuild.
        s.ClearSelection();
        if (grid.RowIndex() >= 0) s.AddSelection(grid.RowIndex(), grid.RowIndex());
    }
    grid.SetRedraw(true);
}

void rgUpdatePasteButton(const RuleGridHost& host) { setEnabled(host.ruleBuffButt[2], !ruleBuffer().rules.empty()); }

void rgUpdateRuleButtons(const RuleGridHost& host, const Grid& grid, const RuleSet& set) {
    const std::string key = grCurrentRowKey(grid);
    if (key.empty()) {
        for (int b = 2; b <= 6; ++b) setEnabled(host.ruleButt[static_cast<size_t>(b)], false);
        return;
    }
    const std::string kind = keyKind(key);
    const int32_t n = keyIndex(key);
    const GridStore& s = grid.Model();
    const int32_t lastIndex = s.RowIndexCount() - 1;
    const std::string lastKey = rgRowKey(grid, lastIndex);
    const bool isLast = grid.RowIndex() == lastIndex;
    setEnabled(host.ruleButt[2], kind != "comm");
    setEnabled(host.ruleButt[3], kind != "comm" && kind != "isor");
    // A connector can be toggled only where one follows. On row "rule2" with "br_c2" as the last
    // row, the row itself is not the last, yet rule 2 is the last rule, so the key of the last row
    // is compared too.
    setEnabled(host.ruleButt[4], kind != "comm" && !isLast && lastKey != "br_c" + std::to_string(n));
    setEnabled(host.ruleButt[5], true);
    // A closing bracket needs more than two rules, which means two conditions when rule 0 is the
    // comment.
    setEnabled(host.ruleButt[6], kind != "comm" && set.ruleCount > 2);
}

void rgRuleButtonAction(Grid& grid, RuleSet& set, int16_t button) {
    const std::string key = grCurrentRowKey(grid);
    const std::string kind = keyKind(key);
    const int32_t n = keyIndex(key);
    switch (button) {
    case 0:
        rgInsertRule(grid, set, "");
        return;
    case 2:
        rgEditCurrentRow(grid, set);
        return;
    case 3: {
        if (key.empty() || n < 0 || n >= set.ruleCount) return;
        if (kind == "br_o") {
            // Takes away one bracket, not the whole row: br_o 2 becomes 1, and at 0 the rebuild
            // writes no bracket row.
            setProp(ruleAt(set, n), "br_o", propNum(ruleAt(set, n), "br_o") - 1);
        } else if (kind == "br_c") {
            setProp(ruleAt(set, n), "br_c", propNum(ruleAt(set, n), "br_c") - 1);
        } else if (kind == "rule") {
            if (n > 0) {
                Rule& before = ruleAt(set, n - 1);
                // The props of the deleted rule describe what follows it, so a predecessor without
                // brackets takes them over: deleting B from "A AND B OR C" leaves "A OR C". A
                // predecessor with brackets keeps its own props. This must come before
                // adDeleteRule, while gone still refers to the deleted rule.
                if (propNum(before, "br_o") + propNum(before, "br_c") == 0) {
                    const Rule& gone = ruleAt(set, n);
                    for (const char* k : {"br_o", "br_c", "isor"}) ParSet(before.props, k, ParGet(gone.props, k));
                }
            }
            adDeleteRule(set, static_cast<int16_t>(n));
        }
        rgBuildRuleGrid(grid, set);
        // True only after the last rule was deleted: with rules 0 to 3, deleting 3 leaves a count
        // of 3, equal to n. Removing a bracket keeps n below the count.
        if (set.ruleCount > 0 && set.ruleCount == n) {
            grid.MoveLast();
            focusGrid(grid);
        }
        return;
    }
    case 4:
        if (key.empty() || n < 0 || n >= set.ruleCount) return;
        // Swaps 0 and 1; the build reads 1 as OR and any other value as AND.
        setProp(ruleAt(set, n), "isor", 1 - propNum(ruleAt(set, n), "isor"));
        rgBuildRuleGrid(grid, set);
        return;
    case 5:
    case 6: {
        if (key.empty() || n < 0 || n >= set.ruleCount) return;
        const char* prop = button == 5 ? "br_o" : "br_c";
        setProp(ruleAt(set, n), prop, propNum(ruleAt(set, n), prop) + 1);
        rgBuildRuleGrid(grid, set);
        // The prop name is also the kind of the bracket row, so prop and index make up its key.
        // The row exists after the rebuild because its count is now above 0, and pressing the
        // button again adds to the same rule.
        grSelectRowByKey(grid, std::string(prop) + std::to_string(n));
        focusGrid(grid);
        return;
    }
    default:
        return;
    }
}

bool rgInsertRule(Grid& grid, RuleSet& set, const std::string& kind) {
    const std::string key = grCurrentRowKey(grid);
    int16_t n = insertionPoint(grid, set);
    Rule prepared;
    prepared.op = 3;
    if (kind == "var") {
        const std::string name = suInputTextFormula("");
        // Cancelling is told by the flag and not by the text, so an empty name that was confirmed
        // goes on.
        if (LastDialogCancel == "1") return false;
        prepared.leftId = -102;
        prepared.leftText = name;
    } else if (kind == "formula") {
        // The code editor, opened as a query rule's (mode 4: no special
        // functions, no Save), hands back the given (empty) code when it is
        // cancelled or refused.
        constexpr int16_t kRuleEditorMode = 4;
        const std::string code = suEditCode("", kRuleEditorMode, frFormIndex(set.formId) - 1, -1, "");
        if (code.empty()) return false;
        prepared.leftId = -101;
        prepared.leftText = txtEncode(code);
    }
    // The prepared rule waits in the slot after the last rule, where the
    // insertion takes it from.
    set.rules.resize(static_cast<size_t>(set.ruleCount));
    // The resize has cut off slots beyond the count, so the prepared rule lands exactly at index
    // ruleCount, the index handed to adInsertRule.
    set.rules.push_back(prepared);
    const int16_t countBefore = set.ruleCount;
    if (!adInsertRule(set, "4", set.ruleCount, n, false)) {
        // Drops the waiting rule again, so that a refused insertion leaves no extra slot behind.
        set.rules.resize(static_cast<size_t>(countBefore));
        return false;
    }
    const int32_t added = n + 1;
    // From a rule row the new rule goes between the old rule and its brackets, so the brackets
    // move to the new one: added after rule 2 with br_c 1, rule 3 is the one the ")" follows. From
    // a bracket row they stay put, and the new rule comes after them.
    if (keyKind(key) == "rule") {
        Rule& old = ruleAt(set, n);
        Rule& fresh = ruleAt(set, added);
        ParSet(fresh.props, "br_o", ParGet(old.props, "br_o"));
        ParSet(fresh.props, "br_c", ParGet(old.props, "br_c"));
        ParSet(old.props, "br_o", "0");
        ParSet(old.props, "br_c", "0");
    }
    rgBuildRuleGrid(grid, set);
    grSelectRowByKey(grid, "rule" + std::to_string(added));
    focusGrid(grid);
    return true;
}

void rgEditCurrentRow(Grid& grid, RuleSet& set) {
    const std::string key = grCurrentRowKey(grid);
    if (key.empty()) return;
    if (keyKind(key) != "rule") {
        rgRuleButtonAction(grid, set, 4);
        return;
    }
    const int32_t n = keyIndex(key);
    if (n < 0 || n >= set.ruleCount) return;
    const Rule edited = suEditRule(ruleAt(set, n), frFormIndex(set.formId), 0);
    // The returned rule is stored whatever RuleEditOk says; the flag only decides whether the list
    // is rebuilt.
    ruleAt(set, n) = edited;
    if (RuleEditOk) rgBuildRuleGrid(grid, set);
}

void rgRuleBufferOp(const RuleGridHost& host, Grid& grid, RuleSet& set, const std::string& command) {
    if (command == "copy" || command == "cut") {
        RuleBufferRec& buffer = ruleBuffer();
        // Emptied before the selection is read, so copying without a selected rule row leaves
        // nothing to paste.
        buffer.rules.clear();
        const GridStore& s = grid.Model();
        for (int32_t index = s.HeaderRows(); index < s.RowIndexCount(); ++index) {
            if (!s.IsSelected(index)) continue;
            const std::string key = rgRowKey(grid, index);
            if (keyKind(key) != "rule") continue;
            const int32_t n = keyIndex(key);
            if (n >= 0 && n < set.ruleCount) buffer.rules.push_back(ruleAt(set, n));
        }
        // Brackets after the last copied rule lead out of the copied block, so that copy loses
        // them; the rules before it keep theirs.
        if (!buffer.rules.empty()) {
            ParSet(buffer.rules.back().props, "br_o", "0");
            ParSet(buffer.rules.back().props, "br_c", "0");
        }
        if (command == "cut") rgRuleButtonAction(grid, set, 3);
    } else if (command == "paste" && !ruleBuffer().rules.empty()) {
        // An empty buffer changes nothing.
        const std::string key = grCurrentRowKey(grid);
        int16_t n = insertionPoint(grid, set);
        const int16_t start = n;
        const bool onRule = keyKind(key) == "rule";
        std::string keptOpen, keptClose;
        // The brackets are lifted off before anything is inserted, since the pasted rules go
        // between this rule and them.
        if (onRule) {
            Rule& here = ruleAt(set, n);
            keptOpen = ParGet(here.props, "br_o");
            keptClose = ParGet(here.props, "br_c");
            ParSet(here.props, "br_o", "0");
            ParSet(here.props, "br_c", "0");
        }
        const std::vector<Rule> rules = ruleBuffer().rules;
        int32_t lastPasted = -1;
        for (const Rule& rule : rules) {
            // Each insertion opens slot n + 1, which is then overwritten with the copy: pasting
            // two rules after rule 2 fills slots 3 and 4. A refusal ends the loop but keeps what
            // was pasted so far.
            if (!adInsertRule(set, "4", -1, n, true)) break;
            lastPasted = n + 1;
            ruleAt(set, lastPasted) = rule;
            n = static_cast<int16_t>(n + 1);
        }
        // The brackets that followed the rule pasted after now follow the
        // last rule pasted, also when the rule limit stopped the paste.
        if (onRule && lastPasted >= 0) {
            Rule& last = ruleAt(set, lastPasted);
            ParSet(last.props, "br_o", keptOpen);
            ParSet(last.props, "br_c", keptClose);
        } else if (onRule) {
            // Nothing was inserted, so the rule gets its own brackets back; without this a refused
            // paste would lose them.
            Rule& here = ruleAt(set, start);
            ParSet(here.props, "br_o", keptOpen);
            ParSet(here.props, "br_c", keptClose);
        }
        rgBuildRuleGrid(grid, set);
    }
    rgUpdatePasteButton(host);
}
