// Acceptance checks of the record list as a user works with it: the right
// button on a row, clicks and the menu on the column headings, cut cell
// texts, and deleting a record with the Delete key and the record menu (a
// question first; No keeps the record, Yes moves it into the Recycle Bin,
// from where the record menu restores it). Each check runs in its own run of
// the program (CTest entries acceptance.list_*); see docs/acceptance.md.
#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/services.h"
#include "forms/formglobals.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "records/folderops.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "sheets/sheetgrid.h"
#include "ui/geometry.h"
#include "ui/uitext.h"
#include "views/captions.h"

namespace {

using acc::mainWindow;
using acc::idle;
using acc::shot;

Grid& listGrid() { return mainWindow().MainGrid; }

// The record ids of the list's rows, top to bottom.
std::vector<int32_t> listedIds() {
    const GridStore& m = std::as_const(listGrid().Model());
    std::vector<int32_t> ids;
    for (int32_t index = m.HeaderRows(); index < m.RowIndexCount(); ++index) {
        const int32_t number = m.RowNumberAt(index);
        if (number > 0) ids.push_back(std::atoi(m.CellText(number, kGridIdCol).c_str()));
    }
    return ids;
}

// The row index of a record's row, -1 when it is not listed.
int32_t rowIndexOf(int32_t id) {
    const GridStore& m = std::as_const(listGrid().Model());
    for (int32_t index = m.HeaderRows(); index < m.RowIndexCount(); ++index) {
        const int32_t number = m.RowNumberAt(index);
        if (number > 0 && std::atoi(m.CellText(number, kGridIdCol).c_str()) == id) return index;
    }
    return -1;
}

std::vector<int32_t> selectedIds() { return grSelectedRecordIds(listGrid(), false); }

// The grid column captioned caption, 0 when none.
int columnCaptioned(const std::string& caption) {
    const GridStore& m = std::as_const(listGrid().Model());
    for (int col = kGridFirstSheetCol; col <= m.Cols(); ++col)
        if (!m.Column(col).hidden && m.Column(col).caption == caption) return col;
    return 0;
}

// A point in the middle of a cell, and of a column's heading.
QPoint cellPoint(int32_t index, int col) { return listGrid().CellRect(index, col).center(); }
QPoint headingPoint(int col) {
    Grid& grid = listGrid();
    const int head = uiTwipsToPx(grid.Model().HeaderHeight());
    return {grid.CellRect(grid.Model().HeaderRows(), col).center().x(), head / 2};
}

void leftClick(const QPoint& at) {
    QTest::mouseClick(listGrid().viewport(), Qt::LeftButton, {}, at);
    idle();
}

// Clicks with the right button at a point; menu gets the popup that opens
// (it must close it) and may choose one of its items. False when no menu
// opened.
bool rightClick(const QPoint& at, const std::function<void(QMenu&)>& menu) {
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    bool opened = false;
    answers.onMenu = [&](QMenu& m) {
        opened = true;
        menu(m);
        if (m.isVisible()) m.hide();
    };
    QTest::mouseClick(listGrid().viewport(), Qt::RightButton, {}, at);
    idle();
    answers.onMenu = nullptr;
    return opened;
}

// The captions of a menu's visible items (separators left out).
std::vector<std::string> visibleCaptions(QMenu& menu) {
    acc::prepareMenu(menu);
    std::vector<std::string> out;
    for (QAction* a : menu.actions())
        if (a->isVisible() && !a->isSeparator()) out.push_back(acc::plainCaption(a->text()).toStdString());
    return out;
}

// Chooses the visible item whose caption begins with start (the menu is
// closed first, as a click on the item closes it). False when none.
bool choose(QMenu& menu, const std::string& start) {
    for (QAction* a : menu.actions()) {
        if (!a->isVisible() || a->isSeparator() || !a->isEnabled()) continue;
        if (acc::plainCaption(a->text()).toStdString().rfind(start, 0) != 0) continue;
        menu.hide();
        a->trigger();
        return true;
    }
    return false;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

std::string join(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : " | ") + s;
    return out;
}

std::string cellText(int32_t index, int col) {
    const GridStore& m = std::as_const(listGrid().Model());
    return m.CellText(m.RowNumberAt(index), col);
}

// ---- Mouse paths on the list, each from the Clients folder as it opens.

TEST(Accept, ListMouse) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int country = columnCaptioned("Country");
    const int name = columnCaptioned("Name");
    ASSERT_GT(country, 0) << "the Clients list has no Country column";
    ASSERT_GT(name, 0) << "the Clients list has no Name column";
    const int32_t first = listGrid().Model().HeaderRows();
    ASSERT_GE(listedIds().size(), 3u) << "the Clients folder lists fewer than three records";

    struct Path {
        const char* name;
        std::function<std::string()> run;  // the faults seen, "" when none
    };
    const Path paths[] = {
        {"right click on a row that is not selected",
         [&] {
             leftClick(cellPoint(first, name));
             const int32_t other = listedIds()[1];
             std::vector<std::string> captions;
             if (!rightClick(cellPoint(first + 1, name), [&](QMenu& menu) { captions = visibleCaptions(menu); }))
                 return std::string("no menu opened");
             shot("list-row-menu");
             std::string faults;
             if (selectedIds() != std::vector<int32_t>{other}) faults += " the row is not the selection;";
             if (RecordNow.id != other) faults += " its record is not the current one;";
             for (const char* item : {"Open", "New record", "Save the record"})
                 if (!contains(captions, item)) faults += std::string(" no \"") + item + "\";";
             if (!contains(captions, "Delete " + uiToWidget(frRecordTitleById(other)).toStdString()))
                 faults += " no Delete item naming the row's record;";
             if (!faults.empty()) faults += " menu: " + join(captions);
             return faults;
         }},
        {"clicks on a heading sort by its column",
         [&] {
             std::string faults;
             const std::vector<int32_t> before = listedIds();
             leftClick(headingPoint(country));
             shot("list-sorted-ascending");
             const std::vector<int32_t> up = listedIds();
             std::vector<std::string> values;
             for (int32_t i = 0; i < static_cast<int32_t>(up.size()); ++i) values.push_back(cellText(first + i, country));
             if (!std::is_sorted(values.begin(), values.end())) faults += " not ascending: " + join(values) + ";";
             if (up == before) faults += " the order did not change;";
             if (listGrid().SortMarkKey() != listGrid().Model().Column(country).key || listGrid().SortMarkDescending())
                 faults += " no ascending mark on the heading;";
             leftClick(headingPoint(country));
             shot("list-sorted-descending");
             const std::vector<int32_t> down = listedIds();
             if (down != std::vector<int32_t>(up.rbegin(), up.rend())) faults += " a second click does not turn the order;";
             if (!listGrid().SortMarkDescending()) faults += " no descending mark;";
             return faults;
         }},
        {"the heading's menu",
         [&] {
             std::vector<std::string> captions;
             if (!rightClick(headingPoint(name), [&](QMenu& menu) {
                     captions = visibleCaptions(menu);
                     choose(menu, "Sort ascending");
                 }))
                 return std::string("no menu opened");
             shot("list-heading-menu-chosen");
             std::string faults;
             for (const std::string& c : captions)
                 if (c.empty()) faults += " an item without a caption;";
             for (const char* item : {"Sort ascending", "Sort descending", "Filter by Name...", "Totals..."})
                 if (!contains(captions, item)) faults += std::string(" no \"") + item + "\";";
             std::vector<std::string> values;
             for (int32_t i = 0; i < static_cast<int32_t>(listedIds().size()); ++i)
                 values.push_back(cellText(first + i, name));
             if (!std::is_sorted(values.begin(), values.end())) faults += " Sort ascending did not sort: " + join(values) + ";";
             if (listGrid().SortMarkKey() != listGrid().Model().Column(name).key) faults += " no mark on Name;";
             if (!faults.empty()) faults += " menu: " + join(captions);
             return faults;
         }},
        {"a cut cell text ends in an ellipsis",
         [&] {
             // The widest text of a column that does not fit its cell; the
             // cell must show it as the text cut to the cell with "...",
             // which painting the cut text itself shows.
             Grid& grid = listGrid();
             GridStore& model = grid.Model();
             // The demo's columns show its values whole: the first name is
             // made longer than its column for this check, and put back after.
             const int32_t firstNumber = model.RowNumberAt(first);
             const GridValue firstName = std::as_const(model).Cell(firstNumber, name);
             model.SetCell(firstNumber, name,
                           GridValue{std::as_const(model).CellText(firstNumber, name) +
                                     " International Translation and Localisation Services"});
             grid.viewport()->repaint();
             struct PutBack {
                 GridStore& model;
                 Grid& grid;
                 int32_t number;
                 int col;
                 GridValue value;
                 ~PutBack() {
                     model.SetCell(number, col, value);
                     grid.viewport()->repaint();
                 }
             } putBack{model, grid, firstNumber, name, firstName};
             for (int col = kGridFirstSheetCol; col <= model.Cols(); ++col) {
                 const GridColumn& column = model.Column(col);
                 if (column.hidden || column.valueType != gtText) continue;
                 for (int32_t index = first; index < model.RowIndexCount(); ++index) {
                     const QRect cell = grid.CellRect(index, col);
                     const int number = model.RowNumberAt(index);
                     const std::string full = std::as_const(model).CellText(number, col);
                     const GridStyle& st = model.IsSelected(index) ? model.Style("Selection") : column.style;
                     const QFontMetrics fm(uiFont(st.font));
                     const int inner = cell.width() - 2 * (std::max(0, uiTwipsToPx(st.spacing)) + 1);
                     const QString text = uiToWidget(full);
                     if (fm.horizontalAdvance(text) <= inner || cell.right() > grid.viewport()->width()) continue;
                     const QImage shown = grid.viewport()->grab(cell).toImage();
                     const QString cut = fm.elidedText(text, Qt::ElideRight, inner);
                     const GridValue original = std::as_const(model).Cell(number, col);
                     model.SetCell(number, col, GridValue{uiFromWidget(cut)});
                     grid.viewport()->repaint();
                     const QImage expected = grid.viewport()->grab(cell).toImage();
                     model.SetCell(number, col, original);
                     grid.viewport()->repaint();
                     shot("list-cut-text");
                     if (shown != expected)
                         return "\"" + full + "\" is shown cut without an ellipsis (expected \"" +
                                uiFromWidget(cut) + "\")";
                     return std::string();
                 }
             }
             return std::string("no cell text is wider than its cell: nothing to check");
         }},
    };
    std::string failures;
    for (const Path& p : paths) {
        const std::string faults = p.run();
        if (!faults.empty()) failures += std::string("\n") + p.name + ":" + faults;
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Deleting a record: the Delete key and the record menu each ask;
// No keeps it, Yes moves it into the Recycle Bin, and the record menu
// there restores it.

TEST(Accept, ListDelete) {
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    struct Case {
        const char* how;
        int answer;
    } cases[] = {
        {"Delete key", vbNo},
        {"Delete key", vbYes},
        {"record menu", vbNo},
        {"record menu", vbYes},
    };
    std::string failures;
    for (const Case& c : cases) {
        const std::string where = std::string("\n") + c.how + (c.answer == vbYes ? ", Yes" : ", No") + ":";
        if (!acc::selectFolder(QStringLiteral("Clients"))) {
            failures += where + " cannot select Clients";
            continue;
        }
        idle();
        const int name = columnCaptioned("Name");
        const std::vector<int32_t> before = listedIds();
        if (before.empty() || name == 0) {
            failures += where + " the Clients list is empty";
            continue;
        }
        const int32_t id = before.back();
        const std::string title = uiToWidget(frRecordTitleById(id)).toStdString();  // as the screen shows it
        leftClick(cellPoint(rowIndexOf(id), name));
        answers.clear();
        answers.messageAnswer = c.answer;
        if (std::string(c.how) == "Delete key") {
            listGrid().setFocus();
            QTest::keyClick(listGrid().viewport(), Qt::Key_Delete);
            idle();
        } else if (!rightClick(cellPoint(rowIndexOf(id), name),
                               [&](QMenu& menu) { choose(menu, "Delete " + title); })) {
            failures += where + " no record menu";
        }
        answers.messageAnswer = 0;
        shot(std::string("list-delete-") + (c.how[0] == 'D' ? "key" : "menu") + (c.answer == vbYes ? "-yes" : "-no"));
        bool asked = false;
        for (const acc::ModalSeen& s : answers.seen)
            if (s.message && s.text.find(title) != std::string::npos && s.text.find("Recycle Bin") != std::string::npos)
                asked = true;
        if (!asked) failures += where + " no question naming the record and the Recycle Bin";
        const bool listed = rowIndexOf(id) >= 0;
        if (c.answer == vbNo) {
            if (!listed) failures += where + " the record left the list";
            continue;
        }
        if (listed) failures += where + " the record is still listed";
        // The Recycle Bin lists it, and its record menu puts it back.
        if (!acc::selectFolder(QStringLiteral("Recycle Bin"))) {
            failures += where + " cannot select the Recycle Bin";
            continue;
        }
        idle();
        shot(std::string("list-bin-") + (c.how[0] == 'D' ? "key" : "menu"));
        const int32_t inBin = rowIndexOf(id);
        if (inBin < 0) {
            failures += where + " the Recycle Bin does not list the record";
            continue;
        }
        // Its row names it: the bin lists records of every form by title.
        const int titleCol = columnCaptioned("Title");
        if (titleCol == 0 || cellText(inBin, titleCol) != frRecordTitleById(id))
            failures += where + " the Recycle Bin's row does not show the record's title";
        const int col = listGrid().Model().Cols() >= kGridFirstSheetCol ? kGridFirstSheetCol : 1;
        leftClick(cellPoint(inBin, col));
        if (!rightClick(cellPoint(inBin, col), [&](QMenu& menu) { choose(menu, "Restore"); }))
            failures += where + " no record menu in the Recycle Bin";
        idle();
        if (rowIndexOf(id) >= 0) failures += where + " Restore left the record in the Recycle Bin";
        acc::selectFolder(QStringLiteral("Clients"));
        idle();
        if (rowIndexOf(id) < 0) failures += where + " the restored record is not back in Clients";
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
