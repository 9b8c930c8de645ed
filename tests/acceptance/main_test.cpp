// Acceptance checks of the main window as a user meets it: its layout at
// several sizes with every folder, the record list's values, the icons'
// transparency, the record path from the list through the form and back
// after reopening, an edit kept by every way of leaving its record, a
// failing handler that leaves the program and the edit as they were, and a
// clean close. Each check runs in its own run of the
// program (CTest entry acceptance.<check>); see docs/acceptance.md.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <stdexcept>

#include <gtest/gtest.h>

#include "grids/gridstore.h"
#include "harness.h"
#include "shard.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "sheets/celledit.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "steps.h"
#include "sheets/sheetgrid.h"
#include "views/notify.h"
#include "forms/formglobals.h"
#include "sheets/tablesheet.h"
#include "core/idmap.h"

namespace {

using acc::clickRow;
using acc::columnElement;
using acc::mainWindow;
using acc::idle;
using acc::shot;

std::string fileSafe(const QString& s) {
    std::string out = s.toStdString();
    for (char& c : out)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return out;
}

bool journalBesideDb() { return QFile::exists(acc::runPaths().db + QStringLiteral("-journal")); }

// ---- (a) The layout at each size, with each folder selected.

struct WindowSize {
    const char* name;
    int width;   // 0: as it is
    int height;
    bool maximised;
    int part;  // the sizes of one part are taken in turn, by one shard
};
constexpr WindowSize kSizes[] = {
    {"first-show", 0, 0, false, 0},  // as the start left it, before any resize
    {"1024x768", 1024, 768, false, 0},
    {"1400x900", 1400, 900, false, 1},
    {"maximised", 0, 0, true, 2},
    {"resized", 1180, 820, false, 2},  // the user makes the maximised window smaller
};

TEST(Accept, Layout) {
    std::string failures;
    const std::vector<QString> folders = acc::folderNames();
    ASSERT_GT(folders.size(), 1u) << "the folder tree of the demo database is empty";
    for (const WindowSize& size : kSizes) {
        if (!acc::inShard(size.part)) continue;
        if (size.maximised) acc::maximiseMain();
        else if (size.width > 0) acc::resizeMain(size.width, size.height);
        // The window as it is, then with each folder selected.
        std::vector<QString> views{QString()};
        views.insert(views.end(), folders.begin(), folders.end());
        for (const QString& folder : views) {
            if (!folder.isEmpty() && !acc::selectFolder(folder))
                failures += std::string("\n") + size.name + ": cannot select folder " + folder.toStdString();
            const std::string where = std::string(size.name) + (folder.isEmpty() ? "" : "-" + fileSafe(folder));
            shot("layout-" + where);
            const auto faults = acc::layoutFaults(mainWindow());
            if (!faults.empty()) failures += "\n" + acc::describeFaults(where, faults);
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (b) Every visible cell of the record list shows the record's value.

TEST(Accept, ListValues) {
    std::string failures;
    MainForm& m = mainWindow();
    for (const QString& folder : acc::folderNames()) {
        if (!acc::selectFolder(folder)) {
            failures += "\ncannot select folder " + folder.toStdString();
            continue;
        }
        shot("values-" + fileSafe(folder));
        Grid& grid = m.MainGrid;
        if (!grid.isVisible()) continue;
        const GridStore& model = std::as_const(grid.Model());
        const int32_t sheetForm = txtIdMapGet(GridFormIds, grid.hWnd());
        for (int32_t index = grid.FirstVisibleRow(); index >= 0 && index <= grid.LastVisibleRow(); ++index) {
            const int32_t number = model.RowNumberAt(index);
            if (number <= 0 || model.RowHidden(number)) continue;
            const int32_t id = std::atoi(model.CellText(number, kGridIdCol).c_str());
            if (id <= 0) continue;
            RecordRec record;
            neLoadAdRec(id, record, false, false);
            const std::string where = "\n" + folder.toStdString() + ", record " + std::to_string(id);
            if (record.formId != sheetForm) {
                failures += where + ": listed under the sheet of form " + std::to_string(sheetForm) +
                            ", the record is of form " + std::to_string(record.formId);
                continue;
            }
            for (int col = kGridFirstSheetCol; col <= model.Cols(); ++col) {
                const GridColumn& column = model.Column(col);
                const int32_t elementId = std::atoi(column.key.c_str());
                if (column.hidden || elementId <= 0 || column.valueType == gtPicture) continue;
                // The text the records layer gives for this record and
                // field, as the record form shows it.
                const std::string expected =
                    adGetFieldValue(record, elementId, 0, column.valueType == gtDouble ? -1 : 0, {});
                const std::string shown = model.CellText(number, col);
                if (shown != gridText(gridConvert(GridValue{expected}, column.valueType)))
                    failures += where + ", column \"" + column.caption + "\": shows \"" + shown +
                                "\", the record holds \"" + expected + "\"";
            }
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (c) No pixel of the transparency key colour in the tree and the list.

TEST(Accept, IconTransparency) {
    const QRgb key = qRgb(255, 0, 255);
    MainForm& m = mainWindow();
    std::string failures;
    for (const QString& folder : acc::folderNames()) {
        acc::selectFolder(folder);
        const QImage screen = acc::grabScreen();
        shot("keycolour-" + fileSafe(folder));
        for (QWidget* pane : {static_cast<QWidget*>(&m.MainList), static_cast<QWidget*>(&m.MainGrid)}) {
            if (!pane->isVisible()) continue;
            const QRect r = QRect(pane->mapToGlobal(QPoint(0, 0)), pane->size()) & screen.rect();
            int count = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if ((screen.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) ++count;
            if (count > 0)
                failures += "\n" + folder.toStdString() + ": " + std::to_string(count) +
                            " pixels of the key colour in " + pane->objectName().toStdString();
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (e) A record opened from the list, changed in the form, saved, and
// shown again after the database is closed and opened.

// The visible text box of the form pane showing text.
QLineEdit* formBoxShowing(const std::string& text) {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text().toStdString() == text) return box;
    return nullptr;
}

// The first text field of the current row's record with a value: its
// element and value.
std::pair<int32_t, std::string> firstTextField(int32_t recordId, RecordRec& record) {
    neLoadAdRec(recordId, record, false, false);
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    for (int col = kGridFirstSheetCol; col <= model.Cols(); ++col) {
        const int32_t el = std::atoi(model.Column(col).key.c_str());
        if (el <= 0 || model.Column(col).valueType != gtText) continue;
        std::string v = adGetFieldValue(record, el, 0, 0, {});
        if (!v.empty() && v.find('\n') == std::string::npos) return {el, v};
    }
    return {0, {}};
}

std::string cellOf(int32_t recordId, int32_t elementId) {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    for (int32_t n = 1; n <= model.DataRows(); ++n)
        if (std::atoi(model.CellText(n, kGridIdCol).c_str()) == recordId) {
            const int col = model.ColumnNumber(std::to_string(elementId));
            return col > 0 ? model.CellText(n, col) : "(no column)";
        }
    return "(no row)";
}

// Opens the current row of the list as a user does (Enter on the row).
void openRowWithEnter(int32_t rowIndex) {
    Grid& grid = mainWindow().MainGrid;
    grid.setFocus();
    grid.SetRowIndex(rowIndex);
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
}

TEST(Accept, RecordPath) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    GridStore& model = m.MainGrid.Model();
    const int32_t first = model.HeaderRows();
    ASSERT_GT(model.RowIndexCount(), first) << "the Clients folder lists no records";
    const int32_t id = std::atoi(std::as_const(model).CellText(model.RowNumberAt(first), kGridIdCol).c_str());
    openRowWithEnter(first);
    RecordRec record;
    const auto [elementId, before] = firstTextField(id, record);
    ASSERT_NE(elementId, 0) << "the record has no text field with a value";
    shot("record-opened");

    // Two changes, saved with the Record menu's save and with Ctrl+S.
    const std::string edits[] = {before + " (menu)", before + " (key)"};
    std::string failures;
    for (int k = 0; k < 2; ++k) {
        const std::string now = k == 0 ? before : edits[0];
        QLineEdit* box = formBoxShowing(now);
        if (!box) {
            failures += "\nthe record form shows no text box holding \"" + now + "\"";
            break;
        }
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromStdString(edits[k]));
        idle();
        if (k == 0) {
            QAction* save = nullptr;
            acc::prepareMenu(*m.mnuRecord);
            for (QAction* a : m.mnuRecord->actions())
                if (a->isVisible() && a->isEnabled() && acc::plainCaption(a->text()).startsWith(QLatin1String("Save")))
                    save = a;
            if (save) save->trigger();
            else failures += "\nthe Record menu has no item that saves the record";
        } else {
            QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        }
        idle();
        shot(k == 0 ? "record-saved-menu" : "record-saved-key");
        RecordRec stored;
        neLoadAdRec(id, stored, true, false);
        const std::string held = adGetFieldValue(stored, elementId, 0, 0, {});
        if (held != edits[k]) failures += "\nafter saving " + std::string(k == 0 ? "with the menu" : "with Ctrl+S") +
                                          " the record holds \"" + held + "\", not \"" + edits[k] + "\"";
    }

    // Close the database and open it again from the recent files.
    m.mnuQuit.Item(1).trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "File > Close left the database open";
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!(NoDatabaseOpen))) << "the database did not open again from the recent files";
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    openRowWithEnter(model.HeaderRows());
    shot("record-reopened");
    const std::string expected = edits[1];
    EXPECT_EQ(cellOf(id, elementId), expected) << "the list after reopening";
    EXPECT_NE(formBoxShowing(expected), nullptr) << "the record form after reopening does not show \"" << expected << "\"";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (f) A clean close leaves no journal, and a copy put in place opens.

TEST(Accept, CleanClose) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    acc::selectFolder(QStringLiteral("Clients"));
    // File > Close the database.
    answers.clear();
    m.mnuQuit.Item(1).trigger();
    idle();
    shot("close-closed");
    std::string asked;
    for (const acc::ModalSeen& s : answers.seen) asked += "\n  " + acc::describe(s);
    EXPECT_TRUE(NoDatabaseOpen) << "File > Close the database left the database open; windows on the way:" << asked;
    if (NoDatabaseOpen) {
        EXPECT_FALSE(journalBesideDb()) << "closing the database left " << acc::runPaths().db.toStdString()
                                        << "-journal";
        // The user restores the database from a copy, then opens it.
        QFile::remove(acc::runPaths().db);
        ASSERT_TRUE(QFile::copy(acc::runPaths().source, acc::runPaths().db));
        QFile::setPermissions(acc::runPaths().db, QFile::ReadOwner | QFile::WriteOwner);
        answers.clear();
        acc::prepareMenu(*m.mnuFile);
        m.mnuRecent.Item(0).trigger();
        idle();
        shot("close-restored");
        for (const acc::ModalSeen& s : answers.seen)
            if (s.message) ADD_FAILURE() << "opening the restored copy said: " << s.text;
        EXPECT_FALSE(NoDatabaseOpen) << "the restored copy did not open";
        EXPECT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    }
    // File > Quit (the restore after Quit is the smoke run's).
    m.mnuQuit.Item(3).trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(mwQuitRequested())) << "File > Quit did not end the run";
    EXPECT_FALSE(journalBesideDb()) << "File > Quit left " << acc::runPaths().db.toStdString() << "-journal";
}

// ---- (g) An edit survives every way of leaving its record: another row,
// another folder, Tab then another row, Ctrl+S then another row, a new
// record typed in and left, a clone clicked. None ends the program, the
// value is stored, and no error reaches the notifications.

int32_t rowRecord(int32_t index) {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    if (index < model.HeaderRows() || index >= model.RowIndexCount()) return 0;
    return std::atoi(model.CellText(model.RowNumberAt(index), kGridIdCol).c_str());
}

int32_t rowIndexOf(int32_t recordId) {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    for (int32_t index = model.HeaderRows(); index < model.RowIndexCount(); ++index)
        if (rowRecord(index) == recordId) return index;
    return -1;
}

// A mouse click on a folder's label in the tree.
bool clickFolder(const QString& name) {
    QTreeWidget& tree = mainWindow().MainList;
    const auto found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) return false;
    tree.scrollToItem(found.front());
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(found.front()).center());
    idle();
    return tree.currentItem() == found.front();
}

// Types text over the whole of a form box, as a user selecting it first.
void typeOver(QLineEdit* box, const std::string& text) {
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromStdString(text));
    idle();
}

std::string storedValue(int32_t recordId, int32_t elementId) {
    RecordRec stored;
    neLoadAdRec(recordId, stored, true, false);
    return stored.id == recordId ? adGetFieldValue(stored, elementId, 0, 0, {}) : "(no record)";
}

// The notifications raised since count, one line each.
std::string notesSince(int32_t count) {
    std::string out;
    for (int32_t i = count; i < NotifyList.count && i < static_cast<int32_t>(NotifyList.entries.size()); ++i)
        out += "\n  notification: " + NotifyList.entries[static_cast<size_t>(i)].Text;
    return out;
}

enum class Leave { OtherRow, OtherFolder, TabThenRow, SaveKeyThenRow, KeyDown, AddThenRow, CloneThenClick, CloseDatabase };
struct LeavePath {
    const char* name;
    Leave how;
};
constexpr LeavePath kLeavePaths[] = {
    {"another-row", Leave::OtherRow},
    {"another-folder", Leave::OtherFolder},
    {"tab-then-row", Leave::TabThenRow},
    {"ctrl-s-then-row", Leave::SaveKeyThenRow},
    {"list-key-down", Leave::KeyDown},
    {"add-then-row", Leave::AddThenRow},
    {"clone-then-click", Leave::CloneThenClick},
    {"close-database", Leave::CloseDatabase},  // last: it reopens the database
};

// One path; returns its failures ("" when it held).
std::string walkLeavePath(const LeavePath& path, int32_t contactEl, int32_t nameEl) {
    MainForm& m = mainWindow();
    const std::string where = std::string("\n") + path.name + ": ";
    if (!acc::selectFolder(QStringLiteral("Clients"))) return where + "cannot select Clients";
    idle();
    const GridStore& model = std::as_const(m.MainGrid.Model());
    const int32_t first = model.HeaderRows();
    const int32_t rowsBefore = model.RowIndexCount();
    if (!clickRow(first)) return where + "the first row is not in view";
    const int32_t id = rowRecord(first);
    const int32_t notes = NotifyList.count;
    const std::string value = std::string("Contact ") + path.name;

    int32_t checkId = id;
    int32_t checkEl = contactEl;
    std::string failures;
    switch (path.how) {
    case Leave::OtherRow:
    case Leave::OtherFolder:
    case Leave::TabThenRow:
    case Leave::SaveKeyThenRow:
    case Leave::KeyDown:
    case Leave::CloseDatabase: {
        QLineEdit* box = formBoxShowing(adGetFieldValue(RecordNow, contactEl, 0, 0, {}));
        if (!box) return where + "the form shows no box with the contact person";
        typeOver(box, value);
        if (path.how == Leave::TabThenRow) QTest::keyClick(box, Qt::Key_Tab);
        if (path.how == Leave::SaveKeyThenRow) {
            QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
            idle();
            if (std::as_const(model).ColumnNumber(std::to_string(contactEl)) > 0 &&
                cellOf(id, contactEl) != value)
                failures += where + "after Ctrl+S the list shows \"" + cellOf(id, contactEl) + "\"";
        }
        idle();
        shot("leave-" + std::string(path.name) + "-edited");
        if (path.how == Leave::OtherFolder) {
            if (!clickFolder(QStringLiteral("Translators"))) failures += where + "cannot click Translators";
            if (!clickFolder(QStringLiteral("Clients"))) failures += where + "cannot click Clients again";
        } else if (path.how == Leave::KeyDown) {
            m.MainGrid.setFocus();
            QTest::keyClick(&m.MainGrid, Qt::Key_Down);
            idle();
            if (RecordNow.id == id) failures += where + "Down in the list did not show the next record";
        } else if (path.how == Leave::CloseDatabase) {
            m.mnuQuit.Item(1).trigger();
            idle();
            if (!NoDatabaseOpen) return failures + where + "File > Close left the database open";
            acc::prepareMenu(*m.mnuFile);
            m.mnuRecent.Item(0).trigger();
            idle();
            if (NoDatabaseOpen) return failures + where + "the database did not open again";
            if (!acc::selectFolder(QStringLiteral("Clients"))) return failures + where + "cannot select Clients";
            idle();
        } else if (!clickRow(first + 1)) {
            failures += where + "the second row is not in view";
        }
        break;
    }
    case Leave::AddThenRow: {
        QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
        if (!add) return where + "the Add menu has no Clients item";
        add->trigger();
        idle();
        checkId = RecordNow.id;
        checkEl = nameEl;
        if (checkId <= 0 || checkId == id) return where + "no new record is shown after Add > Clients";
        QLineEdit* box = formBoxShowing("");
        if (!box) return where + "the new record's form shows no empty text box";
        typeOver(box, value);
        checkEl = 0;
        for (int32_t el : {nameEl, contactEl})
            if (adGetFieldValue(RecordNow, el, 0, 0, {}) == value) checkEl = el;
        if (checkEl == 0) failures += where + "typing into the new record's first box changed no listed field";
        for (QCheckBox* tick : m.MainPic.findChildren<QCheckBox*>())
            if (tick->isVisible()) {
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(6, tick->height() / 2));
                break;
            }
        idle();
        shot("leave-" + std::string(path.name) + "-typed");
        if (!clickRow(first)) failures += where + "the first row is not in view";
        break;
    }
    case Leave::CloneThenClick: {
        acc::prepareMenu(*m.mnuRecord);
        m.mnuRecOp.Item(1).trigger();
        idle();
        shot("leave-" + std::string(path.name) + "-cloned");
        if (model.RowIndexCount() != rowsBefore + 1) {
            failures += where + "the list has " + std::to_string(model.RowIndexCount() - first) +
                        " rows after the clone, not one more";
            break;
        }
        // The copy is the row whose record the list did not show before.
        int32_t copy = -1;
        for (int32_t index = first; index < model.RowIndexCount(); ++index)
            if (rowRecord(index) > 0 && rowRecord(index) != id && rowRecord(index) > copy) copy = rowRecord(index);
        const int32_t copyRow = rowIndexOf(copy);
        if (copyRow < 0 || !clickRow(copyRow)) failures += where + "the copy's row is not in view";
        else if (RecordNow.id != copy) failures += where + "clicking the copy did not show it";
        checkId = copy;
        checkEl = nameEl;
        break;
    }
    }
    shot("leave-" + std::string(path.name) + "-left");
    if (path.how != Leave::CloneThenClick && checkEl != 0) {
        const std::string held = storedValue(checkId, checkEl);
        if (held != value) failures += where + "the record holds \"" + held + "\", not \"" + value + "\"";
        if (rowIndexOf(checkId) >= 0 && cellOf(checkId, checkEl) != value)
            failures += where + "the list shows \"" + cellOf(checkId, checkEl) + "\"";
    } else if (path.how == Leave::CloneThenClick && checkId > 0) {
        if (storedValue(checkId, nameEl) != storedValue(id, nameEl))
            failures += where + "the copy holds \"" + storedValue(checkId, nameEl) + "\" as its name";
    }
    if (NotifyList.count != notes) failures += where + "notifications were raised:" + notesSince(notes);
    return failures;
}

TEST(Accept, LeaveRecord) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t contactEl = columnElement("Contact person");
    const int32_t nameEl = columnElement("Name");
    ASSERT_GT(contactEl, 0) << "the Clients list has no Contact person column";
    ASSERT_GT(nameEl, 0) << "the Clients list has no Name column";
    std::string failures;
    for (const LeavePath& path : kLeavePaths) failures += walkLeavePath(path, contactEl, nameEl);
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (g2) A value typed into a cell of a list that allows editing in its
// cells, the editor still open, is stored by every way of leaving it: a
// click on another row, a click on another folder, File > Close the
// database, File > Quit. Each is then read back from the database opened
// again.

// The database file opened again after the program's run has ended (no
// window left to prepare): the stored value of the record's field, then the
// file closed.
std::string storedAfterQuit(const QString& path, int32_t recordId, int32_t elementId) {
    dbSessionHooksReset();
    openHooksReset();
    neLoadDB(path, 0, "", "");
    if (NoDatabaseOpen) return "(the database did not open again)";
    const std::string held = storedValue(recordId, elementId);
    neCloseDB();
    return held;
}

enum class CellLeave { OtherRow, OtherFolder, CloseDatabase, Quit };
struct CellLeavePath {
    const char* name;
    CellLeave how;
};
constexpr CellLeavePath kCellLeavePaths[] = {
    {"another-row", CellLeave::OtherRow},
    {"another-folder", CellLeave::OtherFolder},
    {"close-database", CellLeave::CloseDatabase},  // reopens the database
    {"quit", CellLeave::Quit},                     // last: it ends the program
};

// One path on the row at index; returns its failures ("" when it held).
std::string walkCellLeavePath(const CellLeavePath& path, int32_t index, int32_t contactEl) {
    MainForm& m = mainWindow();
    Grid& grid = m.MainGrid;
    const std::string where = std::string("\n") + path.name + ": ";
    if (!acc::selectFolder(QStringLiteral("Clients"))) return where + "cannot select Clients";
    idle();
    const int32_t id = rowRecord(index);
    if (id <= 0) return where + "no record row at index " + std::to_string(index);
    const int col = std::as_const(grid.Model()).ColumnNumber(std::to_string(contactEl));
    const QRect cell = grid.CellRect(index, col);
    if (cell.isEmpty()) return where + "the Contact person cell is not in view";
    const int32_t notes = NotifyList.count;
    const std::string value = std::string("Cell ") + path.name;

    // The cell chosen with the mouse, its editor opened with F2, the value
    // typed over what it offers.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    idle();
    QTest::keyClick(&grid, Qt::Key_F2);
    idle();
    auto* box = qobject_cast<QLineEdit*>(grid.Editor());
    if (!box) return where + "F2 opened no editor in the Contact person cell";
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::fromStdString(value));
    idle();
    shot("cell-leave-" + std::string(path.name) + "-typed");
    if (!grid.EditMode()) return where + "the editor closed while typing";

    std::string failures;
    switch (path.how) {
    case CellLeave::OtherRow:
        if (!clickRow(index + 1)) return where + "the next row is not in view";
        if (RecordNow.id == id) failures += where + "the click did not show the next record";
        break;
    case CellLeave::OtherFolder:
        if (!clickFolder(QStringLiteral("Translators"))) failures += where + "cannot click Translators";
        if (!clickFolder(QStringLiteral("Clients"))) failures += where + "cannot click Clients again";
        break;
    case CellLeave::CloseDatabase:
        if (!acc::reopenDatabase()) return where + "File > Close and the recent entry did not open it again";
        if (!acc::selectFolder(QStringLiteral("Clients"))) return where + "cannot select Clients after reopening";
        idle();
        break;
    case CellLeave::Quit: {
        acc::prepareMenu(*m.mnuFile);
        m.mnuQuit.Item(3).trigger();
        idle();
        if (!mwQuitRequested()) return where + "File > Quit did not end the program";
        const std::string held = storedAfterQuit(acc::runPaths().db, id, contactEl);
        if (held != value) failures += where + "the reopened file holds \"" + held + "\", not \"" + value + "\"";
        return failures;
    }
    }
    shot("cell-leave-" + std::string(path.name) + "-left");
    const std::string held = storedValue(id, contactEl);
    if (held != value) failures += where + "the record holds \"" + held + "\", not \"" + value + "\"";
    if (cellOf(id, contactEl) != value) failures += where + "the list shows \"" + cellOf(id, contactEl) + "\"";
    if (NotifyList.count != notes) failures += where + "notifications were raised:" + notesSince(notes);
    return failures;
}

TEST(Accept, CellLeave) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    // The lists allow editing in their cells, as Tools > Options' answer
    // for list editing sets it, and the folder shows its list only.
    tsSetAllSheets("edit_allow", "1");
    acc::prepareMenu(*mainWindow().mnuFolder);
    QAction* listOnly = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("List only")});
    ASSERT_NE(listOnly, nullptr) << "Folder > Layout > List only is not offered";
    listOnly->trigger();
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(mainWindow().MainGrid.EditAllowed())) << "the Clients list does not allow editing in its cells";
    const int32_t contactEl = columnElement("Contact person");
    ASSERT_GT(contactEl, 0) << "the Clients list has no Contact person column";
    const int32_t first = std::as_const(mainWindow().MainGrid.Model()).HeaderRows();
    std::string failures;
    // The first two rows in turn (a path may click the row after its own).
    int32_t turn = 0;
    for (const CellLeavePath& path : kCellLeavePaths) failures += walkCellLeavePath(path, first + turn++ % 2, contactEl);
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- (h) A handler that throws: the event loop's guard reports it in one
// plain sentence (the details in the log), the program goes on and the edit
// in the form stays, ready to be saved.

// Throws from its filter on the first mouse press it sees.
class ThrowingFilter final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress && !thrown_) {
            thrown_ = true;
            throw std::runtime_error("test fault from a mouse handler");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool thrown_ = false;
};

TEST(Accept, FaultGuard) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t contactEl = columnElement("Contact person");
    ASSERT_GT(contactEl, 0) << "the Clients list has no Contact person column";
    const int32_t first = std::as_const(m.MainGrid.Model()).HeaderRows();
    ASSERT_TRUE(clickRow(first));
    const int32_t id = RecordNow.id;
    QLineEdit* box = formBoxShowing(adGetFieldValue(RecordNow, contactEl, 0, 0, {}));
    ASSERT_NE(box, nullptr) << "the form shows no box with the contact person";
    const std::string value = "Contact kept through a fault";
    typeOver(box, value);

    const int32_t notes = NotifyList.count;
    // A fault in a widget's event handler, and one in a queued call.
    ThrowingFilter filter;
    m.MainGrid.viewport()->installEventFilter(&filter);
    QTest::mouseClick(m.MainGrid.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    m.MainGrid.viewport()->removeEventFilter(&filter);
    QTimer::singleShot(0, &m, [] { throw std::logic_error("test fault from a queued call"); });
    idle();
    shot("fault-guard");

    EXPECT_TRUE(ACC_EVENTUALLY(m.isVisible())) << "the main window is gone after the faults";
    EXPECT_EQ(RecordNow.id, id) << "the shown record changed";
    EXPECT_EQ(box->text().toStdString(), value) << "the form box lost the edit";
    EXPECT_EQ(adGetFieldValue(RecordNow, contactEl, 0, 0, {}), value) << "the record in memory lost the edit";
    const std::string raised = notesSince(notes);
    EXPECT_EQ(NotifyList.count - notes, 2) << "one notification per fault expected:" << raised;
    EXPECT_EQ(raised.find("test fault"), std::string::npos) << "an internal error text reached the user:" << raised;
    EXPECT_EQ(raised.find("failed"), std::string::npos) << raised;

    // The edit is then saved as usual.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    idle();
    EXPECT_EQ(storedValue(id, contactEl), value) << "Ctrl+S after the faults did not save the edit";
}

}  // namespace
