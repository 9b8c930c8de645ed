// Acceptance checks of element drawing and one-line boxes as a user meets
// them: the frames of the Clients form's fields drawn whole inside their
// boxes in the record window and in the designer at a screen scale of 1.5
// and with 144-dpi fonts (the same check, run in two CTest entries with the
// scale or the font resolution set); a field added in the designer offered
// by the table-sheet editor of the folder's list; and a name of more than a
// megabyte shown by its start in a read-only box while the record's other
// edits save and the name stays whole. Each check runs in its own run of the
// program (CTest entries acceptance.w8draw_*); see docs/acceptance.md.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/partext.h"
#include "designer/designerform.h"
#include "designerwalk.h"
#include "dialogs/inputdlg.h"
#include "dialogs/recwindows.h"
#include "forms/elsetup.h"
#include "forms/formglobals.h"
#include "forms/hostform.h"
#include "forms/placeform.h"
#include "forms/recform.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "responder.h"
#include "sheets/tseditor.h"
#include "steps.h"
#include "ui/controls.h"
#include "ui/elframe.h"
#include "ui/geometry.h"
#include "ui/longtext.h"
#include "ui/picbox.h"
#include "ui/textboxm.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

int32_t clientsSlot() { return acc::formSlotNamed("Clients"); }

// The index of the Clients element named name, -1 when none.
int clientsElement(const std::string& name) {
    const int32_t slot = clientsSlot();
    if (slot < 1) return -1;
    const FormRec& form = FormsTable[static_cast<size_t>(slot)];
    for (int i = 0; i < form.elementCount && static_cast<size_t>(i) < form.elements.size(); ++i)
        if (form.elements[static_cast<size_t>(i)].name == name) return i;
    return -1;
}

// The stored value of a client's field, read past every copy in memory.
std::string storedValue(int32_t recordId, const std::string& name) {
    const int i = clientsElement(name);
    if (i < 0) return {};
    RecordRec r;
    neClearRecordCache();
    neLoadAdRec(recordId, r, true, true);
    return adGetData(r, FormsTable[static_cast<size_t>(clientsSlot())].elements[static_cast<size_t>(i)].id);
}

// ---- Frames ------------------------------------------------------------------------

// Whether the device pixels of a strip (the window's logical pixels) of a
// grab hold a pixel darker than the box's light inside: a drawn line.
bool lineIn(const QImage& grab, double scale, QRectF strip) {
    const QRect d(QPoint(static_cast<int>(strip.left() * scale), static_cast<int>(strip.top() * scale)),
                  QPoint(static_cast<int>(strip.right() * scale), static_cast<int>(strip.bottom() * scale)));
    for (int y = std::max(0, d.top()); y <= std::min(grab.height() - 1, d.bottom()); ++y)
        for (int x = std::max(0, d.left()); x <= std::min(grab.width() - 1, d.right()); ++x)
            if (qGray(grab.pixel(x, y)) < 215) return true;
    return false;
}

// The frame faults of the framed fields of the Clients form a host shows:
// each box inside the form's page, its frame lines inside the box, and its
// right and bottom lines drawn in a grab of the window (their middle
// halves: the corners belong to two lines).
std::string frameFaults(HostForm& host, QWidget& window, const std::string& where) {
    std::string out;
    const QPixmap pixmap = window.grab();
    const QImage grab = pixmap.toImage();
    const double scale = pixmap.devicePixelRatio();
    for (const char* name : {"Name", "Contact person", "Country", "Notes"}) {
        const int i = clientsElement(name);
        Control* c = i < 0 ? nullptr : frElObj(host, i);
        // In the designer a combo shows as its cover.
        QWidget* box = c ? &c->widget() : nullptr;
        if (c && std::string(name) == "Country" && host.hostKind() == HostKind::Designer)
            if (PicBox* cover = host.ComboPic.find(frCtlIndex(host.FormFormI, kElCombo, i))) box = cover;
        const std::string what = "\n" + where + ", " + name + ": ";
        if (!box || !box->isVisible()) {
            out += what + "no box shows";
            continue;
        }
        if (!host.MainPic.rect().contains(box->geometry()))
            out += what + "the box is cut by the form's page";
        for (const QRect& line : uiFrameLines(box->size()))
            if (!box->rect().contains(line)) out += what + "a frame line lies outside the box";
        const QRectF r(box->mapTo(&window, QPoint(0, 0)), box->size());
        const double w = r.width(), h = r.height();
        const QRectF right(r.right() - 1, r.top() + h / 4, 1, h / 2);
        const QRectF bottom(r.left() + w / 4, r.bottom() - 1, w / 2, 1);
        if (!lineIn(grab, scale, right)) out += what + "no right line in the window";
        if (!lineIn(grab, scale, bottom)) out += what + "no bottom line in the window";
    }
    return out;
}

// Sets Clients to the layout "List only", where Enter on a row opens the
// record window.
void clientsListOnly() {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    FolderRec folder;
    const int32_t clients = RootNow.id;
    neLoadFolder(clients, folder, false, true);
    ParSet(folder.props, "root_layout", "1");
    neSaveFolder(clients, folder, false);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
}

// The record window and the designer at the screen scale or font
// resolution the CTest entry sets: every framed field of Clients shows its
// whole frame inside its box.
TEST(Accept, W8DrawElementFramesInsideTheirBoxes) {
    const std::string setting = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                    ? "scale " + qEnvironmentVariable("QT_SCALE_FACTOR").toStdString()
                                    : qEnvironmentVariableIsSet("QT_FONT_DPI")
                                          ? "fonts at " + qEnvironmentVariable("QT_FONT_DPI").toStdString() + " dpi"
                                          : std::string("no scale");
    std::string failures;
    clientsListOnly();
    MainForm& m = acc::mainWindow();
    acc::PathResponder path;
    path.expect("RecordForm", [&](QWidget& w) {
        auto& window = static_cast<RecordForm&>(w);
        idle();
        shot("w8draw-frames-record");
        failures += frameFaults(window, window, "record window (" + setting + ")");
        click(window.CancelButt);
    });
    Grid& grid = m.MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
    if (!path.problems().empty()) failures += "\nrecord window: " + path.problems();
    suResetRecordWindows();
    idle();

    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Clients")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        if (d.FormFormI != clientsSlot()) {
            failures += "\na click on \"Clients\" did not put it on the designer's canvas";
            return;
        }
        shot("w8draw-frames-designer");
        failures += frameFaults(d, d, "designer (" + setting + ")");
    });
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    EXPECT_TRUE(ACC_EVENTUALLY(walk.walked)) << "the designer did not open";
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- A new field in the table-sheet editor -----------------------------------------------

// A date field placed on Clients with the designer's date tool (named as
// the user types it), the designer closed: the record form shows it inside
// the form, and Folder > Table sheets > Appearance... opens the table-sheet
// editor of the folder's sheet, which offers the new field as a column.
TEST(Accept, W8DrawNewFieldOfferedAsColumn) {
    const int32_t slot = clientsSlot();
    ASSERT_GT(slot, 0);
    FormsTable[static_cast<size_t>(slot)].designHeight += 1200;  // room for the new field
    const std::string name = "Next call";
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    answers.onWindow = [&](QWidget& window) {
        if (auto* input = dynamic_cast<InputForm*>(&window)) {
            input->Text1.setFocus();
            input->Text1.selectAll();
            QTest::keyClicks(&input->Text1, QString::fromStdString(name));
            input->OkButt.click();
        }
    };
    int32_t madeTType = -1;
    acc::DesignerWalk walk([&](DesignerForm& d) {
        idle();
        for (int i = 1; i <= d.FormsList.NodeCount(); ++i) {
            const TreeNode node = d.FormsList.NodeAt(i);
            if (node.Text() == "Clients")
                QTest::mouseClick(d.FormsList.viewport(), Qt::LeftButton, {}, d.FormsList.NodeRectPx(node).center());
        }
        idle();
        const FormRec& form = FormsTable[static_cast<size_t>(slot)];
        const QPoint at(300, form.designHeight - 900);
        QTest::mouseClick(d.EditorBar[0].ButtonWidget("elma4"), Qt::LeftButton);
        idle();
        QTest::mouseClick(&d.MainPic, Qt::LeftButton, {}, QPoint(uiTwipsToPx(at.x()), uiTwipsToPx(at.y())));
        idle();
        shot("w8draw-new-field-placed");
        const int made = clientsElement(name);
        if (made >= 0)
            madeTType = ParGetNum(FormsTable[static_cast<size_t>(slot)].elements[static_cast<size_t>(made)].props, "ttype");
    });
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    MainForm& m = acc::mainWindow();
    QAction* entry = acc::menuItem({QStringLiteral("Tools"), QStringLiteral("Form designer...")});
    ASSERT_NE(entry, nullptr);
    acc::prepareMenu(*m.mnuMod);
    entry->trigger();
    idle();
    answers.onWindow = nullptr;
    ASSERT_TRUE(walk.walked) << "the designer did not open";
    ASSERT_GE(clientsElement(name), 0) << "the designer made no field \"" << name << "\"";
    EXPECT_EQ(madeTType, 3) << "the date tool made no date field";

    // The record form shows the new field inside the form's page.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    shot("w8draw-new-field-in-form");
    Control* shown = frElObj(m, clientsElement(name));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(ACC_EVENTUALLY(shown->widget().isVisible())) << "the form does not show the new field";
    EXPECT_TRUE(m.MainPic.rect().contains(shown->widget().geometry()))
        << "the new field is cut by the form's page";

    // The folder's sheet in the table-sheet editor, from the list's menu.
    std::vector<std::string> offered;
    acc::PathResponder path({"tsForm"});
    path.expect("tsForm", [&](QWidget& w) {
        auto& ts = static_cast<tsForm&>(w);
        idle();
        shot("w8draw-new-field-sheet-editor");
        const GridStore& cols = ts.ts_Cols.Model();
        for (int32_t r = 1; r <= cols.DataRows(); ++r) offered.push_back(cols.CellText(r, 2));
        click(ts.CancelButt);
    });
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* appearance =
        acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Appearance...")});
    ASSERT_NE(appearance, nullptr) << "the Folder menu has no Table sheets > Appearance...";
    appearance->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_NE(std::find(offered.begin(), offered.end(), name), offered.end())
        << "the table-sheet editor does not offer \"" << name << "\" among " << offered.size() << " columns";
}

// ---- A name of more than a megabyte -------------------------------------------------------

// The first client's name made 1.5 MB long in the store: the form shows its
// start in a read-only box that says why, the program answers at once, an
// edit of the contact person saved with Ctrl+S is stored and the name stays
// whole.
TEST(Accept, W8DrawHugeNameShowsItsStart) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    const int32_t client = RecordNow.id;
    ASSERT_GT(client, 0);
    const int nameAt = clientsElement("Name");
    ASSERT_GE(nameAt, 0);
    std::string huge = "Huge Name GmbH ";
    while (huge.size() < 1536 * 1024) huge += "and Partners ";
    {
        RecordRec stored;
        neLoadAdRec(client, stored, true, true);
        adSetData(stored, FormsTable[static_cast<size_t>(clientsSlot())].elements[static_cast<size_t>(nameAt)].id,
                  huge, -1);
        int32_t user = -1;
        neWriteRecord(stored, user);
    }
    ASSERT_EQ(storedValue(client, "Name").size(), huge.size());

    // Shown afresh: another row, then the client again.
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows() + 1));
    idle();
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    idle();
    shot("w8draw-huge-name");
    Control* c = frElObj(m, nameAt);
    auto* box = c ? dynamic_cast<TextBox*>(c) : nullptr;
    ASSERT_NE(box, nullptr) << "the Name field has no one-line box";
    EXPECT_TRUE(uiTextBoxShowsStart(*box)) << "the box took the whole name into its line";
    EXPECT_TRUE(box->isReadOnly()) << "the box that cannot hold the name can be edited";
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Huge Name GmbH"))) << "the box does not show the name's start";
    EXPECT_LT(box->text().size(), 40000) << "the box lays out " << box->text().size() << " characters";
    EXPECT_FALSE(box->toolTip().isEmpty()) << "the box does not say why it is read-only";
    EXPECT_TRUE(box->Text() == huge) << "the box reads back " << box->Text().size() << " bytes";
    // Typing into it changes nothing.
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QStringLiteral("xyz"));
    idle();

    // Another field edited and saved: the name stays whole.
    Control* contactControl = frElObj(m, clientsElement("Contact person"));
    ASSERT_NE(contactControl, nullptr);
    QWidget& contact = contactControl->widget();
    contact.activateWindow();
    contact.setFocus(Qt::MouseFocusReason);
    idle();
    QTest::keyClick(&contact, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&contact, QStringLiteral("Erika Huge"));
    QTest::keyClick(&contact, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("w8draw-huge-name-saved");
    EXPECT_EQ(storedValue(client, "Contact person"), "Erika Huge") << "Ctrl+S did not store the edit";
    const std::string kept = storedValue(client, "Name");
    EXPECT_TRUE(kept == huge) << "the save changed the name: " << kept.size() << " of " << huge.size() << " bytes";
}

}  // namespace
