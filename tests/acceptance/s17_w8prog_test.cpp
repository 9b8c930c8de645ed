// Acceptance checks of long runs and small windows as a user meets them:
// - File > Import > Parse records from > Text file on 400,000 lines: the
//   progress panel offers Cancel; pressed once a first commit is stored,
//   the run stops at its next commit, the status line gives the records
//   made, and the store lists exactly those;
// - File > Import > Parse records from > Text file on a 10 MB file of one
//   line: the panel shows while the run goes, the window answers (a timer
//   fires, a click is processed) and the record arrives;
// - Folder > Properties...: the folder's id on a read-only line, the same id
//   a page link's select_root takes;
// - the attachment manager: Open, Save… and Delete grey with a tooltip until
//   a file is chosen, a framed row alone chooses nothing.
// See docs/acceptance.md.
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QProgressBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "forms/attform.h"
#include "forms/attlinks.h"
#include "forms/formglobals.h"
#include "harness.h"
#include "layout.h"
#include "loopwait.h"
#include "mainwin/htmlcmds.h"
#include "mainwin/mainform.h"
#include "mainwin/statusline.h"
#include "parsers/parserdefs.h"
#include "parsers/parserform.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "props/optionsform.h"
#include "dialogs/selectfield.h"
#include "responder.h"
#include "steps.h"
#include "workwait.h"
#include "ui/uitext.h"

namespace {

using acc::click;
using acc::clickGreyed;
using acc::idle;
using acc::shot;

int32_t nameField() { return suFieldIdByName(1, "Name"); }

std::string storedName(int32_t id) {
    RecordRec r;
    neLoadAdRec(id, r, true, true);
    return adGetData(r, nameField());
}

// Presses the panel's Cancel with the mouse once it shows and the store
// holds a first commit of the run (the folder's stored list is longer than
// before it), looked at by a timer that fires while the run lets the
// window's events run: what Cancel must keep is there when it is pressed,
// however far the panel's bar has come.
struct CancelPresser {
    QTimer timer;
    bool pressed = false;
    bool windowLocked = false;
    int32_t storedAtPress = -1;  // the folder's stored count when pressed
    CancelPresser(int32_t folder, int32_t before) {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this, folder, before] {
            QPushButton* b = mwPleaseWait().cancelButton();
            if (pressed || b == nullptr || !b->isVisible() || !b->isEnabled()) return;
            const int32_t stored = acc::storedRecordCount(folder);
            if (stored <= before) return;
            storedAtPress = stored;
            windowLocked = !acc::mainWindow().isEnabled();
            for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
            shot("w8prog-cancel-offered");
            QTest::mouseClick(b, Qt::LeftButton);
            pressed = true;
        });
        timer.start();
    }
};

TEST(Accept, W8ProgParserRunCancelKeepsWholeBatches) {
    MainForm& m = acc::mainWindow();
    constexpr int kLines = 400000;
    const QString file = acc::runPaths().home + "/many-clients.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        std::string all;
        for (int i = 0; i < kLines; ++i) all += "Name: Parsed " + std::to_string(i) + "\n";
        f.write(all.data(), static_cast<qint64>(all.size()));
    }
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    const int32_t before = RootNow.recordCount;
    ASSERT_TRUE(acc::addOneClientALineParser());
    QAction* item = acc::menuItem(
        {QStringLiteral("File"), QStringLiteral("Import"), QStringLiteral("Parse records from Text file...")});
    ASSERT_NE(item, nullptr);
    CancelPresser cancel(clients, before);
    std::string told;
    {
        acc::PathResponder path({"SelectFieldForm"});
        path.expect("SelectFieldForm", [](QWidget& w) {
            auto& f = static_cast<SelectFieldForm&>(w);
            idle();
            QTreeWidgetItem* row = f.lv1.topLevelItem(0);
            ASSERT_NE(row, nullptr);
            QTest::mouseClick(f.lv1.viewport(), Qt::LeftButton, {}, f.lv1.visualItemRect(row).center());
            idle();
            QTest::mouseClick(&f.OkButt, Qt::LeftButton);
        });
        acc::typeFileName(path, file);
        // The run's last words: one message, the run cancelled and the
        // records it made counted.
        path.expect("kzmMessageBox", [&told](QWidget& w) {
            if (auto* box = qobject_cast<QMessageBox*>(&w)) told = box->text().toStdString();
            QTest::keyClick(&w, Qt::Key_Return);
        });
        item->trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w8prog-parser-run-cancelled");
    EXPECT_TRUE(cancel.pressed) << "the panel offered no Cancel while the run had stored records";
    EXPECT_TRUE(cancel.windowLocked) << "Cancel was offered while the window was not locked";
    const QPushButton* b = mwPleaseWait().cancelButton();
    EXPECT_TRUE(b == nullptr || b->isHidden()) << "Cancel stays after the run";
    ASSERT_EQ(RootNow.id, clients);
    const int32_t made = RootNow.recordCount - before;
    ASSERT_GT(made, 0);
    // The commits stored before the press stay; the run stops at its next.
    EXPECT_GE(RootNow.recordCount, cancel.storedAtPress) << "Cancel took back records already stored";
    EXPECT_LT(made, kLines) << "Cancel did not stop the run";
    // The last message counts the records made; the store lists exactly
    // those, in order, each with its line's name (whole commits only).
    EXPECT_NE(told.find(glMsgArg(txtGet(8170, 0), made)), std::string::npos) << told;
    EXPECT_EQ(m.MainGrid.Model().DataRows(), RootNow.recordCount) << "the list shows every client";
    neClearRecordCache();
    neClearFolderCache();
    FolderRec stored;
    neLoadFolderRaw(clients, stored);
    ASSERT_EQ(stored.recordCount, before + made);
    for (const int i : {0, made / 2, made - 1})
        EXPECT_EQ(storedName(stored.recordIds[static_cast<size_t>(before + i)]), "Parsed " + std::to_string(i));
}

// A text-file parser over Clients reads a 10 MB file of one line: the name
// (10 MB) from its start, the contact person at its end. The editor's "Run
// on the source": the panel shows while it runs, a timer of the window goes
// on firing, and the new client arrives with both values.
TEST(Accept, W8ProgRunOnAHugeOneLineSourceKeepsTheWindowAlive) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t before = RootNow.recordCount;
    const int32_t contact = suFieldIdByName(1, "Contact person");
    ASSERT_GT(contact, 0);
    const QString file = acc::runPaths().home + "/one-line.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Name: Huge Line Client;");
        const QByteArray filler(1 << 20, 'x');
        for (int i = 0; i < 10; ++i) f.write(filler);
        f.write(";Contact: Far End");
    }
    // The name takes the whole line up to the contact person: 10 MB; the
    // file is named in the parser rather than asked for.
    acc::ParserKeys keys = acc::clientALineKeys();
    keys.back() = {"src_ask", "0"};
    keys.emplace_back("src_url", file.toStdString());
    ASSERT_NE(acc::addClientsParser("One long line", 2, {{nameField(), "Name: ", ";Contact: "}, {contact, "Contact: ", ""}}, keys),
              0);

    acc::prepareMenu(*m.mnuDesigner3Menu);
    QAction& editorItem = m.mnuDesigner3.Item(1);  // Text file
    ASSERT_TRUE(ACC_EVENTUALLY(editorItem.isVisible() && editorItem.isEnabled()));
    int ticks = 0;
    bool running = false;
    bool panelSeen = false;
    // Fires at every turn the window's event loop takes.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!running) return;
        ++ticks;
        if (m.PleaseWaitPic.isVisible() && !panelSeen) {
            panelSeen = true;
            shot("w8prog-huge-line-panel");
        }
    });
    timer.start();
    {
        acc::PathResponder path;
        path.expect("ParserForm", [&](QWidget& window) {
            auto& editor = static_cast<ParserForm&>(window);
            idle();
            shot("w8prog-huge-line-editor");
            running = true;
            // The run button's menu: "Run on the source".
            const bool chosen = editor.psButt[2]->ChooseItem("2");
            running = false;
            EXPECT_TRUE(chosen);
            idle();
            click(editor.CancelButt);
        });
        editorItem.trigger();
        idle();
        EXPECT_EQ(path.problems(), "");
    }
    shot("w8prog-huge-line-done");
    EXPECT_TRUE(panelSeen) << "no progress panel during the run";
    EXPECT_GE(ticks, 2) << "the window's timer did not fire while the run went";
    EXPECT_EQ(RootNow.recordCount, before + 1);
    const std::string name = adGetData(RecordNow, nameField());
    EXPECT_EQ(name.substr(0, 17), "Huge Line Client;");
    EXPECT_EQ(name.size(), 17u + (10u << 20));
    EXPECT_EQ(adGetData(RecordNow, contact), "Far End");
}

TEST(Accept, W8ProgFolderPropertiesShowTheFolderId) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    std::string shown;
    bool readOnly = false;
    std::string problems;
    acc::PathResponder path({"OptionsForm"});
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        shot("w8prog-folder-id");
        for (const std::string& fault : acc::layoutFaults(f)) problems += "\n" + fault;
        if (!f.RootIdText.isVisible()) problems += "\nthe id line is not shown";
        shown = f.RootIdText.Text();
        readOnly = f.RootIdText.isReadOnly();
        if (acc::plainCaption(uiToWidget(f.RootIdLab.Caption())).isEmpty()) problems += "\nthe id line has no caption";
        click(f.CancelButt);
    });
    QAction* properties = acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")});
    ASSERT_NE(properties, nullptr);
    properties->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_EQ(problems, "");
    EXPECT_EQ(shown, std::to_string(clients));
    EXPECT_TRUE(readOnly);
    // The id shown is the one a page link names its folder by.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Orders")));
    idle();
    ASSERT_NE(RootNow.id, clients);
    mwRunPageCommand("select_root", {shown, "", ""});
    idle();
    EXPECT_EQ(RootNow.id, clients);
}

TEST(Accept, W8ProgAttachmentButtonsWaitForAChosenFile) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_TRUE(acc::clickRow(std::as_const(m.MainGrid.Model()).HeaderRows()));
    idle();
    const QString file = acc::runPaths().home + "/notes.txt";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("attached notes\n");
    }
    QDir(acc::runPaths().home).mkpath("saved");
    const QString savedFolder = acc::runPaths().home + "/saved/";
    AttLinkHooks keep = attLinkHooks();
    attLinkHooks().openFiles = [&](const std::string&, const std::string&) { return file.toStdString(); };
    attLinkHooks().chooseFolder = [&](const std::string&) { return savedFolder.toStdString(); };
    m.mnuAddFiles->trigger();
    idle();

    struct State {
        bool open, save, tip;
    };
    State opened{}, framed{}, chosen{};
    const auto state = [](AttForm& f) {
        return State{f.OpenButt.isEnabled(), f.SaveButt.isEnabled(), !f.SaveButt.toolTip().isEmpty()};
    };
    acc::AnswerEverything::current().onWindow = [&](QWidget& w) {
        auto* f = qobject_cast<AttForm*>(&w);
        if (f == nullptr) return;
        idle();
        opened = state(*f);
        shot("w8prog-attachments-none-chosen");
        // The keyboard frames the first row without choosing it.
        f->AttList.setFocus();
        f->AttList.setCurrentItem(f->AttList.topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
        idle();
        framed = state(*f);
        clickGreyed(f->SaveButt);  // greyed: does nothing
        QTreeWidgetItem* first = f->AttList.topLevelItem(0);
        if (first) QTest::mouseClick(f->AttList.viewport(), Qt::LeftButton, {}, f->AttList.visualItemRect(first).center());
        idle();
        chosen = state(*f);
        shot("w8prog-attachments-chosen");
        click(f->SaveButt);
        click(f->CancelButt);
    };
    m.mnuAttMan->trigger();
    idle();
    acc::AnswerEverything::current().onWindow = nullptr;
    attLinkHooks() = keep;

    EXPECT_FALSE(opened.open || opened.save) << "per-file buttons on with no file chosen";
    EXPECT_TRUE(opened.tip) << "a greyed Save… says why";
    EXPECT_FALSE(framed.open || framed.save) << "a framed row alone turned the buttons on";
    EXPECT_TRUE(chosen.open && chosen.save) << "a chosen file did not turn the buttons on";
    EXPECT_FALSE(chosen.tip);
    EXPECT_EQ(QDir(savedFolder).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")})
        << "Save… wrote the chosen file once (the greyed press wrote nothing)";
}

}  // namespace
