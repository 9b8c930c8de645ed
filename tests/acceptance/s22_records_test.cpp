// Acceptance checks of the Recycle Bin, the list-only layout, the record
// counter and the record window as a new user meets them: a folder taken
// back out of the bin by a drag, a record of the bin changed and saved, a
// record added with the list alone shown (its row takes the focus and
// Return opens it), the counter after a sort by a heading, the record bar
// after a refused value, and Escape, Return and the waiting main window of
// the record window; each against the page of the help that tells it. See
// docs/acceptance.md.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScrollArea>
#include <QMimeData>
#include <QUrl>
#include <QImage>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/selectfield.h"
#include "forms/formglobals.h"
#include "forms/recform.h"
#include "forms/rtfbar.h"
#include "grids/gridstore.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "mainwin/treeevents.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/fieldvalues.h"
#include "core/services.h"
#include "responder.h"
#include "sheets/sheetgrid.h"
#include "pagesteps.h"
#include "steps.h"
#include "ui/controls.h"
#include "ui/geometry.h"
#include "ui/picbox.h"
#include "ui/picwindow.h"
#include "ui/richtextbox.h"
#include "ui/urlopen.h"
#include "views/viewstate.h"
#include "xinput.h"

namespace {

using acc::helpPageText;
using acc::mainWindow;
using acc::idle;
using acc::shot;

bool says(const std::string& page, const std::string& sentence) { return page.find(sentence) != std::string::npos; }

// A visible text box of the main window's form holding text.
QLineEdit* formBoxShowing(const std::string& text) {
    for (QLineEdit* box : mainWindow().MainPic.findChildren<QLineEdit*>())
        if (box->isVisible() && box->text().toStdString() == text) return box;
    return nullptr;
}

// The stored value of a record's field by the field's name in its form, as
// the list shows it.
std::string storedValue(int32_t recordId, const std::string& field) {
    RecordRec record;
    neLoadAdRec(recordId, record, true, false);
    const int32_t form = frFormIndex(record.formId);
    return adGetFieldValue(record, suFieldIdByName(form, field), 0, 0, {});
}

// The record id of a list row (a row index of the grid).
int32_t rowRecord(int32_t row) {
    const GridStore& model = std::as_const(mainWindow().MainGrid.Model());
    return std::atoi(model.CellText(model.RowNumberAt(row), kGridIdCol).c_str());
}

FolderRec storedFolder(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    return f;
}

// A visible item of a menu whose caption starts with text.
QAction* visibleItem(QMenu& menu, const QString& text) {
    acc::prepareMenu(menu);
    for (QAction* a : menu.actions())
        if (a->isVisible() && acc::plainCaption(a->text()).startsWith(text)) return a;
    return nullptr;
}

// Folder > Layout > List only for the shown folder.
void chooseListOnly() {
    acc::prepareMenu(*mainWindow().mnuFolder);
    QAction* listOnly = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("List only")});
    ASSERT_NE(listOnly, nullptr) << "Folder > Layout > List only is not offered";
    listOnly->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(FormAreaHidden != 0)) << "Folder > Layout > List only did not take";
}

// ---- The Recycle Bin.

// Clients deleted goes into the Recycle Bin: there its Folder menu offers no
// Restore while the record menu does, a record of it is changed and saved,
// and the folder dragged out of the bin to beside the bin's own row is a top
// folder again with its records. The help says all of it.
TEST(Accept, S22RecycleBinAsTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t bin = Head.recycleBinId;
    const int32_t records = RootNow.recordCount;
    QAction* del = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Delete the folder")});
    ASSERT_NE(del, nullptr);
    // A folder holding records asks first: Yes.
    acc::AnswerEverything::current().messageAnswer = vbYes;
    del->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(storedFolder(clients).parentId == bin)) << "Clients did not go into the Recycle Bin";
    acc::AnswerEverything::current().messageAnswer = 0;
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    ASSERT_TRUE(ACC_EVENTUALLY(RootNow.id == clients));
    idle();
    shot("s22-bin-clients");

    // The Folder menu offers no Restore.
    EXPECT_EQ(visibleItem(*m.mnuFolder, QStringLiteral("Restore")), nullptr) << "the Folder menu offers a Restore";

    // A record in the bin is changed and saved like any other.
    const int32_t first = rowRecord(m.MainGrid.Model().HeaderRows());
    ASSERT_TRUE(acc::clickRow(m.MainGrid.Model().HeaderRows()));
    const std::string name = storedValue(first, "Name");
    QLineEdit* box = nullptr;
    ASSERT_TRUE(ACC_EVENTUALLY((box = formBoxShowing(name)) != nullptr)) << "the form does not show " << name;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("Nordlicht AG"));
    QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ACC_EVENTUALLY(storedValue(first, "Name") == "Nordlicht AG")) << "the record in the bin was not saved";

    // Dragged out: dropped in the lower part of the Recycle Bin's row, to
    // the right of its name, it goes after the bin at the top of the tree.
    const TreeNode binNode = m.MainList.Node("root" + std::to_string(bin));
    ASSERT_TRUE(binNode);
    const QRect label = m.MainList.NodeRectPx(binNode);
    ASSERT_TRUE(label.isValid());
    const int x = uiPxToTwips(label.right() + 12), y = uiPxToTwips(label.bottom() - 2);
    mwTreeFolderDragOver(m, x, y);
    mwTreeFolderDrop(m, x, y, true);
    EXPECT_TRUE(ACC_EVENTUALLY(storedFolder(clients).parentId == kMainFolderId)) << "Clients stayed in the Recycle Bin";
    shot("s22-bin-dragged-out");
    const std::vector<std::string> top = acc::topFolderNames();
    EXPECT_FALSE(top.empty() || top.back() != "Clients") << "Clients is not the last top folder";
    EXPECT_EQ(storedFolder(clients).recordCount, records);

    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_TRUE(says(page, "The Folder menu has no Restore for a folder")) << page;
    EXPECT_TRUE(says(page, "drag it in the tree out of the Recycle Bin")) << page;
    EXPECT_TRUE(says(page, "Restore in its record menu")) << page;
    EXPECT_TRUE(says(page, "they can still be changed and saved like any other record")) << page;
}

// ---- The list alone.

// Clients with Folder > Layout > List only: Add > Clients stores an empty
// row that is chosen and has the focus; Return opens it in the record
// window, where a name is typed and OK stores it. The help says so, and
// that a record of another form shows a row of empty cells.
TEST(Accept, S22ListOnlyAddedRecordTakesTheFocus) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    chooseListOnly();
    ASSERT_TRUE(ACC_EVENTUALLY(FormAreaHidden != 0)) << "Folder > Layout > List only did not take";
    const int32_t folder = RootNow.id;
    const int32_t before = RootNow.recordCount;
    QAction* add = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Clients")});
    ASSERT_NE(add, nullptr);
    add->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(storedFolder(folder).recordCount == before + 1));
    const FolderRec stored = storedFolder(folder);
    const int32_t added = stored.recordIds[static_cast<size_t>(before)];
    Grid& grid = m.MainGrid;
    const auto listHasFocus = [&grid] {
        QWidget* now = QApplication::focusWidget();
        return now == &grid || grid.isAncestorOf(now);
    };
    EXPECT_TRUE(ACC_EVENTUALLY(listHasFocus())) << "the focus is not in the list after Add";
    EXPECT_EQ(rowRecord(grid.RowIndex()), added) << "the new row is not the chosen one";
    shot("s22-list-only-added");

    bool opened = false;
    answers.onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) return;
        opened = w->ShownRecord().id == added;
        idle();
        if (QWidget* field = QApplication::focusWidget()) QTest::keyClicks(field, QStringLiteral("Zeta Translations"));
        idle();
        shot("s22-list-only-window");
        w->OkButt.click();
        idle();
    };
    // Return where the focus is, as a user presses it.
    if (QWidget* now = QApplication::focusWidget()) QTest::keyClick(now, Qt::Key_Return);
    idle();
    answers.onWindow = nullptr;
    EXPECT_TRUE(opened) << "Return did not open the new record in the record window";
    EXPECT_TRUE(ACC_EVENTUALLY(storedValue(added, "Name") == "Zeta Translations"));

    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_TRUE(says(page, "is stored at once as an empty row, which is chosen and takes the focus")) << page;
    EXPECT_TRUE(says(page, "so it shows as a row whose cells are all empty, its name too"))
        << page;
}

// ---- The record counter and the record bar.

// Clients' second row shown ("Record 2/3"), then the Name heading clicked:
// that record now leads the list and the counter says so at once.
TEST(Accept, S22CounterFollowsASortByHeading) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    Grid& grid = m.MainGrid;
    const int32_t first = grid.Model().HeaderRows();
    const int32_t count = RootNow.recordCount;
    ASSERT_GE(count, 3);
    ASSERT_TRUE(acc::clickRow(first + 1));
    const int32_t shown = rowRecord(first + 1);
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id == shown));
    const std::string total = "/" + std::to_string(count);
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecNLab.Caption() == txtGet(90, 1) + " 2" + total)) << m.RecNLab.Caption();
    // "Atelier Lumière" sorts first by name.
    ASSERT_EQ(storedValue(shown, "Name").rfind("Atelier", 0), 0u) << "the second client is not Atelier Lumière";
    int nameCol = -1;
    for (int c = kGridFirstSheetCol; c <= grid.Model().Cols(); ++c)
        if (grid.Model().Column(c).key == std::to_string(suFieldIdByName(frFormIndex(ShownFormID), "Name"))) nameCol = c;
    ASSERT_GT(nameCol, 0) << "no Name column";
    const QPoint heading(grid.CellRect(first, nameCol).center().x(), uiTwipsToPx(grid.Model().HeaderHeight()) / 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
    ASSERT_TRUE(ACC_EVENTUALLY(rowRecord(first) == shown)) << "the click on the heading did not sort by name";
    shot("s22-counter-sorted");
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecNLab.Caption() == txtGet(90, 1) + " 1" + total)) << m.RecNLab.Caption();
}

// Orders > Open, the first order's Pages typed "40 pages": refused with a
// message and the field takes back its value, nothing stored; the record
// bar reads "Editing" as the help says it does after typing, refused or
// not.
TEST(Accept, S22RecordBarAfterARefusedValue) {
    MainForm& m = mainWindow();
    for (QTreeWidgetItem* orders : m.MainList.findItems(QStringLiteral("Orders"), Qt::MatchExactly)) orders->setExpanded(true);
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Open")));
    idle();
    const int32_t order = RecordNow.id;
    ASSERT_GT(order, 0);
    const std::string pages = storedValue(order, "Pages");
    ASSERT_EQ(m.RecInfoLab.Caption(), txtGet(92, 1)) << "a record just shown is not \"Saved\"";
    QLineEdit* box = nullptr;
    ASSERT_TRUE(ACC_EVENTUALLY((box = formBoxShowing(pages)) != nullptr)) << "the form does not show " << pages;
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("40 pages"));
    acc::PathResponder path;
    std::string refusal;
    acc::readMessage(path, refusal, "s22-refused-pages");
    QTest::keyClick(box, Qt::Key_Tab);
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_FALSE(refusal.empty()) << "no message refused \"40 pages\"";
    EXPECT_TRUE(ACC_EVENTUALLY(box->text().toStdString() == pages)) << box->text().toStdString();
    EXPECT_EQ(storedValue(order, "Pages"), pages);
    EXPECT_EQ(m.RecInfoLab.Caption(), txtGet(92, 2));
    shot("s22-refused-record-bar");
    EXPECT_TRUE(says(acc::helpPageText("folders.htm"),
                     "also when the field refused what was typed and took back its value"));
}

// ---- The record window.

// Clients with the list alone, the first row opened with Return: the record
// window keeps the main window waiting; Return in its Name field leaves it
// open; Escape closes it and keeps the typed name, as OK would. The help's
// keys page and record page say so.
TEST(Accept, S22RecordWindowKeysAsTheHelpSays) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    chooseListOnly();
    ASSERT_NE(FormAreaHidden, 0) << "Folder > Layout > List only did not take";
    Grid& grid = m.MainGrid;
    const int32_t row = grid.Model().HeaderRows();
    const int32_t id = rowRecord(row);
    bool opened = false, modal = false, openAfterReturn = false, closedByEscape = false;
    answers.onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) return;
        opened = true;
        idle();
        modal = QApplication::activeModalWidget() == w;
        QWidget* field = QApplication::focusWidget();
        if (!field) return;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Nordlicht Oy"));
        QTest::keyClick(field, Qt::Key_Return);
        idle();
        openAfterReturn = w->isVisible();
        shot("s22-window-after-return");
        if (QWidget* now = QApplication::focusWidget()) QTest::keyClick(now, Qt::Key_Escape);
        closedByEscape = ACC_EVENTUALLY(!w->isVisible());
        if (!closedByEscape) w->OkButt.click();
    };
    grid.setFocus();
    grid.SetRowIndex(row);
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
    answers.onWindow = nullptr;
    ASSERT_TRUE(opened) << "Return on the row opened no record window";
    EXPECT_TRUE(modal) << "the record window does not keep the main window waiting";
    EXPECT_TRUE(openAfterReturn) << "Return in a field closed the record window";
    EXPECT_TRUE(closedByEscape) << "Escape did not close the record window";
    EXPECT_TRUE(ACC_EVENTUALLY(storedValue(id, "Name") == "Nordlicht Oy")) << "Escape did not keep the typed name";

    const std::string keys = acc::helpPageText("keys.htm");
    EXPECT_TRUE(says(keys, "Closes the window and keeps the changes, as OK does")) << keys;
    EXPECT_TRUE(says(keys, "It does not press OK.")) << keys;
    EXPECT_FALSE(says(keys, "can stay open beside the main window")) << keys;
    const std::string record = acc::helpPageText("folders.htm");
    EXPECT_TRUE(says(record, "The main window waits while it is open")) << record;
    EXPECT_FALSE(says(record, "can stay open beside the main window")) << record;
}

// ---- Names on narrow strips.

// Columns of a strip between fromPx and toPx that hold a dark (text) pixel
// in the strip's first 22 pixel rows, as the screen shows the strip.
int textColumns(QWidget& strip, int fromPx, int toPx) {
    const QImage image = strip.grab().toImage();
    int columns = 0;
    for (int x = std::max(fromPx, 0); x < std::min(toPx, image.width()); ++x)
        for (int y = 2; y < std::min(22, image.height()); ++y)
            if (QColor(image.pixel(x, y)).lightness() < 110) {
                ++columns;
                break;
            }
    return columns;
}

// On a 640 x 480 screen, the bar between the tree and the list dragged
// towards the right as far as it goes: the folder strip over the list still names Clients
// and the record bar the client, each beside its label (the counter, the
// record's state), which is no wider than its words.
TEST(Accept, S22NarrowStripsKeepTheNames) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    PicBox* bar = nullptr;
    for (int i : m.DragPic.Indices())
        if (PicBox& d = m.DragPic[i]; d.isVisible() && d.cursor().shape() == Qt::SizeHorCursor &&
            std::abs(d.mapTo(&m, QPoint(0, 0)).x() - m.MainList.mapTo(&m, QPoint(m.MainList.width(), 0)).x()) < 12)
            bar = &d;
    ASSERT_NE(bar, nullptr) << "no bar between the tree and the list";
    const int treeBefore = m.MainList.width();
    const QPoint from(bar->width() / 2, bar->height() / 2);
    // The drag is done again when the bar did not move: on a busy screen a
    // motion of the real pointer (no button held) can come between the
    // test's own and end the drag early.
    const auto moved = [&] { return m.MainList.width() > treeBefore + 20; };
    for (int attempt = 0; attempt < 3 && !moved(); ++attempt) {
        QTest::mousePress(bar, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 10; ++step) QTest::mouseMove(bar, from + QPoint(20 * step, 0), 20);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(200, 0));
        acc::waitFor(moved, 1500);
    }
    idle();
    shot("s22-narrow-strips");
    // The window keeps the list its least width: the bar goes as far right
    // as that leaves.
    ASSERT_TRUE(moved()) << "the bar did not move: the tree is " << m.MainList.width() << " px wide, was "
                         << treeBefore;

    struct Strip {
        const char* what;
        QWidget* strip;
        QLabel* label;
    };
    const Strip strips[] = {{"the folder strip", &m.RootInfPic, &m.RecNLab},
                            {"the record bar", &m.RecordBarPic, &m.RecInfoLab}};
    std::string failures;
    for (const Strip& s : strips) {
        const std::string where = std::string("\n") + s.what + ": ";
        if (s.label->width() > s.label->sizeHint().width() + 2)
            failures += where + "its label is " + std::to_string(s.label->width()) + " px wide for words of " +
                        std::to_string(s.label->sizeHint().width()) + " px";
        const int text = textColumns(*s.strip, 24, s.label->x());
        // A name shortened to an ellipsis alone, or covered, leaves a few
        // columns at most.
        if (text < 25) failures += where + "only " + std::to_string(text) + " pixel columns of a name before the label";
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

// ---- Pictures and attached files.

// Translators' first record: Change the picture... of the Photo's menu with
// a 120 x 150 PNG asks for the size with every 5 % step from 40 % (48 x 60,
// the first above 50 x 50 pixels) to 100 %, also for a picture smaller than
// the field; Cancel keeps the field empty. The help says so.
TEST(Accept, S22PictureSizeAsTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const int32_t translator = RecordNow.id;
    ASSERT_GT(translator, 0);
    ASSERT_EQ(storedValue(translator, "Photo"), "");
    const QString file = acc::runPaths().home + QStringLiteral("/small.png");
    QImage picture(120, 150, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    ASSERT_TRUE(picture.save(file));
    ImageCtl* photo = nullptr;
    for (ImageCtl* c : m.MainPic.findChildren<ImageCtl*>())
        if (c->isVisible() && c->width() > 20) photo = c;
    ASSERT_NE(photo, nullptr) << "the form shows no picture field";

    acc::PathResponder path;
    bool chosen = false;
    path.expect("mnPic", [&chosen](QWidget& w) {
        auto& menu = static_cast<QMenu&>(w);
        for (QAction* a : menu.actions())
            if (a->isVisible() && acc::plainCaption(a->text()) == QStringLiteral("Change the picture...")) {
                chosen = true;
                a->trigger();
                break;
            }
        menu.hide();
    });
    acc::typeFileName(path, file);
    std::vector<std::string> sizes;
    int pictured = 0;   // rows showing a picture (the sizes have none)
    path.expect("SelectFieldForm", [&sizes, &pictured](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        idle();
        for (int i = 0; i < f.lv1.Count(); ++i) {
            sizes.push_back(f.lv1.topLevelItem(i)->text(0).toStdString());
            if (!f.lv1.topLevelItem(i)->icon(0).isNull()) ++pictured;
        }
        shot("s22-picture-sizes");
        acc::click(f.CancelButt);
    });
    QTest::mouseClick(photo, Qt::RightButton, {}, photo->rect().center());
    idle();
    ASSERT_TRUE(chosen) << "the picture's menu offers no Change the picture...";
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(sizes.size(), 13u) << "the size list has " << sizes.size() << " entries";
    EXPECT_EQ(sizes.front().rfind("48x60", 0), 0u) << sizes.front();
    EXPECT_EQ(sizes.back().rfind("120x150", 0), 0u) << sizes.back();
    EXPECT_EQ(pictured, 0) << "size rows show a (missing) picture";
    EXPECT_EQ(storedValue(translator, "Photo"), "") << "Cancel stored a picture";
    EXPECT_TRUE(says(acc::helpPageText("folders.htm"), "also for a picture smaller than the field"));
}

// Translators' first record: a picture added from photo1.png (stored as
// JPEG, cphoto1.jpg) shows at full size under that name, the name its field
// shows, in a window one pixel of the picture to one of the screen (the
// program's own window stands in for a desktop viewer here); Escape closes
// it. The help says so.
TEST(Accept, S35PictureAddedFromAFileShowsAtFullSize) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    const int32_t translator = RecordNow.id;
    ASSERT_GT(translator, 0);
    const QString file = acc::runPaths().home + QStringLiteral("/photo1.png");
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 90, 40));
    ASSERT_TRUE(picture.save(file));
    ImageCtl* photo = nullptr;
    for (ImageCtl* c : m.MainPic.findChildren<ImageCtl*>())
        if (c->isVisible() && c->width() > 20) photo = c;
    ASSERT_NE(photo, nullptr) << "the form shows no picture field";
    const auto chooseFromMenu = [](acc::PathResponder& path, const QString& caption, bool& chosen) {
        path.expect("mnPic", [caption, &chosen](QWidget& w) {
            auto& menu = static_cast<QMenu&>(w);
            for (QAction* a : menu.actions())
                if (a->isVisible() && a->isEnabled() && acc::plainCaption(a->text()) == caption) {
                    chosen = true;
                    a->trigger();
                    break;
                }
            menu.hide();
        });
    };
    {
        acc::PathResponder path;
        bool chosen = false;
        chooseFromMenu(path, QStringLiteral("Change the picture..."), chosen);
        acc::typeFileName(path, file);
        path.expect("SelectFieldForm", [](QWidget& w) { acc::click(static_cast<SelectFieldForm&>(w).OkButt); });
        QTest::mouseClick(photo, Qt::RightButton, {}, photo->rect().center());
        idle();
        ASSERT_TRUE(chosen) << "the picture's menu offers no Change the picture...";
        EXPECT_EQ(path.problems(), "");
    }
    const int32_t photoField = suFieldIdByName(frFormIndex(RecordNow.formId), "Photo");
    EXPECT_TRUE(ACC_EVENTUALLY(adGetFieldValue(RecordNow, photoField, 0, 0, {}) == "cphoto1.jpg"))
        << "the field names the picture " << adGetFieldValue(RecordNow, photoField, 0, 0, {});

    std::vector<QString> opened;
    uiSetUrlOpener([&opened](const QUrl& url) {
        opened.push_back(url.toLocalFile());
        return uiShowPictureWindow(url.toLocalFile());
    });
    struct OpenerBack {
        ~OpenerBack() {
            uiSetUrlOpener({});
            uiClosePictureWindow();
        }
    } back;
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time == 1 ? "the first time" : "again");
        acc::PathResponder path;
        bool chosen = false;
        chooseFromMenu(path, QStringLiteral("Show at full size"), chosen);
        QTest::mouseClick(photo, Qt::RightButton, {}, photo->rect().center());
        idle();
        ASSERT_TRUE(chosen) << "the picture's menu offers no Show at full size";
        EXPECT_EQ(path.problems(), "");
        ASSERT_EQ(opened.size(), static_cast<size_t>(time));
        EXPECT_EQ(QFileInfo(opened.back()).fileName().toStdString(), "cphoto1.jpg");
        QPointer<QWidget> window;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kPictureWindowObjectName) && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr) << "no picture window";
        EXPECT_EQ(window->windowTitle().toStdString(), "cphoto1.jpg");
        auto* shown = qobject_cast<QLabel*>(window->findChild<QScrollArea*>()->widget());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->size(), QSize(320, 200) / window->devicePixelRatioF());
        shot("s35-picture-full-size");
        window->activateWindow();
        ASSERT_TRUE(ACC_EVENTUALLY(QApplication::activeWindow() == window));
        acc::xKeys({"Escape"});
        EXPECT_TRUE(ACC_EVENTUALLY(!window || !window->isVisible())) << "Escape left the picture window open";
    }
    EXPECT_TRUE(says(acc::helpPageText("folders.htm"), "photo1.png is shown as cphoto1.jpg"));
}

// Clients' first record: a file dropped onto its form is attached; the
// record bar shows the paperclip at its left end and no strip of files
// shows under the bar. The help says so.
TEST(Accept, S22AttachedFilesAsTheHelpSays) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t client = RecordNow.id;
    ASSERT_GT(client, 0);
    ASSERT_FALSE(m.RecLinkPic.isVisible()) << "the first client has attachments already";
    const QString file = acc::runPaths().home + QStringLiteral("/offer.txt");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("Offer for the spring fair\n");
    }
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file)});
    const QPoint at(m.BackPic.width() - 5, m.BackPic.height() - 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&m.BackPic, &enter);
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&m.BackPic, &drop);
    // The shown record holds the attachment (it is stored with the record).
    const auto files = [client] {
        return RecordNow.id == client ? ParGetNum(adGetData(RecordNow, kAttachmentsField), "filen") : -1;
    };
    EXPECT_TRUE(ACC_EVENTUALLY(files() == 1)) << "the dropped file was not attached";
    EXPECT_TRUE(ACC_EVENTUALLY(m.RecLinkPic.isVisible())) << "no paperclip on the record bar";
    EXPECT_LE(m.RecLinkPic.x(), 2) << "the paperclip is not at the bar's left end";
    idle();
    shot("s22-attached-file");
    const std::string page = acc::helpPageText("folders.htm");
    EXPECT_TRUE(says(page, "shows a paperclip with their number at the left end of the record bar")) << page;
    EXPECT_TRUE(says(page, "drop files from the file manager onto the record's form or its row in the list")) << page;
    EXPECT_FALSE(says(page, "show in the strip under the record bar")) << page;
}

// ---- The rich-text bar.

// Translators' first record in the record window: a click into its CV
// shows the formatting bar above the field; a click into the Name field
// takes it away, as the help says it shows only while the field is edited.
TEST(Accept, S22RichTextBarWhileEditedAsTheHelpSays) {
    MainForm& m = mainWindow();
    acc::AnswerEverything& answers = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    chooseListOnly();
    bool opened = false, shownInField = false, stayed = false;
    answers.onWindow = [&](QWidget& window) {
        auto* w = dynamic_cast<RecordForm*>(&window);
        if (!w) return;
        opened = true;
        idle();
        RichTextBox* cv = nullptr;
        for (RichTextBox* r : w->findChildren<RichTextBox*>())
            if (r->isVisible()) cv = r;
        QWidget* name = QApplication::focusWidget();
        if (!cv || !name || !w->RtfBar) {
            w->OkButt.click();
            return;
        }
        QTest::mouseClick(cv->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        shownInField = ACC_EVENTUALLY(w->RtfBar->RTBox.isVisible());
        QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(5, 5));
        idle();
        stayed = w->RtfBar->RTBox.isVisible();
        shot("s22-rich-text-bar");
        w->OkButt.click();
    };
    Grid& grid = m.MainGrid;
    grid.setFocus();
    grid.SetRowIndex(grid.Model().HeaderRows());
    idle();
    QTest::keyClick(&grid, Qt::Key_Return);
    idle();
    answers.onWindow = nullptr;
    ASSERT_TRUE(opened) << "Return on the row opened no record window";
    EXPECT_TRUE(shownInField) << "a click into the CV showed no formatting bar";
    EXPECT_FALSE(stayed) << "the bar stayed over the form when the Name field took the focus";
    EXPECT_TRUE(says(acc::helpPageText("folders.htm"), "and only while you edit that field"));
}

// Translators with Folder > Layout > Form only: bold typed into the first
// translator's CV presses the main window's Bold; the next translator shown
// with the record bar's ">" has an empty CV and the bar releases Bold, as
// it shows the format where the cursor stands.
TEST(Accept, S22RichTextBarFollowsTheRecord) {
    MainForm& m = mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Translators")));
    idle();
    acc::prepareMenu(*m.mnuFolder);
    QAction* formOnly = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Layout"), QStringLiteral("Form only")});
    ASSERT_NE(formOnly, nullptr);
    formOnly->trigger();
    ASSERT_TRUE(ACC_EVENTUALLY(!m.MainGrid.isVisible() && m.BackPic.isVisible()));
    QWidget* next = m.findChild<QWidget*>(QStringLiteral("RecNavNext"));
    ASSERT_NE(next, nullptr);
    RichTextBox* cv = nullptr;
    for (RichTextBox* r : m.MainPic.findChildren<RichTextBox*>())
        if (r->isVisible()) cv = r;
    ASSERT_NE(cv, nullptr) << "the form shows no CV";
    ASSERT_TRUE(m.RtfBar);
    const int32_t firstTranslator = RecordNow.id;
    QTest::mouseClick(cv->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    idle();
    cv->setFontWeight(QFont::Bold);
    QTest::keyClicks(cv, QStringLiteral("Fluent"));
    EXPECT_TRUE(ACC_EVENTUALLY(m.RtfBar->RTBoxBar.Value("b") == 1)) << "bold typed did not press the bar's Bold";
    acc::click(*next);
    ASSERT_TRUE(ACC_EVENTUALLY(RecordNow.id != firstTranslator)) << "> showed no other translator";
    idle();
    shot("s22-rich-text-next");
    EXPECT_EQ(cv->toPlainText().toStdString(), "");
    EXPECT_EQ(m.RtfBar->RTBoxBar.Value("b"), 0) << "the next translator's empty CV shows Bold pressed";
}

}  // namespace
