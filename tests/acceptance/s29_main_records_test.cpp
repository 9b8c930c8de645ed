// Acceptance checks of the main window and its records as a new user meets
// them: the panes after the window was small, the picture size list, the
// attachment count after the manager deleted a file, the sort of a list
// after a record was added, Shift+Down in the list, the record pane after
// an edit in a cell, a damaged file opened over an open database and the
// damaged record's row. Each check runs in its own run of the program
// (CTest entries acceptance.s29_*); see docs/acceptance.md.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/textable.h"
#include "damagesteps.h"
#include "dbadmin/dbprops.h"
#include "forms/attform.h"
#include "forms/formglobals.h"
#include "forms/recbar.h"
#include "forms/recform.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "records/attachments.h"
#include "responder.h"
#include "sheets/celledit.h"
#include "sheets/rowfill.h"
#include "sheets/tseditor.h"
#include "startup/damaged.h"
#include "steps.h"
#include "ui/geometry.h"
#include "ui/uitext.h"
#include "views/panestate.h"
#include "xinput.h"

namespace {

using acc::idle;
using acc::mainWindow;
using acc::shot;

// Notes what the screen holds when a window opens, then lets the run's
// responders answer it.
class WarningWatch final : public acc::ScopedResponder {
public:
    explicit WarningWatch(std::function<void()> seen) : seen_(std::move(seen)) {}
    void modalOpened(QWidget& window) override {
        seen_();
        passOn(window);
    }

private:
    std::function<void()> seen_;
};

// ---- The panes keep their proportions through a small window.

TEST(Accept, S29PanesComeBackAfterASmallWindow) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::maximiseMain();
    const int32_t formPane = LowerPaneHeightShown;
    const int listHeight = m.MainGrid.height();
    shot("s29-panes-maximised");
    ASSERT_GT(formPane, 0);

    acc::resizeMain(640, 480);
    shot("s29-panes-small");
    acc::maximiseMain();
    shot("s29-panes-maximised-again");
    EXPECT_EQ(LowerPaneHeightShown, formPane) << "the form pane did not get its former height back";
    EXPECT_EQ(m.MainGrid.height(), listHeight) << "the list kept the extra height";
}

// ---- Shift+Down in the list extends the selection, as Shift+click does.

TEST(Accept, S29ShiftDownExtendsTheSelection) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t first = m.MainGrid.Model().HeaderRows();
    ASSERT_TRUE(acc::clickRow(first));
    m.MainGrid.setFocus();
    idle();
    acc::xKeys({QStringLiteral("shift+Down")});
    acc::xKeys({QStringLiteral("shift+Down")});
    shot("s29-shift-down");
    EXPECT_EQ(m.MainGrid.RowIndex(), first + 2) << "Shift+Down did not move the current row";
    for (int32_t row = first; row <= first + 2; ++row)
        EXPECT_TRUE(m.MainGrid.Model().IsSelected(row)) << "row " << row << " left out of the selection";
    // A plain Down then selects the one row it moves to.
    acc::xKeys({QStringLiteral("Up")});
    EXPECT_TRUE(m.MainGrid.Model().IsSelected(first + 1));
    EXPECT_FALSE(m.MainGrid.Model().IsSelected(first));
    EXPECT_FALSE(m.MainGrid.Model().IsSelected(first + 2));
}

// ---- A damaged file opened over an open database, the damage window
// cancelled: the database open before stays open.

TEST(Accept, S29DamagedFileCancelledKeepsTheOpenDatabase) {
    acc::damagesDatabaseOnPurpose("a copy of the database with its forms overwritten");
    MainForm& m = mainWindow();
    const QString good = DbPath;
    ASSERT_FALSE(good.isEmpty());
    const QByteArray sound = acc::fileBytes(good);
    const QString damaged = QFileInfo(good).absolutePath() + "/Noforms.zqd";
    QByteArray bytes = sound;
    const qsizetype at = acc::elementContentOffset(sound, 2, 2000);
    ASSERT_GT(at, 0);
    ASSERT_EQ(acc::elementContentOffset(sound, 2, 2000 + 1023), at + 1023);
    bytes.replace(at, 1024, QByteArray(1024, '\xA5'));
    ASSERT_TRUE(acc::writeFileBytes(damaged, bytes));

    acc::PathResponder path({"DamagedForm"});
    acc::typeFileName(path, damaged, "s29-damaged-open-dialog");
    bool shown = false;
    path.expect("DamagedForm", [&](QWidget& w) {
        auto* form = qobject_cast<DamagedForm*>(&w);
        ASSERT_NE(form, nullptr);
        shown = true;
        shot("s29-damaged-window");
        form->CancelButt->click();
    });
    acc::prepareMenu(*m.mnuFile);
    m.mnuFile2.Item(1).trigger();
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(!NoDatabaseOpen)) << "nothing is open after the cancel; " << path.problems();
    shot("s29-damaged-cancelled");
    EXPECT_TRUE(shown) << "the Damaged database window did not come";
    EXPECT_EQ(DbPath, good) << "the database open before is not the one open now";
    EXPECT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    EXPECT_GT(RootNow.recordCount, 0);
    EXPECT_TRUE(path.faults.empty()) << path.problems();
}

// ---- Security and backup, Advanced: the page is drawn before its
// warning, and Check is described as its question and help describe it.

TEST(Accept, S29AdvancedPageSaysWhatCheckDoes) {
    acc::PathResponder path({"DBProps"});
    std::string text;
    bool pageShownUnderWarning = false;
    path.expect("DBProps", [&](QWidget& w) {
        auto* p = dynamic_cast<DBProps*>(&w);
        ASSERT_NE(p, nullptr);
        // The warning comes while the Advanced page is on the screen and
        // the page left is not.
        WarningWatch watch([&] { pageShownUnderWarning = p->AdvFrame.isVisible() && !p->StatFrame.isVisible(); });
        p->TabStrip1.SetSelectedKey("stat");
        idle();
        p->TabStrip1.SetSelectedKey("advanced");
        idle();
        shot("s29-advanced-page");
        text = p->AdvLab0.Caption();
        p->hide();
    });
    QAction* props = acc::menuItem({QStringLiteral("File"), QStringLiteral("Security and backup...")});
    ASSERT_NE(props, nullptr);
    props->trigger();
    idle();
    EXPECT_TRUE(pageShownUnderWarning) << "the Advanced page's warning stood over another page";
    EXPECT_EQ(text.find("damage your data"), std::string::npos) << text;
    EXPECT_NE(text.find("records that no folder lists are deleted"), std::string::npos) << text;
}

// ---- The paperclip's count after the attachment manager deleted a file.

TEST(Accept, S29PaperclipCountFollowsTheAttachmentManager) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const auto attached = [] { return ParGetNum(adGetData(RecordNow, kAttachmentsField), "filen"); };
    ASSERT_EQ(attached(), 0) << "the first client has attachments already";
    // Record > Add files..., three files chosen at once.
    QString names;
    for (const char* name : {"offer.txt", "prices.txt", "terms.txt"})
        names += QLatin1Char('"') + acc::writeHomeFile(QString::fromLatin1(name), "26 bytes of a small note.\n") +
                 QStringLiteral("\" ");
    acc::PathResponder adding;
    acc::typeFileName(adding, names.trimmed());
    QAction* addFiles = acc::menuItem({QStringLiteral("Record"), QStringLiteral("Add files...")});
    ASSERT_NE(addFiles, nullptr);
    addFiles->trigger();
    idle();
    ASSERT_EQ(adding.problems(), "");
    ASSERT_TRUE(ACC_EVENTUALLY(attached() == 3)) << "the three files were not attached";
    ASSERT_TRUE(ACC_EVENTUALLY(m.RecLinkPic.isVisible())) << "no paperclip on the record bar";

    // The paperclip's menu, its Attachment manager, the first file deleted.
    acc::PathResponder path;
    path.expect("mnuAtts", [](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        QAction* manager = nullptr;
        for (QAction* a : menu.actions())
            if (a->isVisible() && acc::plainCaption(a->text()) == QStringLiteral("Attachment manager...")) manager = a;
        menu.hide();
        ASSERT_NE(manager, nullptr) << "the paperclip's menu has no Attachment manager";
        manager->trigger();
    });
    path.expect(kAttFormObjectName, [](QWidget& w) {
        auto& f = static_cast<AttForm&>(w);
        ASSERT_GE(f.AttList.topLevelItemCount(), 1);
        QTest::mouseClick(f.AttList.viewport(), Qt::LeftButton, {},
                          f.AttList.visualItemRect(f.AttList.topLevelItem(0)).center());
        idle();
        acc::click(f.DelButt);
        shot("s29-attachment-deleted");
        acc::click(f.CancelButt);
    });
    acc::pressButton(path, QStringLiteral("Yes"));
    QTest::mouseClick(&m.RecLinkPic, Qt::LeftButton, {}, QPoint(10, 11));
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_TRUE(ACC_EVENTUALLY(attached() == 2)) << "the manager's deletion did not reach the record";
    shot("s29-paperclip-after-delete");
    // The strip shows what it shows when drawn afresh for the record.
    const QImage shown = m.RecLinkPic.grab().toImage();
    frDrawRecLinks(RecordNow);
    EXPECT_TRUE(shown == m.RecLinkPic.grab().toImage()) << "the paperclip still shows the count before the deletion";
}

// ---- A list sorted by a column keeps its sort when a record is saved.

// The row index of a record in the main list, -1 when it is not listed.
int32_t listRowOf(int32_t recordId) {
    const Grid& grid = mainWindow().MainGrid;
    for (int32_t i = grid.Model().HeaderRows(); i < grid.Model().RowIndexCount(); ++i)
        if (grRowRecordId(grid, i) == recordId) return i;
    return -1;
}

TEST(Accept, S29SavedRecordTakesItsPlaceInASortedList) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = m.MainGrid;
    const int32_t first = grid.Model().HeaderRows();
    const std::string nameKey = std::to_string(suFieldIdByName(frFormIndex(ShownFormID), "Name"));
    const int nameCol = std::as_const(grid.Model()).ColumnNumber(nameKey);
    ASSERT_GT(nameCol, 0) << "no Name column";
    const QPoint heading(grid.CellRect(first, nameCol).center().x(), uiTwipsToPx(grid.Model().HeaderHeight()) / 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
    idle();
    ASSERT_EQ(grid.SortMarkKey(), nameKey) << "the click on the heading did not sort by Name";

    struct Case {
        const char* what;
        bool newRecord;    // Record > New record, else the last row's name typed over
        const char* name;  // typed into the Name box, then Ctrl+S
        int32_t place;     // the row it must take, from the first
    };
    // The demo's clients by name: Atelier Lumière, Nordlicht GmbH, Sol y Mar S.L.
    const Case cases[] = {
        {"a new record", true, "Beta Verlag", 1},
        {"a name changed", false, "Aalto Oy", 0},
    };
    for (const Case& c : cases) {
        if (c.newRecord) {
            QAction* add = acc::menuItem({QStringLiteral("Record"), QStringLiteral("New record")});
            ASSERT_NE(add, nullptr);
            add->trigger();
            idle();
        } else {
            ASSERT_TRUE(acc::clickRow(grid.Model().RowIndexCount() - 1));
        }
        const int32_t id = RecordNow.id;
        // Name is the form's topmost box.
        const auto top = [&m](const QWidget* w) { return w->mapTo(&m.MainPic, QPoint()).y(); };
        QLineEdit* box = nullptr;
        for (QLineEdit* b : m.MainPic.findChildren<QLineEdit*>())
            if (b->isVisible() && (box == nullptr || top(b) < top(box))) box = b;
        ASSERT_NE(box, nullptr) << c.what << ": the form shows no Name box";
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.name));
        QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        idle();
        shot(std::string("s29-sorted-after-") + (c.newRecord ? "new-record" : "name-changed"));
        EXPECT_TRUE(ACC_EVENTUALLY(listRowOf(id) == first + c.place))
            << c.what << ": \"" << c.name << "\" stands at row " << listRowOf(id) - first;
        EXPECT_EQ(grid.SortMarkKey(), nameKey) << c.what << ": the Name heading lost its mark";
        EXPECT_FALSE(grid.SortMarkDescending()) << c.what;
        EXPECT_EQ(RecordNow.id, id) << c.what << ": another record became the current one";
        EXPECT_EQ(grRowRecordId(grid, grid.RowIndex()), id) << c.what << ": the current row is not the record's";
    }
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("takes its place by the sort when it is saved"), std::string::npos) << page;
}

// ---- An edit in a list cell shows in the record pane below at once.

TEST(Accept, S29CellEditShowsInTheRecordPane) {
    MainForm& m = mainWindow();
    // The lists allow editing in their cells, as Tools > Options' answer
    // for list editing sets it.
    tsSetAllSheets("edit_allow", "1");
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = m.MainGrid;
    ASSERT_TRUE(ACC_EVENTUALLY(grid.EditAllowed())) << "the Clients list does not allow editing in its cells";
    const int32_t contact = suFieldIdByName(frFormIndex(ShownFormID), "Contact person");
    const int col = std::as_const(grid.Model()).ColumnNumber(std::to_string(contact));
    ASSERT_GT(col, 0) << "no Contact person column";
    const int32_t row = grid.Model().HeaderRows();
    const int32_t id = grRowRecordId(grid, row);
    const auto paneShows = [&m](const QString& text) {
        for (QLineEdit* box : m.MainPic.findChildren<QLineEdit*>())
            if (box->isVisible() && box->text() == text) return true;
        return false;
    };
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(row, col).center());
    idle();
    ASSERT_EQ(RecordNow.id, id);
    QTest::keyClick(&grid, Qt::Key_F2);
    idle();
    auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
    ASSERT_NE(editor, nullptr) << "F2 opened no editor in the Contact person cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Anna Berg"));
    QTest::keyClick(editor, Qt::Key_Return);
    idle();
    shot("s29-cell-edit-returned");
    EXPECT_TRUE(ACC_EVENTUALLY(paneShows(QStringLiteral("Anna Berg")))) << "the record pane still shows the old value";
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 2)) << "the record bar does not say the record is being edited";

    // Ctrl+S saves what the cell took, and says so.
    QTest::keyClick(&grid, Qt::Key_S, Qt::ControlModifier);
    idle();
    shot("s29-cell-edit-saved");
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecInfoLab.Caption() == txtGet(92, 1))) << m.RecInfoLab.Caption();
    RecordRec stored;
    neLoadAdRec(id, stored, true, false);
    EXPECT_EQ(adGetData(stored, contact), "Anna Berg") << "Ctrl+S did not write the cell's value";
    EXPECT_TRUE(paneShows(QStringLiteral("Anna Berg")));
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_NE(page.find("the form below shows it at once"), std::string::npos) << page;
}

// ---- Folder > Access rights...: the window is titled with the folder's
// name, and its first line is headed as the owner's.

TEST(Accept, S29AccessRightsNameTheOwner) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::PathResponder path({"OptionsForm"});
    QString title, heading, owner;
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        title = f.windowTitle();
        heading = f.aSepPic0.accessibleName();
        owner = uiToWidget(f.aInfoLab[0]->Caption());
        shot("s29-access-rights");
        f.CancelButt.click();
    });
    QAction* rights = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Access rights...")});
    ASSERT_NE(rights, nullptr);
    rights->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(title, QStringLiteral("Clients")) << "the window is not titled with the folder's name";
    EXPECT_EQ(owner, QStringLiteral("Admin"));
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Owner"))) << "the owner's name stands under \"" << heading.toStdString() << '"';
    EXPECT_NE(acc::helpPageText("folders.htm").find("Its window is titled with the folder's name"), std::string::npos);
}

// ---- With no database open the File menu's commands over a database are
// greyed and say why.

TEST(Accept, S29NoDatabaseGreyedCommandsSayWhy) {
    MainForm& m = mainWindow();
    m.mnuQuit.Item(1).trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(NoDatabaseOpen)) << "File > Close the database left it open";
    idle();
    acc::prepareMenu(*m.mnuFile);
    shot("s29-no-database");
    struct Entry {
        const char* name;
        QAction* item;
    };
    // Without a database there is no password of one's own to change.
    EXPECT_FALSE(m.mnuDBOpt.Item(0).isVisible()) << "Change my password... is offered with no database open";
    const Entry entries[] = {{"Security and backup...", &m.mnuDBOpt.Item(1)},
                             {"Share the database", &m.mnuFile2.Item(4)},
                             {"Update...", m.mnuUpdate}};
    for (const Entry& e : entries) {
        EXPECT_FALSE(e.item->isEnabled()) << e.name << " is offered with no database open";
        EXPECT_TRUE(e.item->toolTip().startsWith(QStringLiteral("No database is open")))
            << e.name << " says \"" << e.item->toolTip().toStdString() << "\" as its reason";
    }
    EXPECT_NE(acc::helpPageText("start.htm").find("With no database open the window stays empty"), std::string::npos);
    ASSERT_TRUE(acc::reopenDatabase() || (acc::prepareMenu(*m.mnuFile), m.mnuRecent.Item(0).trigger(),
                                          ACC_EVENTUALLY(!NoDatabaseOpen)));
}

// ---- A window laid out for one size keeps it, so the desktop offers no
// resize handle under it; the record window follows its size and keeps one.

TEST(Accept, S29WindowsLaidOutForOneSizeKeepIt) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    struct Case {
        const char* what;
        std::vector<QString> menu;
        const char* window;  // its object name
        bool fixed;          // keeps its size
    };
    const Case cases[] = {
        {"access rights", {QStringLiteral("Folder"), QStringLiteral("Access rights...")}, "OptionsForm", true},
        {"folder properties", {QStringLiteral("Folder"), QStringLiteral("Properties...")}, "OptionsForm", true},
        {"table sheet appearance", {QStringLiteral("Folder"), QStringLiteral("Table sheets"), QStringLiteral("Appearance...")},
         kTsFormObjectName, true},
        {"record window", {QStringLiteral("Record"), QStringLiteral("Open")}, nullptr, false},
    };
    for (const Case& c : cases) {
        bool seen = false, fixed = false;
        answers.onWindow = [&](QWidget& w) {
            const bool match = c.window ? w.objectName() == QLatin1String(c.window) : dynamic_cast<RecordForm*>(&w) != nullptr;
            if (!match) return;
            seen = true;
            idle();
            fixed = w.minimumSize() == w.maximumSize();
            w.hide();
        };
        QAction* item = acc::menuItem(c.menu);
        ASSERT_NE(item, nullptr) << c.what;
        item->trigger();
        idle();
        answers.onWindow = nullptr;
        EXPECT_TRUE(seen) << c.what << ": the window did not open";
        EXPECT_EQ(fixed, c.fixed) << c.what << (c.fixed ? ": the window can be resized though its layout keeps one size"
                                                        : ": the record window cannot be resized");
    }
    EXPECT_NE(acc::helpPageText("start.htm").find("resize handle"), std::string::npos);
}

}  // namespace

// ---- A window whose size the user can change follows the desktop's resize
// handle under its buttons (the thin band with a mark near each corner):
// made larger, its bottom buttons keep their distance to its bottom edge,
// and its help page says what the band is.

TEST(Accept, S33ResizableWindowsFollowTheirHandle) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    struct Case {
        const char* what;
        std::vector<QString> menu;
        const char* window;  // its object name; "" the record window
        const char* help;    // the page its F1 opens
    };
    const Case cases[] = {
        {"record window", {QStringLiteral("Record"), QStringLiteral("Open")}, "", "folders.htm"},
        {"database properties", {QStringLiteral("File"), QStringLiteral("Security and backup...")}, "DBProps",
         "dbprops.htm"},
        {"log and network", {QStringLiteral("File"), QStringLiteral("Database log...")}, "NetForm", "net.htm"},
    };
    // The distance from the lowest shown button to the window's bottom edge.
    auto buttonGap = [](QWidget& w) {
        int lowest = -1;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->isVisible()) lowest = std::max(lowest, b->mapTo(&w, QPoint(0, b->height())).y());
        return lowest < 0 ? -1 : w.height() - lowest;
    };
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    for (const Case& c : cases) {
        bool seen = false;
        std::string fault;
        auto follow = [&](QWidget& w) {
            seen = true;
            idle();
            if (w.minimumSize() == w.maximumSize()) fault += "\n  it cannot be resized";
            const int before = buttonGap(w);
            const QSize size = w.size();
            w.resize(size.width() + 120, size.height() + 90);
            idle();
            shot(std::string("s33-resized-") + (*c.window ? c.window : "RecordForm"));
            if (w.height() <= size.height()) fault += "\n  it did not grow";
            const int after = buttonGap(w);
            if (before < 0 || std::abs(after - before) > 2)
                fault += "\n  its buttons stay behind (" + std::to_string(before) + " px from the bottom, then " +
                         std::to_string(after) + ")";
            w.hide();
        };
        answers.onWindow = [&](QWidget& w) {
            const bool match = *c.window ? w.objectName() == QLatin1String(c.window)
                                         : dynamic_cast<RecordForm*>(&w) != nullptr;
            if (match) follow(w);
        };
        QAction* item = acc::menuItem(c.menu);
        ASSERT_NE(item, nullptr) << c.what;
        item->trigger();
        idle();
        answers.onWindow = nullptr;
        // A window shown without waiting for it (the log) is on screen now.
        if (!seen)
            for (QWidget* w : acc::visibleWindows())
                if (*c.window && w->objectName() == QLatin1String(c.window)) follow(*w);
        EXPECT_TRUE(seen) << c.what << ": the window did not open";
        EXPECT_EQ(fault, "") << c.what;
        EXPECT_NE(acc::helpPageText(c.help).find("resize handle"), std::string::npos)
            << c.what << ": " << c.help << " does not tell the band under the buttons";
    }
}
