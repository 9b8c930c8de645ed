// The main window end to end, offscreen, its timers ticked by hand: the
// program starts on a copy of the build's demo database with every service
// registered as the program registers them; a folder is chosen in the tree
// (a keyboard selection opened by the animation tick, then a press), a grid
// row selected, a field typed into and saved by a click on the form
// background, the record dragged onto another folder of the tree and a file
// dropped on the form area; then the program closes and starts again, and
// the database holds the value, the moved record and its attachment.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <string>
#include <utility>
#include <vector>

#include "actions/install.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/actdialogs.h"
#include "dialogs/options.h"
#include "dialogs/sheeteditor.h"
#include "forms/actelements.h"
#include "forms/attlinks.h"
#include "forms/editorhooks.h"
#include "forms/formglobals.h"
#include "forms/gridevhooks.h"
#include "forms/propagate.h"
#include "forms/recbar.h"
#include "forms/recform.h"
#include "forms/rtfbar.h"
#include "forms/selectroot.h"
#include "grids/gridview.h"
#include "mainwin/recmenu.h"
#include "mainwin/statusline.h"
#include "sheets/rowfill.h"
#include "ui/uitext.h"
#include "core/textable.h"
#include "mainwin/actionpopup.h"
#include "mainwin/elmenuroutines.h"
#include "mainwin/elroutines.h"
#include "mainwin/mainform.h"
#include "mainwin/recmenu.h"
#include "mainwin/recwinhooks.h"
#include "mainwin/sysacts.h"
#include "mainwin/treeevents.h"
#include "mainwin/viewsservice.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist_fixture.h"
#include "records/attachments.h"
#include "records/install.h"
#include "scriptwin/selectact.h"
#include "scriptwin/swinstall.h"
#include "sheets/install.h"
#include "startup/globals.h"
#include "startup/install.h"
#include "startup/sequence.h"
#include "startup/welcome.h"
#include "ui/errreport.h"
#include "ui/geometry.h"
#include "ui/keys.h"
#include "ui/timers.h"
#include "ui/treeview.h"
#include "views/cmdinstall.h"
#include "views/foldermenu.h"
#include "views/foldertree.h"
#include "views/iconpicker.h"
#include "views/install.h"
#include "views/notify.h"
#include "views/specialviews.h"

namespace {

// The id of the demo folder named name (0 when there is none).
int32_t folderIdNamed(const std::string& name) {
    TreeViewCtl& tree = mwMainForm().MainList;
    for (int i = 0; i < tree.NodeCount(); ++i) {
        const TreeNode node = tree.NodeAt(i);
        if (node.Text() == name && node.Key().starts_with("root")) return std::stoi(node.Key().substr(4));
    }
    return 0;
}

// The middle of a folder's label in the tree, twips relative to the tree.
QPoint nodeCentre(int32_t folderId) {
    TreeViewCtl& tree = mwMainForm().MainList;
    const QRect r = tree.NodeRectPx(tree.Node(adFolderNodeKey(folderId)));
    return {uiPxToTwips(r.center().x()), uiPxToTwips(r.center().y())};
}

// The id of the element named name on the form of record.
int32_t elementIdNamed(const RecordRec& record, const std::string& name) {
    const FormRec& form = FormsTable[static_cast<size_t>(frFormIndex(record.formId))];
    for (int16_t k = 0; k < form.elementCount; ++k)
        if (form.elements[static_cast<size_t>(k)].name == name) return form.elements[static_cast<size_t>(k)].id;
    return 0;
}

// The shown text box of the main window that holds text (nullptr: none).
TextBox* shownTextBoxHolding(const std::string& text) {
    MainForm& m = mwMainForm();
    for (int i = 0; i < 200; ++i)
        if (TextBox* box = m.SomeText.find(i); box && box->isVisible() && box->Text() == text) return box;
    return nullptr;
}

// A left click on row number row of grid, in its first shown column.
void clickRow(Grid& grid, int32_t row) {
    const int32_t index = grid.Model().RowIndexOfNumber(row);
    for (int col = 1; col <= grid.Model().Cols(); ++col)
        if (const QRect r = grid.CellRect(index, col); !r.isEmpty()) {
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
            QApplication::processEvents();
            return;
        }
    ADD_FAILURE() << "row " << row << " is not in view";
}

// The animation timer's ticks (50 ms each), the deferred work's in between.
void tickAnimation(int ticks) {
    for (int i = 0; i < ticks; ++i) uiTimersAdvance(50);
}

class MainWindowRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() { suInstallProgram(); }

    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        db_ = home_.copyDemo("Bureau.zqd");
        ASSERT_FALSE(db_.isEmpty());
        attachment_ = home_.filePath("offer.txt");
        QFile file(attachment_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kAttachmentBytes);
        file.close();
        kzmtest::resetPersistModel();
        mainWinHooks().quit = [this] { ++quits_; };
    }
    void TearDown() override {
        if (!NoDatabaseOpen) neCloseDB();
        mwUnloadMainForm();
        mainWinHooksReset();
        kzmtest::resetPersistModel();
        NoDatabaseOpen = true;
        SessionPaths = {};
        ProgramOptions = {};
    }
    // Starts the program on the copy, as "KZM_VN <copy>" does.
    void startProgram() {
        mwUnloadMainForm();
        ProgramOptions = {};
        SessionPaths = {};
        suMain({db_});
        ASSERT_FALSE(NoDatabaseOpen);
        MainForm& m = mwMainForm();
        ASSERT_TRUE(m.isVisible());
        m.resize(1100, 750);
        QApplication::processEvents();
    }

    static constexpr char kAttachmentBytes[] = "Offer for the spring catalogue, 40 pages.";
    kzmtest::TempHome home_;
    QString db_;
    QString attachment_;
    int quits_ = 0;
};

TEST_F(MainWindowRoundTrip, EditMoveAndAttachThenReopen) {
    startProgram();
    MainForm& m = mwMainForm();
    const int32_t clients = folderIdNamed("Clients");
    const int32_t orders = folderIdNamed("Orders");
    ASSERT_GT(clients, 0);
    ASSERT_GT(orders, 0);

    // The Up key moves the tree's selection from "Translators" to "Clients",
    // which opens on the eighth animation tick.
    // The program opened on Clients: Translators is opened first.
    const int32_t translators = folderIdNamed("Translators");
    ASSERT_EQ(m.MainList.Node(adFolderNodeKey(clients)).Next(), m.MainList.Node(adFolderNodeKey(translators)));
    emit m.MainList.MouseDown(1, 0, nodeCentre(translators).x(), nodeCentre(translators).y());
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, translators);
    m.MainList.SetSelectedItem(m.MainList.Node(adFolderNodeKey(translators)));
    m.MainList.setFocus();
    QTest::keyClick(&m.MainList, Qt::Key_Up);
    ASSERT_EQ(m.MainList.SelectedItem().Key(), adFolderNodeKey(clients));
    tickAnimation(kFolderOpenTicks - 1);
    EXPECT_NE(RootNow.id, clients);
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, clients);
    ASSERT_EQ(m.MainGrid.Model().DataRows(), 3);

    // A click on the second row of the record list makes its record current.
    clickRow(m.MainGrid, 2);
    ASSERT_EQ(m.MainGrid.Row(), 2);
    ASSERT_GT(RecordNow.id, 0);
    const int32_t recordId = RecordNow.id;
    const int32_t contactField = elementIdNamed(RecordNow, "Contact person");
    ASSERT_GT(contactField, 0);
    const std::string before = adGetData(RecordNow, contactField);
    ASSERT_FALSE(before.empty());

    // The user types a new contact person into the shown field.
    TextBox* box = shownTextBoxHolding(before);
    ASSERT_NE(box, nullptr) << "no shown text box holds " << before;
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Ines Brandt");
    ASSERT_EQ(box->Text(), "Ines Brandt");

    // Typing changes the record on screen only; a click on the form
    // background saves it.
    {
        RecordRec stored;
        neLoadAdRec(recordId, stored, true, true);
        EXPECT_EQ(adGetData(stored, contactField), before);
    }
    emit m.BackPic.Click();
    uiTimersAdvance(10);
    {
        RecordRec stored;
        neLoadAdRec(recordId, stored, true, true);
        EXPECT_EQ(adGetData(stored, contactField), "Ines Brandt");
    }

    // The record drag of the selected row ("txr_records") is dropped onto
    // "Orders" in the tree: the record leaves the list.
    ASSERT_EQ(RecordNow.id, recordId);
    QMimeData records;
    records.setText(QStringLiteral("txr_records"));
    const QPoint target = nodeCentre(orders);
    mwTreeDataDrop(m, &records, target.x(), target.y());
    uiTimersAdvance(10);
    EXPECT_EQ(m.MainGrid.Model().DataRows(), 2);

    // A press on "Orders" opens it at once; its one record is chosen and a
    // file dropped on the form area becomes its attachment.
    emit m.MainList.MouseDown(1, 0, target.x(), target.y());
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, orders);
    ASSERT_EQ(m.MainGrid.Model().DataRows(), 1);
    clickRow(m.MainGrid, 1);
    ASSERT_EQ(RecordNow.id, recordId);
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(attachment_)});
    // Qt delivers a drop to the widget its drag entered.
    const QPoint at(20, m.BackPic.height() - 20);
    QDragEnterEvent enter(at, Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m.BackPic, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m.BackPic, &drop);
    EXPECT_TRUE(drop.isAccepted());
    uiTimersAdvance(10);

    // The program closes (the attachment is saved with the record as the
    // database closes) and starts again on the same file.
    m.CloseSoftware();
    EXPECT_EQ(quits_, 1);
    ASSERT_TRUE(NoDatabaseOpen);
    kzmtest::resetPersistModel();
    startProgram();

    RecordRec stored;
    neLoadAdRec(recordId, stored, true, true);
    EXPECT_EQ(adGetData(stored, contactField), "Ines Brandt");
    EXPECT_EQ(adRecordFolderId(stored), orders);
    const std::string files = adGetData(stored, kAttachmentsField);
    ASSERT_EQ(ParGetNum(files, "filen"), 1);
    EXPECT_EQ(ParGet(files, "file0addedfrom"), attachment_.toStdString());
    QTemporaryDir out;
    const QString copy = neSaveFileValue(files, 0, out.path() + "/", kExtractOldNameOrCancel);
    QFile extracted(copy);
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly)) << copy.toStdString();
    EXPECT_EQ(extracted.readAll(), QByteArray(kAttachmentBytes));
    mwMainForm().CloseSoftware();
}

// The Record menu's Save item (Ctrl+S) writes the edit at once and keeps the
// record shown; the list shows the new value and the status line says so.
// With nothing shown the item is disabled and saving does nothing.
TEST_F(MainWindowRoundTrip, SaveCommandWritesTheShownRecord) {
    startProgram();
    MainForm& m = mwMainForm();
    EXPECT_EQ(m.mnuRecSave->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Open and New record lead the Record menu, Save follows them.
    EXPECT_EQ(m.mnuRecord->actions().value(0)->objectName(), QStringLiteral("mnuRecOpen"));
    EXPECT_EQ(m.mnuRecord->actions().value(1)->objectName(), QStringLiteral("mnuRecNew"));
    EXPECT_EQ(m.mnuRecord->actions().value(2), m.mnuRecSave) << "Save follows Open and New record";

    // No record shown: the empty Recycle Bin is open (the program opened on
    // Clients and its first record).
    const int32_t bin = Head.recycleBinId;
    emit m.MainList.MouseDown(1, 0, nodeCentre(bin).x(), nodeCentre(bin).y());
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, bin);
    ASSERT_LE(RecordNow.id, 0);
    emit m.mnuRecord->aboutToShow();
    EXPECT_FALSE(m.mnuRecSave->isEnabled());
    EXPECT_FALSE(mwSaveShownRecord());

    const int32_t clients = folderIdNamed("Clients");
    ASSERT_GT(clients, 0);
    emit m.MainList.MouseDown(1, 0, nodeCentre(clients).x(), nodeCentre(clients).y());
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, clients);
    clickRow(m.MainGrid, 1);
    const int32_t recordId = RecordNow.id;
    ASSERT_GT(recordId, 0);
    emit m.mnuRecord->aboutToShow();
    EXPECT_TRUE(m.mnuRecSave->isEnabled());
    const int32_t contactField = elementIdNamed(RecordNow, "Contact person");
    TextBox* box = shownTextBoxHolding(adGetData(RecordNow, contactField));
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, "Petra Lind");

    StatusNow = {};
    m.mnuRecSave->trigger();
    uiTimersAdvance(200);
    QApplication::processEvents();
    RecordRec stored;
    neLoadAdRec(recordId, stored, true, true);
    EXPECT_EQ(adGetData(stored, contactField), "Petra Lind");
    EXPECT_EQ(RecordNow.id, recordId) << "the record stays shown";
    EXPECT_EQ(box->Text(), "Petra Lind");
    EXPECT_EQ(StatusNow.Message, txtGet(kRecordSaveTexts, 1));
    const GridStore& model = std::as_const(m.MainGrid.Model());
    const int col = model.ColumnNumber(std::to_string(contactField));
    ASSERT_GT(col, 0);
    EXPECT_EQ(model.CellText(grRowOfRecord(m.MainGrid, recordId), col), "Petra Lind") << "the list shows the old value";

    // Saving again with nothing changed is no failure.
    EXPECT_TRUE(mwSaveShownRecord());
    mwMainForm().CloseSoftware();
}

// The record operations of the Record menu name the record as it is when the
// menu opens: a new record gets its title with its first save, and the menu
// named no record until the selection changed.
TEST_F(MainWindowRoundTrip, TheRecordMenuNamesARecordSavedSinceItWasShown) {
    startProgram();
    MainForm& m = mwMainForm();
    const int32_t clients = folderIdNamed("Clients");
    ASSERT_GT(clients, 0);
    emit m.MainList.MouseDown(1, 0, nodeCentre(clients).x(), nodeCentre(clients).y());
    tickAnimation(1);
    ASSERT_EQ(RootNow.id, clients);
    const int32_t added = mwNewRecordHere(m);
    ASSERT_GT(added, 0);
    uiTimersAdvance(200);
    QApplication::processEvents();
    ASSERT_EQ(RecordNow.id, added);
    const int32_t nameField = elementIdNamed(RecordNow, "Name");
    TextBox* box = shownTextBoxHolding("");
    ASSERT_NE(box, nullptr);
    box->setFocus();
    QTest::keyClicks(box, "Zeta AG");
    ASSERT_TRUE(mwSaveShownRecord());
    ASSERT_EQ(adGetData(RecordNow, nameField), "Zeta AG");
    emit m.mnuRecord->aboutToShow();
    struct Item {
        int index;
        int16_t line;  // of text 62 (Delete) or 63
        bool delText;
    };
    const Item items[] = {{0, 0, true}, {1, 0, false}, {2, 3, false}};
    for (const Item& it : items) {
        const std::string verb = txtGet(it.delText ? 62 : 63, it.line);
        EXPECT_EQ(uiFromWidget(m.mnuRecOp.Item(it.index).text()), verb + " Zeta AG") << "item " << it.index;
    }
    // One row selected: no entry for the selected records.
    EXPECT_FALSE(m.mnuRecOp.Item(5).isVisible());
    mwMainForm().CloseSoftware();
}

}  // namespace
