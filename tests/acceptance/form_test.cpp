// Acceptance check of the record form as a user meets it in the demo
// database: the Clients form captions every field and shows each value
// whole, its check box agrees with the list, a new client's e-mail is typed
// into the mail field and shown by the form and the list after saving, and
// the orders' Done button moves an open order into Done.
// See docs/acceptance.md.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/inputdlg.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "grids/gridstore.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "ui/picbox.h"

namespace {

using acc::clickRow;
using acc::mainWindow;
using acc::idle;
using acc::shot;

// The const reference leaves only the store's const members callable, so the helpers below can
// read the list but not alter it.
const GridStore& listModel() { return std::as_const(mainWindow().MainGrid.Model()); }

// An index counts the list's rows from 0 in display order, header rows first, while CellText wants
// a row number, so RowNumberAt translates between them. The result is 0 for a header row, for an
// index outside the list and for an id cell that does not start with a number.
int32_t rowRecord(int32_t index) {
    const GridStore& model = listModel();
    if (index < model.HeaderRows() || index >= model.RowIndexCount()) return 0;
    return std::atoi(model.CellText(model.RowNumberAt(index), kGridIdCol).c_str());
}

// The ids come in display order. Rows without a positive id are left out, so position k matches
// row HeaderRows() + k only as long as no row was skipped.
std::vector<int32_t> listedRecords() {
    std::vector<int32_t> ids;
    for (int32_t index = listModel().HeaderRows(); index < listModel().RowIndexCount(); ++index)
        if (rowRecord(index) > 0) ids.push_back(rowRecord(index));
    return ids;
}

// The list's cell of a record under the column headed title.
std::string cellUnder(int32_t recordId, const std::string& title) {
    const GridStore& model = listModel();
    // Column 0 stands for "not found". If two columns share the caption, the last one is used.
    int col = 0;
    for (int c = kGridFirstSheetCol; c <= model.Cols(); ++c)
        if (model.Column(c).caption == title) col = c;
    if (col == 0) return "(no column " + title + ")";
    // This loop counts row numbers from 1, not display indexes, so it needs no RowNumberAt. A
    // missing column or row comes back as a text in brackets, which then appears in the caller's
    // failure message.
    for (int32_t n = 1; n <= model.DataRows(); ++n)
        if (std::atoi(model.CellText(n, kGridIdCol).c_str()) == recordId) return model.CellText(n, col);
    return "(no row)";
}

// The search goes through all levels below MainPic and also finds subclasses of W. Qt calls a
// widget visible when it and its ancestors are shown, even if it is scrolled out of view. The
// pointers are only borrowed from the form.
template <class W>
std::vector<W*> shownOnForm() {
    std::vector<W*> out;
    for (W* w : mainWindow().MainPic.findChildren<W*>())
        if (w->isVisible()) out.push_back(w);
    return out;
}

// The link-field face of the form (the Clients form has one: the e-mail).
PicBox* mailFace() {
    HostForm* host = frMainHost();
    PicBox* face = host ? host->SomeButt.find(0) : nullptr;
    // A hidden face counts as none, so callers get null for a missing host, a missing face and a
    // hidden one alike.
    return face && face->isVisible() ? face : nullptr;
}

// What a user sees cut off on the shown form: a caption missing, or a
// field's text wider than its control.
std::string formFaults(const std::string& where) {
    // Faults are strung together, each beginning with where, and an empty result means none. The
    // fixed captions and the required mail field make this check fit the Clients form only.
    std::string out;
    std::vector<std::string> captions;
    for (QLabel* label : shownOnForm<QLabel>()) captions.push_back(label->text().trimmed().toStdString());
    for (const char* name : {"Name", "Contact person", "E-mail", "Country", "Notes"})
        if (std::find(captions.begin(), captions.end(), name) == captions.end())
            out += where + "no caption \"" + name + "\" beside its field";
    for (QLabel* label : shownOnForm<QLabel>())
        if (label->sizeHint().width() > label->width())
            out += where + "the caption \"" + label->text().trimmed().toStdString() + "\" is cut";
    for (QLineEdit* box : shownOnForm<QLineEdit>()) {
        // An editable combo's inner line edit is found by this search too; it is left to the combo
        // loop, which allows it a different width.
        if (box->parentWidget() && qobject_cast<QComboBox*>(box->parentWidget())) continue;
        // Four pixels must stay free: in a contents width of 120 a text of 116 passes and one of
        // 117 is reported.
        if (box->fontMetrics().horizontalAdvance(box->text()) > box->contentsRect().width() - 4)
            out += where + "the box showing \"" + box->text().toStdString() + "\" is too narrow";
    }
    for (QComboBox* combo : shownOnForm<QComboBox>()) {
        QLineEdit* edit = combo->lineEdit();
        // An editable combo is measured by its inner edit, any other by its whole width less 24,
        // so a combo 150 wide has room for 126.
        const int room = edit ? edit->width() - 4 : combo->width() - 24;
        if (combo->fontMetrics().horizontalAdvance(combo->currentText()) > room)
            out += where + "the combo showing \"" + combo->currentText().toStdString() + "\" is too narrow";
        // A line edit scrolls to keep its cursor in view, so a long text with the cursor away from
        // 0 can show its tail instead of its start. A focused edit is exempt, as its cursor may
        // rightly stand anywhere.
        if (edit && edit->cursorPosition() != 0 && edit->hasFocus() == false &&
            edit->fontMetrics().horizontalAdvance(edit->text()) > room)
            out += where + "the combo shows the end of \"" + edit->text().toStdString() + "\"";
    }
    for (QCheckBox* tick : shownOnForm<QCheckBox>()) {
        if (tick->sizeHint().width() > tick->width())
            out += where + "the check box \"" + tick->text().toStdString() + "\" is cut";
        // Beyond its caption the box shows the form's colour, not a grey slab.
        const QImage screen = acc::grabScreen();
        // Both points are global positions used directly as image pixels, so the grab must start
        // at the desktop's origin and be unscaled. For a box at x 10, 100 wide, the points lie at
        // x 106 and 117 of the parent: one just inside the right edge, one just beyond it.
        const QPoint inBox = tick->mapToGlobal(QPoint(tick->width() - 4, tick->height() / 2));
        const QPoint onPage = tick->parentWidget()->mapToGlobal(tick->geometry().topRight() + QPoint(8, 2));
        if (screen.pixel(inBox) != screen.pixel(onPage))
            out += where + "the check box is filled with another colour than the form";
    }
    // The page is drawn clean: down its right margin, beside the fields,
    // only the page's own colour (a band left over from an earlier record
    // would cross it); the form fits its pane, so no scroll bar shows.
    if (HostForm* host = frMainHost()) {
        const QWidget& page = host->MainPic;
        const QImage screen = acc::grabScreen();
        const QPoint top = page.mapToGlobal(QPoint(page.width() - 10, 10));
        // The reference colour is the column's own top pixel, so no colour is fixed here. On a
        // page 400 high the loop covers rows 10 to 389, and it stops at the image's bottom because
        // pixel() must not be asked for a point outside.
        const QRgb back = screen.pixel(top);
        int stray = 0;
        for (int y = top.y(); y < top.y() + page.height() - 20 && y < screen.height(); ++y)
            if (screen.pixel(top.x(), y) != back) ++stray;
        if (stray > 0)
            out += where + std::to_string(stray) + " pixels across the page's right margin are not its colour";
        if (host->VScroll1.isVisible() || host->HScroll1.isVisible())
            out += where + "a scroll bar shows although the form fits its pane";
    }
    if (PicBox* face = mailFace()) {
        const QFontMetrics metrics(face->font());
        const QString text = QString::fromStdString(face->Tag);
        if (metrics.horizontalAdvance(text) > face->width() || metrics.height() > face->height())
            out += where + "the mail field \"" + face->Tag + "\" does not fit on one line";
    } else {
        out += where + "no mail field is shown";
    }
    return out;
}

TEST(Accept, RecordForm) {
    MainForm& m = mainWindow();
    // Faults that still let the test go on are gathered here and reported together at the end;
    // ASSERT is kept for steps the later ones cannot do without.
    std::string failures;

    // ---- Clients: captions, whole values, and the check box as the list.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const std::vector<int32_t> clients = listedRecords();
    ASSERT_FALSE(clients.empty()) << "the Clients folder lists no records";
    for (size_t k = 0; k < clients.size(); ++k) {
        const int32_t id = clients[k];
        if (!clickRow(listModel().HeaderRows() + static_cast<int32_t>(k))) {
            failures += "\nrow " + std::to_string(k) + " is not in view";
            continue;
        }
        const std::string where = "\nclient " + std::to_string(id) + ": ";
        shot("form-client-" + std::to_string(k));
        failures += formFaults(where);
        const std::vector<QCheckBox*> ticks = shownOnForm<QCheckBox>();
        // Exactly one box is required before ticks[0] is read; an empty vector would have no such
        // element.
        if (ticks.size() != 1) {
            failures += where + std::to_string(ticks.size()) + " check boxes on the form, not 1";
            continue;
        }
        const std::string listed = cellUnder(id, "Regular client");
        if (ticks[0]->isChecked() != (listed == "Yes"))
            failures += where + "the box is " + (ticks[0]->isChecked() ? "ticked" : "clear") +
                        ", the list shows \"" + listed + "\"";
        // The comparison above takes every text but "Yes" as clear, so an empty cell beside a
        // clear box would pass it; this line catches that.
        if (listed != "Yes" && listed != "No") failures += where + "the list shows \"" + listed + "\" for the flag";
    }

    // ---- A new client: the e-mail typed into the mail field, then saved.
    const std::string address = "orders@new-client.example";
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
    ASSERT_NE(add, nullptr) << "the Add menu has no Clients item";
    add->trigger();
    idle();
    const int32_t created = RecordNow.id;
    ASSERT_GT(created, 0) << "no new record is shown after Add > Clients";
    if (std::find(clients.begin(), clients.end(), created) != clients.end())
        failures += "\nAdd > Clients shows an old record";
    shot("form-new-client");
    PicBox* face = mailFace();
    ASSERT_NE(face, nullptr) << "the new record's form shows no mail field";
    EXPECT_FALSE(face->Tag.empty()) << "the empty mail field shows nothing to click";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.clear();
    bool asked = false;
    // Set before the click, because the input window is answered while it is open. Windows of
    // other types are left alone.
    answers.onWindow = [&](QWidget& window) {
        auto* input = dynamic_cast<InputForm*>(&window);
        if (!input) return;
        asked = true;
        input->Text1.setFocus();
        QTest::keyClicks(&input->Text1, QString::fromStdString(address));
        idle();
        shot("form-new-client-mail-typed");
        input->OkButt.click();
        idle();
    };
    QTest::mouseClick(face, Qt::LeftButton, {}, QPoint(8, face->height() / 2));
    idle();
    // The handler holds references to this function's locals, so it is removed before they go; no
    // ASSERT, which would return early, may stand between setting and removing it.
    answers.onWindow = nullptr;
    EXPECT_TRUE(asked) << "a click on the mail field asked for no address";
    // The first line edit found is taken as the name box. Ctrl+S, sent to that box, is what saves
    // the record; without a box nothing is saved here.
    if (QLineEdit* name = shownOnForm<QLineEdit>().empty() ? nullptr : shownOnForm<QLineEdit>().front()) {
        name->setFocus();
        QTest::mouseClick(name, Qt::LeftButton);
        QTest::keyClicks(name, QStringLiteral("New Client Ltd"));
        QTest::keyClick(name, Qt::Key_S, Qt::ControlModifier);
        idle();
    }
    shot("form-new-client-saved");
    RecordRec stored;
    neLoadAdRec(created, stored, true, false);
    // Data is fetched by element id, not by position, so the id is looked up by name in the shown
    // form's definition; 0 means no such element.
    const int32_t mailEl = [&] {
        const FormRec& form = FormsTable[static_cast<size_t>(frMainHost()->FormFormI)];
        for (const ElementRec& e : form.elements)
            if (e.name == "E-mail") return e.id;
        return 0;
    }();
    EXPECT_EQ(adGetData(stored, mailEl), address) << "the saved record's e-mail";
    EXPECT_EQ(cellUnder(created, "E-mail"), address) << "the list's e-mail of the new client";
    // Looked up again, so the check does not depend on the earlier control having outlived the
    // save.
    face = mailFace();
    EXPECT_TRUE(face && face->Tag == address) << "the form's mail field shows \"" << (face ? face->Tag : "") << "\"";
    failures += formFaults("\nnew client: ");

    // ---- Orders > Open: Done moves the order into Done.
    m.activateWindow();
    idle();
    // The subfolders' nodes are made when their parent opens, as a click on
    // its arrow opens it.
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly))
        orders->setExpanded(true);
    idle();
    const bool opened = acc::selectFolder(QStringLiteral("Open"));
    shot("form-orders-open");
    ASSERT_TRUE(opened) << "cannot select Orders > Open; the tree is on "
                        << (m.MainList.currentItem() ? m.MainList.currentItem()->text(0).toStdString() : "nothing");
    idle();
    const std::vector<int32_t> open = listedRecords();
    ASSERT_FALSE(open.empty()) << "Orders > Open lists no orders";
    ASSERT_TRUE(clickRow(listModel().HeaderRows()));
    // Remembered now, because after Done the selection may be on another record.
    const int32_t order = RecordNow.id;
    shot("form-order-open");
    QPushButton* done = nullptr;
    for (QPushButton* b : shownOnForm<QPushButton>())
        if (b->text() == QStringLiteral("Done")) done = b;
    ASSERT_NE(done, nullptr) << "the order's form shows no Done button";
    QTest::mouseClick(done, Qt::LeftButton);
    idle();
    shot("form-order-done-clicked");
    const std::vector<int32_t> openAfter = listedRecords();
    EXPECT_EQ(std::find(openAfter.begin(), openAfter.end(), order), openAfter.end())
        << "the order is still listed in Open after Done";
    // Together with the check above, this shows that just one order left: from 3 listed, 2 must
    // remain.
    EXPECT_EQ(openAfter.size() + 1, open.size()) << "Open lists " << openAfter.size() << " orders after Done";
    const bool inDone = acc::selectFolder(QStringLiteral("Done"));
    ASSERT_TRUE(inDone) << "cannot select Orders > Done; the tree is on "
                        << (m.MainList.currentItem() ? m.MainList.currentItem()->text(0).toStdString() : "nothing");
    idle();
    shot("form-order-in-done");
    const std::vector<int32_t> doneList = listedRecords();
    EXPECT_NE(std::find(doneList.begin(), doneList.end(), order), doneList.end())
        << "the order is not listed in Done";
    // Read after the last step, so that a message met while the order was being moved fails the
    // test too.
    for (const acc::ModalSeen& s : answers.seen)
        if (s.message) failures += "\na message was shown: " + s.text;
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace
