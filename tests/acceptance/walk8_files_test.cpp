// Acceptance checks of files from outside and of the windows around them,
// as a user meets them:
// - a pick list ("Choose a parser", the attachment manager) opens with a row
//   selected, so that OK at once takes the row the frame marks;
// - a file attached with a line break in its name reads the same everywhere
//   (the Record menu, the attachment manager) with a space in its place, and
//   is written under that name;
// - a damaged or oversized document gives one plain message naming it;
// - the outside-database window says why a file does not open and which
//   files it reads;
// - every item of every menu has an access key of its own;
// - the print window's "Groups only" says why it is greyed, works on a
//   grouped style, and Escape closes the window; "Print query results" says
//   why it is greyed;
// - Tab goes round the main window's panes.
// See docs/acceptance.md.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/selectfield.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "forms/hostform.h"
#include "harness.h"
#include "import/imform.h"
#include "mainwin/mainform.h"
#include "mainwin/menus_options.h"
#include "mainwin/panefocus.h"
#include "parsers/parserdefs.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "reports/printerform.h"
#include "responder.h"
#include "steps.h"
#include "ui/menukeys.h"
#include "ui/printer.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;
using acc::typeFileName;

QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = acc::runPaths().home + "/" + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// A text parser of Clients named name (Name and Contact person from
// "Name: x;Contact: y" lines) reading source type type, asking for it.
void addNameContactParser(const std::string& name, int type) {
    const int32_t nameField = suFieldIdByName(1, "Name");
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_NE(acc::addClientsParser(name, type, {{nameField, "Name: ", ";"}, {contact, "Contact: ", ""}},
                                    acc::clientALineKeys()),
              0);
}

// File > Import > Parse records from, the item of a source type.
QAction& parseItem(MainForm& m, int type) {
    acc::prepareMenu(*m.mnuFile);
    acc::prepareMenu(*m.mnuIm2Menu);
    return m.mnuIm2.Item(kParseItemFirst + type - 1);
}

// A zip archive of one stored entry; claimedSize, when not 0, is the size
// its directory gives for the entry (an archive that would unpack huge).
QByteArray zipOf(const QByteArray& name, const QByteArray& data, uint32_t claimedSize = 0) {
    auto le = [](QByteArray& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const auto crc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()),
                                                 static_cast<uInt>(data.size())));
    const auto size = static_cast<uint32_t>(data.size());
    QByteArray zip;
    le(zip, 0x04034b50, 4);
    le(zip, 20, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2);
    le(zip, crc, 4), le(zip, size, 4), le(zip, size, 4);
    le(zip, static_cast<uint32_t>(name.size()), 2), le(zip, 0, 2);
    zip += name + data;
    const auto dirAt = static_cast<uint32_t>(zip.size());
    le(zip, 0x02014b50, 4);
    le(zip, 20, 2), le(zip, 20, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2);
    le(zip, crc, 4), le(zip, size, 4), le(zip, claimedSize != 0 ? claimedSize : size, 4);
    le(zip, static_cast<uint32_t>(name.size()), 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2), le(zip, 0, 2);
    le(zip, 0, 4), le(zip, 0, 4);
    zip += name;
    const auto dirSize = static_cast<uint32_t>(zip.size()) - dirAt;
    le(zip, 0x06054b50, 4);
    le(zip, 0, 2), le(zip, 0, 2), le(zip, 1, 2), le(zip, 1, 2);
    le(zip, dirSize, 4), le(zip, dirAt, 4), le(zip, 0, 2);
    return zip;
}

}  // namespace

// File > Import > Parse records from > Text file with two parsers: the list
// opens on its first row, chosen, with OK enabled; a click on that row,
// then OK, parses the file with that parser.
TEST(Accept, W8FilesChooseAParserOkWaitsForAChosenRow) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t before = RootNow.recordCount;
    addNameContactParser("Clients from a list", 2);
    addNameContactParser("More clients", 2);
    const QString file = writeFile("list.txt", "Name: Ivo Rask;Contact: Una Lee\r\nName: Pia Moe;Contact: Eli Tan\r\n");
    std::string selected;
    bool okAtOpen = false, okAfterClick = false;
    acc::PathResponder path({"SelectFieldForm"});
    path.expect("SelectFieldForm", [&](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        idle();
        shot("w8-files-choose-parser");
        okAtOpen = f.OkButt.isEnabled();
        QTreeWidgetItem* first = f.lv1.topLevelItem(0);
        if (first == nullptr) return;
        QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(first).center());
        idle();
        okAfterClick = f.OkButt.isEnabled();
        const std::vector<std::string> keys = f.lv1.SelectedKeys();
        selected = keys.empty() ? std::string() : f.lv1.Text(f.lv1.IndexOfKey(keys.front()));
        click(f.OkButt);
    });
    typeFileName(path, file);
    QAction& item = parseItem(m, 2);
    ASSERT_TRUE(ACC_EVENTUALLY(item.isVisible() && item.isEnabled()));
    item.trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(okAtOpen) << "the list does not open on its first row, chosen";
    EXPECT_TRUE(okAfterClick) << "OK stayed off after a click on a row";
    EXPECT_EQ(selected, "Clients from a list");
    EXPECT_EQ(RootNow.recordCount, before + 2) << "OK did not choose the parser";
}

// A file whose name holds a line break, attached to a client: the Record
// menu and the attachment manager show one name with a space in its place;
// the file clicked in the manager is saved by Save under that name.
TEST(Accept, W8FilesAttachmentNamesWithControlCharacters) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const QString file = writeFile(QStringLiteral("new\nline.txt"), "attached text\n");
    QDir(acc::runPaths().home).mkpath("saved");
    const QString savedFolder = acc::runPaths().home + "/saved/";
    // The file dialogs of Add files and Save answer as a user's choice.
    AttLinkHooks keep = attLinkHooks();
    attLinkHooks().openFiles = [&](const std::string&, const std::string&) { return file.toStdString(); };
    attLinkHooks().chooseFolder = [&](const std::string&) { return savedFolder.toStdString(); };
    m.mnuAddFiles->trigger();
    idle();
    acc::prepareMenu(*m.mnuRecord);
    acc::prepareMenu(*m.mnuAtts);
    const std::string menuText = acc::plainCaption(m.mnuAtt2.Item(0).text()).toStdString();
    shot("w8-files-attachment-menu");

    std::string listed;
    bool firstSelected = false;
    acc::AnswerEverything::current().onWindow = [&](QWidget& w) {
        auto* f = qobject_cast<AttForm*>(&w);
        if (f == nullptr) return;
        idle();
        shot("w8-files-attachment-manager");
        listed = f->AttList.ItemAt(1).Text();
        if (QTreeWidgetItem* first = f->AttList.topLevelItem(0)) {
            QTest::mouseClick(f->AttList.viewport(), Qt::LeftButton, {}, f->AttList.visualItemRect(first).center());
            idle();
        }
        firstSelected = f->AttList.ItemAt(1).Selected();
        click(f->SaveButt);
        click(f->CancelButt);
    };
    m.mnuAttMan->trigger();
    idle();
    acc::AnswerEverything::current().onWindow = nullptr;
    attLinkHooks() = keep;

    EXPECT_EQ(menuText.substr(0, 14), "new line.txt (") << menuText;
    EXPECT_EQ(listed, "new line.txt");
    EXPECT_TRUE(firstSelected) << "a click did not select the file";
    QFile saved(savedFolder + "new line.txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "Save did not write the file under its shown name";
    EXPECT_EQ(saved.readAll(), QByteArray("attached text\n"));
}

// A document parser run on a damaged document and on one that would unpack
// to far too much text: one plain message each, naming the file, and no
// second one.
TEST(Accept, W8FilesADamagedDocumentGetsOnePlainMessage) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    addNameContactParser("Clients from a document", 3);
    const QByteArray noNamespace =
        "<?xml version=\"1.0\"?><w:document><w:body><w:p><w:r><w:t>Name: Ada</w:t></w:r></w:p></w:body></w:document>";
    const struct {
        const char* file;
        QByteArray bytes;
    } docs[] = {
        {"damaged.docx", zipOf("word/document.xml", noNamespace)},
        {"bomb.docx", zipOf("word/document.xml", QByteArray(64, 'x'), 0x7fff0000u)},
    };
    for (const auto& doc : docs) {
        SCOPED_TRACE(doc.file);
        const QString path = writeFile(QString::fromLatin1(doc.file), doc.bytes);
        const int32_t before = RootNow.recordCount;
        std::string text;
        acc::PathResponder run;
        run.expect("SelectFieldForm", [](QWidget& w) {
            // The parser is chosen with a click on its row, then OK.
            auto& f = static_cast<SelectFieldForm&>(w);
            if (QTreeWidgetItem* first = f.lv1.topLevelItem(0))
                QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(first).center());
            idle();
            click(f.OkButt);
        });
        typeFileName(run, path);
        acc::readMessage(run, text, std::string("w8-files-document-") + doc.file);
        QAction& item = parseItem(m, 3);
        ASSERT_TRUE(ACC_EVENTUALLY(item.isVisible() && item.isEnabled()));
        item.trigger();
        idle();
        EXPECT_EQ(run.problems(), "");
        EXPECT_EQ(text, glMsgArg(txtGet(8400, 0), std::string(doc.file)));
        EXPECT_EQ(text.find("Namespace"), std::string::npos) << text;
        EXPECT_EQ(RootNow.recordCount, before);
    }
}

// The outside-database window given a CSV file and an SQLite file with a
// damaged header: a message naming the file, why, and the files it opens;
// the window stays usable and a good file opens after.
TEST(Accept, W8FilesOutsideDatabaseSaysWhyAFileDoesNotOpen) {
    acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QByteArray damaged("SQLite format 3");
    damaged.append('\0');
    damaged.append(QByteArray(4080, '\x5a'));
    const QString csv = writeFile("clients.csv", "name;city\r\nAda;Oslo\r\n");
    const QString broken = writeFile("broken.db", damaged);
    const QString good = acc::runPaths().home + "/good.db";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "w8_files");
        db.setDatabaseName(good);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE people (name TEXT)");
        db.close();
    }
    QSqlDatabase::removeDatabase("w8_files");

    std::string csvText, brokenText;
    int goodTables = -1;
    acc::PathResponder path({"ImForm"});
    path.expect("ImForm", [&](QWidget& w) {
        auto& f = static_cast<ImForm&>(w);
        acc::PathResponder inner;
        typeFileName(inner, csv);
        acc::readMessage(inner, csvText, "w8-files-outside-csv");
        typeFileName(inner, broken);
        acc::readMessage(inner, brokenText, "w8-files-outside-damaged");
        typeFileName(inner, good);
        click(f.DBButt);
        idle();
        click(f.DBButt);
        idle();
        click(f.DBButt);
        idle();
        goodTables = f.TablesCombo.ListCount();
        EXPECT_EQ(inner.problems(), "");
        click(f.CancelButt);
    });
    acc::menuItem({QStringLiteral("File"), QStringLiteral("Import"),
                   QStringLiteral("Records from an outside database...")})
        ->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    const std::string formats = glMsgArg(txtGet(8401, 5), std::string("*.db, *.db3, *.sqlite"));
    EXPECT_EQ(csvText, glMsgArgs(txtGet(8401, 0), {"clients.csv", txtGet(8401, 1)}) + "\n\n" + formats);
    EXPECT_NE(brokenText.find("\"broken.db\""), std::string::npos) << brokenText;
    EXPECT_TRUE(brokenText.find(txtGet(8401, 1)) != std::string::npos ||
                brokenText.find(txtGet(8401, 2)) != std::string::npos)
        << brokenText;
    EXPECT_NE(brokenText.find(formats), std::string::npos) << brokenText;
    EXPECT_EQ(goodTables, 1);
}

// Every menu of the menu bar, and every submenu in it, opened as a user
// opens it: each visible item has an access key, none used twice in its
// menu.
TEST(Accept, W8FilesEveryMenuItemHasItsOwnAccessKey) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    std::string faults;
    int checked = 0;
    std::function<void(QMenu&, const QString&)> walk = [&](QMenu& menu, const QString& where) {
        menu.popup(m.mapToGlobal(QPoint(200, 100)));
        idle();
        std::map<QChar, QString> used;
        std::vector<QMenu*> subs;
        for (QAction* a : menu.actions()) {
            if (a->isSeparator() || !a->isVisible() || a->text().isEmpty()) continue;
            ++checked;
            const qsizetype at = uiAccessKeyAt(a->text());
            const QString name = where + " > " + acc::plainCaption(a->text());
            if (at < 0) {
                faults += "\n" + name.toStdString() + ": no access key";
            } else {
                const QChar key = a->text().at(at).toLower();
                if (used.count(key) != 0)
                    faults += "\n" + name.toStdString() + ": key " + QString(key).toStdString() + " also used by " +
                              used[key].toStdString();
                used[key] = acc::plainCaption(a->text());
            }
            if (a->menu() != nullptr) subs.push_back(a->menu());
        }
        menu.hide();
        idle();
        for (QMenu* sub : subs) walk(*sub, where + " > " + acc::plainCaption(sub->title()));
    };
    for (QAction* top : m.menuBar()->actions()) {
        if (!top->isVisible() || top->menu() == nullptr) continue;
        acc::prepareMenu(*top->menu());
        walk(*top->menu(), acc::plainCaption(top->text()));
    }
    shot("w8-files-menu-keys");
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(faults.empty()) << faults;
}

// The print window on the demo's style without grouping: "Groups only" is
// greyed and its tooltip says how to get groups; on a style grouped by a
// field it is enabled. Escape closes the window. Reports > Print query
// results is greyed with a tooltip before a query ran.
TEST(Accept, W8FilesPrintWindowGroupsEscapeAndQueryResults) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    prnCurrentPrinter().setOutputFileName(QString());
    QAction* printResults = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Print query results")});
    ASSERT_NE(printResults, nullptr);
    acc::prepareMenu(*m.mnuREp);
    EXPECT_FALSE(printResults->isEnabled());
    EXPECT_EQ(printResults->toolTip().toStdString(), txtGet(8403, 0));

    struct Seen {
        bool enabled = true;
        std::string tip;
        bool closedByEscape = false;
    };
    auto open = [&](Seen& seen, const std::string& shotName) {
        acc::PathResponder path({kPrinterFormObjectName});
        path.expect(kPrinterFormObjectName, [&](QWidget& w) {
            auto& f = static_cast<PrinterForm&>(w);
            idle();
            shot(shotName);
            seen.enabled = f.GroupButt.isEnabled();
            seen.tip = f.GroupButt.toolTip().toStdString();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
            idle();
            seen.closedByEscape = !f.isVisible();
            if (f.isVisible()) click(f.CancelButt);
        });
        acc::menuItem({QStringLiteral("File"), QStringLiteral("Print...")})->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    };
    Seen plain;
    open(plain, "w8-files-print-no-groups");
    EXPECT_FALSE(plain.enabled);
    EXPECT_EQ(plain.tip, txtGet(8402, 0));
    EXPECT_TRUE(plain.closedByEscape) << "Escape left the print window open";

    // The Clients styles grouped by Country.
    const int32_t country = suFieldIdByName(1, "Country");
    ASSERT_GT(country, 0);
    for (auto& style : ReportTemplateList.items)
        if (ParGetNum(style.props, "formid") == FormsTable[1].id) ParSet(style.props, "group_by", std::to_string(country));
    Seen grouped;
    open(grouped, "w8-files-print-groups");
    EXPECT_TRUE(grouped.enabled) << "a grouped style leaves Groups only greyed";
    EXPECT_EQ(grouped.tip, "");
}

// Tab from the folder tree goes to the record list, then through the form's
// fields, and from the last field back to the tree; Shift+Tab goes back.
// Each stop holds the keyboard, shown on screen.
TEST(Accept, W8FilesTabGoesRoundThePanes) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(ACC_EVENTUALLY(m.MainList.hasFocus() || m.MainList.isAncestorOf(QApplication::focusWidget())));
    const std::vector<QWidget*> ring = mwPaneFocusRing(m);
    ASSERT_GE(ring.size(), 4u) << "the tree, the list and at least two fields";
    ASSERT_EQ(ring[0], &m.MainList);
    ASSERT_EQ(ring[1], &m.MainGrid);
    auto holder = [&]() -> int {
        QWidget* f = QApplication::focusWidget();
        for (size_t i = 0; i < ring.size(); ++i)
            if (f != nullptr && (ring[i] == f || ring[i]->isAncestorOf(f))) return static_cast<int>(i);
        return -1;
    };
    // A key as the X server delivers it: the release goes to the widget
    // that holds the keyboard after the press.
    auto press = [](Qt::KeyboardModifiers mods) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Tab, mods);
        idle();
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Tab, mods);
    };
    std::string path;
    for (size_t step = 1; step <= ring.size(); ++step) {
        press(Qt::NoModifier);
        idle();
        const int at = holder();
        path += " " + std::to_string(at);
        if (step <= 3) shot("w8-files-tab-" + std::to_string(step));
        EXPECT_EQ(at, static_cast<int>(step % ring.size())) << "after Tab " << step << ":" << path;
        if (at >= 0) EXPECT_TRUE(ring[static_cast<size_t>(at)]->isVisible());
    }
    press(Qt::ShiftModifier);
    idle();
    EXPECT_EQ(holder(), static_cast<int>(ring.size()) - 1) << "Shift+Tab from the tree";
}


