// Acceptance checks of the main window as a user meets it: its layout at
// several sizes with every folder, the record list's values, the icons'
// transparency, the record path from the list through the form and back
// after reopening, and a clean close. Each check runs in its own run of the
// program (CTest entry acceptance.<check>); see docs/acceptance.md.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "grids/gridstore.h"
#include "harness.h"
#include "layout.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/records.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "core/idmap.h"

namespace {

using acc::mainWindow;
using acc::settle;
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
};
constexpr WindowSize kSizes[] = {
    {"first-show", 0, 0, false},  // as the start left it, before any resize
    {"1024x768", 1024, 768, false},
    {"1400x900", 1400, 900, false},
    {"maximised", 0, 0, true},
    {"resized", 1180, 820, false},  // the user makes the maximised window smaller
};

TEST(Accept, Layout) {
    std::string failures;
    const std::vector<QString> folders = acc::folderNames();
    ASSERT_GT(folders.size(), 1u) << "the folder tree of the demo database is empty";
    for (const WindowSize& size : kSizes) {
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
    settle(200);
    QTest::keyClick(&grid, Qt::Key_Return);
    settle(400);
}

TEST(Accept, RecordPath) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    settle(500);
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
        settle(100);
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
        settle(300);
        shot(k == 0 ? "record-saved-menu" : "record-saved-key");
        RecordRec stored;
        neLoadAdRec(id, stored, true, false);
        const std::string held = adGetFieldValue(stored, elementId, 0, 0, {});
        if (held != edits[k]) failures += "\nafter saving " + std::string(k == 0 ? "with the menu" : "with Ctrl+S") +
                                          " the record holds \"" + held + "\", not \"" + edits[k] + "\"";
    }

    // Close the database and open it again from the recent files.
    m.mnuQuit.Item(1).trigger();
    settle(500);
    EXPECT_TRUE(NoDatabaseOpen) << "File > Close left the database open";
    acc::prepareMenu(*m.mnuFile);
    m.mnuRecent.Item(0).trigger();
    settle(800);
    ASSERT_FALSE(NoDatabaseOpen) << "the database did not open again from the recent files";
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
    settle(500);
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
        settle(800);
        shot("close-restored");
        for (const acc::ModalSeen& s : answers.seen)
            if (s.message) ADD_FAILURE() << "opening the restored copy said: " << s.text;
        EXPECT_FALSE(NoDatabaseOpen) << "the restored copy did not open";
        EXPECT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    }
    // File > Quit (the restore after Quit is the smoke run's).
    m.mnuQuit.Item(3).trigger();
    settle(500);
    EXPECT_TRUE(mwQuitRequested()) << "File > Quit did not end the run";
    EXPECT_FALSE(journalBesideDb()) << "File > Quit left " << acc::runPaths().db.toStdString() << "-journal";
}

}  // namespace
