// The script editor's line list: rows of script lines and the structure
// check.
#include "scriptwin/scriptlist.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/describe.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "dialogs/menuicons.h"
#include "grids/gridview.h"
#include "records/paramtexts.h"
#include "sheets/presets.h"
#include "ui/imagelist.h"

namespace {

constexpr int16_t kSlRuleSetKind = 161;  // parameter kind of a condition's rule set
constexpr int kSlRowLines = 3;           // rows are three text lines high

bool slHiddenLine(const ScriptLine& line) {
    return ccVal(ParGet(line.props, "hidden")) == 1;
}
// Not the plain opposite of slHiddenLine: a "hidden" value other than 0 or 1 satisfies neither
// test.
bool slNotHiddenLine(const ScriptLine& line) {
    return ccVal(ParGet(line.props, "hidden")) == 0;
}

// Position (from 1) of key in the menu image list, 0 when it is not there.
int32_t slMenuIconIndex(const std::string& key) {
    if (key.empty()) return 0;
    const ImageList* images = uiMenuImages();
    return images ? images->IndexOf(key) : 0;
}

std::string slVarRef(const std::string& name) { return bbVarRef(name); }

// The display text of a For Each line by its loop source.
std::string slForEachText(const std::string& text) {
    // The loop source's key picks the wording; p[0] is the loop variable in each form and the
    // later parameters fill in the source. An unknown key gives an empty text.
    std::string key;
    ActionParams p;
    bbParseActionLine(text, key, p);
    if (key == "for_list")
        return txtGet(1797, 3) + " " + slVarRef(p[0]) + txtGet(1797, 4) + " " + p[1];
    if (key == "for_recs") return txtGet(1797, 5) + " " + slVarRef(p[0]);
    if (key == "for_int")
        return txtGet(1797, 6) + " " + slVarRef(p[0]) + txtGet(1797, 7) + " " + p[1] + txtGet(1797, 8) +
               " " + p[2] + txtGet(1797, 9) + " " + p[3];
    if (key == "for_sql")
        return txtGet(5550, 0) + " " + slVarRef(p[0] + "...") + " = " + txtGet(5550, 1) + " \"" + p[1] +
               "\"";
    if (key == "for_regexp")
        return txtGet(4850, 0) + " " + slVarRef(p[0]) + " = " + txtGet(4850, 1) + " '" + p[1] + "' " +
               txtGet(4850, 2) + " '" + p[2] + "'";
    return {};
}

// The display text of an action line, with the result variable in front
// and the icon of its category.
std::string slActionText(const ScriptLine& line, int32_t& icon) {
    std::string text = bbDescribeActionLine(line.text, false);
    std::string key;
    ActionParams p;
    bbParseActionLine(line.text, key, p);
    // An empty catalog leaves nothing to index below, so the bare description is returned, without
    // result variable or icon.
    if (ActionCatalog.empty()) return text;
    const ActionDef& entry = ActionCatalog[static_cast<size_t>(bbActionIndex(key))];
    // Entries whose key starts with "var_" show their description alone: no "name = " in front and
    // no category icon.
    if (entry.key.rfind("var_", 0) == 0) return text;
    const std::string varName = ParGet(line.props, "varname");
    if (!varName.empty()) text = slVarRef(varName) + " = " + text;
    const std::string category = bbCategoryIcon(entry.name);
    if (!category.empty()) {
        // Must come before the lookup, which answers 0 for a key that is not in the image list
        // yet.
        suEnsureMenuIcon(category);
        icon = slMenuIconIndex(category);
    }
    return text;
}

// What slBuildLine hands to swLineRow. The level is already lowered for else lines and never
// negative, so it can be turned straight into blanks.
struct SlBuilt {
    std::string text;
    int32_t icon = 0;
    int32_t back = kLineWhite;
    int32_t fore = 0;
    bool underline = false;
    int16_t level = 0;
};

// Builds the display text (indented continuation lines, no first-line
// indentation), the icon, the colours and the underline of line i.
SlBuilt slBuildLine(const ScriptLines& lines, int32_t count, int32_t i) {
    SlBuilt b;
    const ScriptLine& line = lines[static_cast<size_t>(i)];
    // Kept signed, because the else step below subtracts one and an unmatched closing line can
    // already be below zero.
    int16_t level = bbLineLevel(lines, i);
    const int32_t kind = bbLineKind(line);
    // Relies on the block kinds from opener to branch being consecutive values. Cases below that
    // set their own colour override this one.
    if (kind >= kLineOpener && kind <= kLineBranch) b.fore = kLineBlockFore;
    std::string d;
    switch (line.type) {
    case stAction:
        d = slActionText(line, b.icon);
        break;
    case stIf:
    case stElseIf:
        // An else-if gets the same condition text as an if; the word in front is added after the
        // switch.
        d = txtGet(1798, 0) + " " + tfParamValueText(kSlRuleSetKind, line.text) + " " + txtGet(1798, 3);
        break;
    case stIfAskYes:
        d = glMsgArg(txtGet(1798, 6), line.text) + " " + txtGet(1798, 3);
        break;
    case stEndIf:
        d = txtGet(1798, 4) + " ";
        break;
    case stComment:
        d = line.text;
        b.fore = kLineCommentFore;
        b.back = kLineCommentBack;
        break;
    case stGoTo:
        d = glMsgArg(txtGet(1797, 0), line.text);
        b.icon = slMenuIconIndex("goto");
        b.fore = kLineJumpFore;
        break;
    case stLabel:
        d = line.text + ":";
        b.icon = slMenuIconIndex("gotolab");
        b.fore = kLineJumpFore;
        break;
    case stForEach:
        d = slForEachText(line.text);
        b.icon = slMenuIconIndex("cycle1");
        break;
    case stNextItem:
        d = txtGet(1797, 1);
        b.icon = slMenuIconIndex("cycle2");
        break;
    case stEndPass:
        d = txtGet(1797, 2);
        b.icon = slMenuIconIndex("delete");
        break;
    case stExitLoop:
        d = txtGet(1797, 10);
        b.icon = slMenuIconIndex("delete");
        break;
    case stCommentedOut:
        // A commented-out line shows the text and icon index stored in its properties, not ones
        // rebuilt from line.text.
        d = ParGet(line.props, "commented_text");
        b.icon = static_cast<int32_t>(ccVal(ParGet(line.props, "commented_icon")));
        b.fore = kLineOffFore;
        break;
    // stElse lands here with an empty text and receives its word after the switch.
    default:
        break;
    }

    // The head of a collapsed block sums up at most two hidden lines.
    const bool ifLike = line.type == stIf || line.type == stElseIf || line.type == stIfAskYes;
    // A block counts as collapsed when its head is visible and the very next line is hidden. The
    // test of i against count - 1 has to come first, as it guards the access to line i + 1.
    if (ifLike && slNotHiddenLine(line) && i < count - 1 && slHiddenLine(lines[static_cast<size_t>(i) + 1])) {
        d += " {";
        b.underline = true;
        int n = 0;
        // Walks the hidden lines up to the first visible one. Hidden actions A, B and C give " {A;
        // B...}": A and B raise n to 2, and C then adds only the dots. Comments and end-ifs are
        // passed over without counting; a nested if or an else branch ends the summary at once.
        for (int32_t j = i + 1; j < count; ++j) {
            const ScriptLine& next = lines[static_cast<size_t>(j)];
            if (slNotHiddenLine(next)) break;
            if (next.type == stIf || next.type == stElseIf || next.type == stElse) {
                d += "...";
                break;
            }
            if (next.type == stComment || next.type == stEndIf) continue;
            if (n == 2) {
                d += "...";
                break;
            }
            if (n > 0) d += "; ";
            // This calls slBuildLine again, but line j is not a visible line, so it builds no
            // summary of its own and the recursion stops one level down.
            d += swLineDisplayText(lines, count, j);
            ++n;
        }
        d += "}";
    }

    // Done after the summary, so the else word stands in front of the whole text. The level drops
    // by one because an else counts as inside its block but is shown level with the if: level 1
    // becomes 0.
    if (line.type == stElse || line.type == stElseIf) {
        d = txtGet(1798, 5) + " " + d;
        --level;
    }
    if (level < 0) level = 0;

    // Continuation lines keep the line's indentation.
    const std::string indent(static_cast<size_t>(level) * 2, ' ');
    std::string out;
    out.reserve(d.size());
    for (size_t k = 0; k < d.size(); ++k) {
        // At level 1, "a\r\nb" becomes "a\r\n  b". The first line stays unindented here; swLineRow
        // adds its blanks.
        if (d[k] == '\r' && k + 1 < d.size() && d[k + 1] == '\n') {
            out += "\r\n";
            out += indent;
            ++k;
        } else {
            out += d[k];
        }
    }
    b.text = std::move(out);
    b.level = level;
    return b;
}

}  // namespace

std::string swLineDisplayText(const ScriptLines& lines, int32_t count, int32_t i) {
    // Both limits are checked because count is passed separately and may differ from the vector's
    // size.
    if (i < 0 || i >= count || static_cast<size_t>(i) >= lines.size()) return {};
    return slBuildLine(lines, count, i).text;
}

LineRow swLineRow(const ScriptLines& lines, int32_t count, int32_t i) {
    LineRow row;
    if (i < 0 || i >= count || static_cast<size_t>(i) >= lines.size()) return row;
    const ScriptLine& line = lines[static_cast<size_t>(i)];
    SlBuilt b = slBuildLine(lines, count, i);
    row.number = std::to_string(i + 1);
    // Index 4 shows as "5C" when commented out and "5B" with a breakpoint. C wins when both apply,
    // and the breakpoint flag is then false as well, so the margin is not coloured for it.
    if (line.type == stCommentedOut)
        row.number += "C";
    else if (ParGet(line.props, "break") == "1")
        row.number += "B";
    row.breakpoint = line.type != stCommentedOut && ParGet(line.props, "break") == "1";
    row.icon = b.icon;
    row.text = std::string(static_cast<size_t>(b.level) * 2, ' ') + b.text;
    row.hidden = slHiddenLine(line);
    row.back = b.back;
    row.fore = b.fore;
    row.underline = b.underline;
    return row;
}

// Writes line i into grid row i + 1 and returns its display text. Text, colours and height are set
// together, so calling it again after a change brings the whole row up to date.
std::string ShowLine(Grid& grid, const ScriptLines& lines, int32_t count, int32_t i) {
    const LineRow row = swLineRow(lines, count, i);
    GridStore& m = grid.Model();
    const int32_t number = i + 1;
    // With no row in the grid there is nothing to draw, but the caller still gets the text.
    if (!m.RowExists(number)) return swLineDisplayText(lines, count, i);
    m.SetCell(number, 1, row.number);
    m.SetCell(number, 2, row.icon);
    m.SetCell(number, 3, row.text);
    m.SetRowHidden(number, row.hidden);
    // Bold, underline and text colour are set on each call, also to their plain values, so marks
    // left by an earlier breakpoint or debug stop disappear.
    for (int col = 1; col <= 3; ++col) {
        GridStyle& style = m.CellStyleRef(number, col);
        style.foreColor = row.fore;
        style.font.bold = false;
        style.underline = col == 3 && row.underline;
        if (col == 3) style.backColor = row.back;
    }
    // Has to follow the loop, which gives the number cell the row's text colour and switches bold
    // off; a breakpoint then puts its own white and bold on top.
    GridStyle& margin = m.CellStyleRef(number, 1);
    margin.backColor = row.breakpoint ? kBreakpointBack : kLineNumberBack;
    if (row.breakpoint) {
        margin.foreColor = kLineWhite;
        margin.font.bold = true;
    }
    // Only after the text is in its cell, since the height is measured from the wrapped cell.
    swFitLineHeight(grid, i);
    // The text handed out carries no first-line indentation.
    const size_t lead = row.text.find_first_not_of(' ');
    return lead == std::string::npos ? std::string{} : row.text.substr(std::min(lead, row.text.size()));
}

// Sets one row's height from its wrapped text, never below the grid's default row height. Rows or
// columns that do not exist are left alone.
void swFitLineHeight(Grid& grid, int32_t i) {
    GridStore& m = grid.Model();
    const int32_t number = i + 1;
    if (!m.RowExists(number) || m.Cols() < 3) return;
    // A little air under the last line, as the three-line rows have.
    const int air = 4 * TwipsPerPixel;
    const int height = std::max(m.DefaultRowHeight(), grid.WrappedTextHeight(number, 3) + air);
    // Skips the write when the height already fits, so refitting the whole list touches only rows
    // that changed.
    if (m.RowHeight(number) != height) m.SetRowHeight(number, height);
}

// Wrapping depends on the width of the list, so a new width can change the height of rows whose
// text did not change.
void swFitLineHeights(Grid& grid) {
    const int32_t rows = grid.Model().DataRows();
    for (int32_t i = 0; i < rows; ++i) swFitLineHeight(grid, i);
}

// Prepares an empty list for ShowLine. The columns are removed first so that the added ones become
// 1 (number), 2 (icon) and 3 (text), the fixed numbers used by ShowLine, the height fitting and
// the HTML export.
void swSetupLineList(Grid& grid) {
    grSetupPlainList(grid, static_cast<float>(kSlRowLines));
    grid.SetImageList(uiMenuImages());
    GridStore& m = grid.Model();
    GridStyle& sel = m.Style("Selection");
    sel.backColor = kLineSelectionBack;
    sel.backColor2 = kLineSelectionBack;
    sel.fill = gfSolid;
    sel.foreColor = 0;
    m.RemoveAllColumns();
    m.SetHeaderRows(0);
    const char* keys[] = {"num", "icon", "text"};
    const int widths[] = {20 * 15, 20 * 15, 50 * 15};
    // The first two columns share the margin colour, and the number column does not show the
    // selection, so its breakpoint colour stays visible on a selected row. The text column's 750
    // is only a starting width, as the last column is stretched below.
    for (int k = 0; k < 3; ++k) {
        const int col = m.AddColumn(keys[k]);
        GridColumn& c = m.Column(col);
        c.width = widths[k];
        c.style.font.name = "Courier";
        if (k < 2) c.style.backColor = kLineNumberBack;
        if (k == 0) c.style.selection = gsSelectionNotShown;
        // The cells hold an index into the image list set above, which the grid shows as a
        // picture.
        if (k == 1) {
            c.valueType = gtInt32;
            c.listPictures = true;
        }
    }
    grid.SetStretchLastColumn(true);
    // A line's text breaks to the list's width; its row grows to hold it
    // (swFitLineHeight).
    grid.SetWrapText(true);
    FontRec font = grid.Font();
    font.name = "Courier";
    grid.SetFont(font);
}

// Runs separate passes over the script and returns the first failure with its line index: jumps,
// else branches, block ends, then stray closing lines. A bad jump is therefore reported before a
// block error that stands higher up. An empty script passes.
ScriptCheckFailure swCheckScriptLines(const ScriptLines& lines, int32_t count) {
    if (count > static_cast<int32_t>(lines.size())) count = static_cast<int32_t>(lines.size());
    if (count <= 0) return {};
    auto at = [&](int32_t i) -> const ScriptLine& { return lines[static_cast<size_t>(i)]; };

    // Labels are collected before any jump is checked, so a jump may lead forwards. Both sides are
    // lower-cased, so "Start" matches "start".
    std::vector<std::string> labels;
    for (int32_t i = 0; i < count; ++i)
        if (at(i).type == stLabel) labels.push_back(codecLower(at(i).text));
    for (int32_t i = 0; i < count; ++i) {
        if (at(i).type != stGoTo) continue;
        const std::string target = codecLower(at(i).text);
        bool found = false;
        for (const auto& l : labels) found = found || l == target;
        if (!found) return {i, glMsgArg(txtGet(1789, 1), at(i).text)};
    }

    // Remembers the level of the last else. An else-if does not set it, so a chain of else-ifs
    // passes, while If, Else, Else at level 1 fails on the second Else. An else inside a nested
    // block has a different level and is not taken for a repeat.
    bool elseSeen = false;
    int16_t elseLevel = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int16_t type = at(i).type;
        if (type == stElse || type == stElseIf) {
            const int16_t level = bbLineLevel(lines, i);
            // Level 0 means that no block is open around this branch.
            if (level == 0) return {i, txtGet(1785, 3)};
            if (elseSeen && level == elseLevel)
                return {i, type == stElse ? txtGet(1785, 2) : txtGet(1781, 5)};
            if (type == stElse) {
                elseSeen = true;
                elseLevel = level;
            }
        } else if (type == stEndIf) {
            elseSeen = false;
        }
    }

    for (int32_t i = 0; i < count; ++i) {
        const int16_t type = at(i).type;
        if (type != stIf && type != stIfAskYes && type != stForEach) continue;
        // A negative answer means the block is never closed. Otherwise the type of the line found
        // must suit the opener: a loop needs stNextItem, and an if must not end on one.
        const int16_t match = bbFindBlockLine(lines, count, i, false);
        if (match < 0) return {i, txtGet(1781, 1)};
        const int16_t closer = at(match).type;
        if (type == stForEach && closer != stNextItem) return {i, txtGet(1781, 6)};
        if (type != stForEach && closer == stNextItem) return {i, txtGet(1781, 7)};
    }

    // The pass above starts from openers and cannot see a closing line that has none. Such a line
    // pulls the level below zero, which is tested here.
    for (int32_t i = 0; i < count; ++i) {
        const int16_t type = at(i).type;
        if ((type == stEndIf || type == stNextItem) && bbLineLevel(lines, i) < 0)
            return {i, txtGet(1781, 2)};
    }
    return {};
}

// Colours or clears the line where the debugger stopped. The normal look is restored first, so
// stopped = false needs nothing more, and for a stopped line the stop colours replace those of a
// breakpoint in the margin.
void swMarkStoppedLine(Grid& grid, const ScriptLines& lines, int32_t count, int32_t i, bool stopped) {
    GridStore& m = grid.Model();
    if (i < 0 || !m.RowExists(i + 1) || m.Cols() < 3) return;
    ShowLine(grid, lines, count, i);
    if (!stopped) return;
    m.CellStyleRef(i + 1, 3).backColor = kDebugLineBack;
    GridStyle& margin = m.CellStyleRef(i + 1, 1);
    margin.backColor = kDebugStopMarkBack;
    margin.foreColor = 0;
    margin.font.bold = true;
}

// In the debug view the selection takes the same back colour as the stopped line. swSetupLineList
// sets the ordinary colour, so a call made before it would be undone.
void swSetDebugSelection(Grid& grid, bool debugView) {
    GridStyle& sel = grid.Model().Style("Selection");
    sel.backColor = debugView ? kDebugLineBack : kLineSelectionBack;
    sel.backColor2 = sel.backColor;
}
