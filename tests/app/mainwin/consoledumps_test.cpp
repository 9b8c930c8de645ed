// The debug console's dumps and switches: the dump lines' id column, the
// element list of the forms (only elements without a value), the record
// dump of a closed database file (free slots at its end skipped), the
// refusal while a database is open, the database copy and its refusals,
// going to a record, and the two "keep in an emptying run" boxes.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTest>

#include <string>
#include <vector>

#include "core/partext.h"
#include "core/services.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "mainwin/consoledumps.h"
#include "mainwin/debugconsole.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/recvalues.h"
#include "print49_fixture.h"
#include "ui/dialogs.h"
#include "ui_harness.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

class ConsoleDumpsTest : public Print49Test {
protected:
    std::string userFile(const char* name) const {
        QFile f(programFolders->userDataFolder() + QString::fromLatin1(name));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        const QByteArray bytes = f.readAll();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    static ElementRec element(int32_t id, int16_t kind, const char* name, const char* props = "") {
        ElementRec e;
        e.id = id;
        e.kind = kind;
        e.name = name;
        e.props = props;
        return e;
    }
};

TEST(ConsoleDumpLines, IdsArePaddedToTenCharactersAndNeverCut) {
    struct Case {
        int32_t id;
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {0, "People", "\r\n0         People"},
        {7, "", "\r\n7         "},
        {-117, "x", "\r\n-117      x"},
        {123456789, "nine", "\r\n123456789 nine"},
        {1234567890, "ten", "\r\n1234567890ten"},  // ten digits: no blank left
        {-1234567890, "eleven", "\r\n-1234567890eleven"},
    };
    for (const Case& c : cases) {
        std::string text = "start";
        lssNewLine(text, c.id, c.value);
        EXPECT_EQ(text, std::string("start") + c.line) << c.id;
    }
    std::string group;
    lssNewGroup(group, "form12");
    EXPECT_EQ(group, "\r\n\r\n[form12]");
}

TEST_F(ConsoleDumpsTest, FormsDumpListsOnlyElementsWithoutAValue) {
    FormsTable.assign(3, FormRec{});
    FormsTable[1].id = 4;
    FormsTable[1].name = "People";
    FormsTable[1].elements = {element(1, ekLabel, "Heading"), element(2, ekText, "Name", "ttype=1;"),
                              element(3, ekButton, "Go"), element(4, ekFlag, "Done")};
    FormsTable[1].elementCount = 4;
    // A form whose every element holds a value: its name line only.
    FormsTable[2].id = 9;
    FormsTable[2].name = "Items";
    FormsTable[2].elements = {element(1, ekText, "Code", "ttype=1;"), element(2, ekImage, "Photo")};
    FormsTable[2].elementCount = 2;
    Head.formCount = 2;

    window().Command1.Press();
    EXPECT_EQ(userFile(kFormsDumpFile),
              "\r\n\r\n[form4]"
              "\r\n0         People"
              "\r\n1         Heading"
              "\r\n3         Go"
              "\r\n\r\n[form9]"
              "\r\n0         Items"
              "\r\n");
}

// The structure button shows only while a structure report is registered,
// and writes it into the user data folder.
TEST_F(ConsoleDumpsTest, StructureReportGoesToTheUserDataFolder) {
    struct Restore {
        ~Restore() { dialogTargets().structExportToFile = nullptr; }
    } restore;
    dialogTargets().structExportToFile = nullptr;
    mwShowDebugConsole(true);
    EXPECT_FALSE(window().ButtonPlus1.isVisible());
    std::vector<QString> written;
    dialogTargets().structExportToFile = [&written](const QString& path) { written.push_back(path); };
    mwShowDebugConsole(true);
    EXPECT_TRUE(window().ButtonPlus1.isVisible());
    window().ButtonPlus1.Press();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], suUserDataFolder() + QStringLiteral("stat.html"));
    mwShowDebugConsole(false);
}

TEST_F(ConsoleDumpsTest, RecordDumpNeedsTheDatabaseClosed) {
    NoDatabaseOpen = false;
    ScriptedModals modals;  // no file dialog may open
    window().DebugButt[3].Press();
    modals.verifyAllConsumed();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{"Close db first"});
    EXPECT_EQ(userFile(kRecordDumpFile), "<missing>");
}

TEST_F(ConsoleDumpsTest, RecordDumpSkipsOtherElementsAndFreeSlotsAtTheEnd) {
    // Two free slots after the last element.
    const int32_t a = createEl(std::string(8, '\1'));
    const int32_t b = createEl(std::string(8, '\1'));
    int32_t id = a;
    api().ffDeleteEl(&id);
    id = b;
    api().ffDeleteEl(&id);
    api().ffClose();
    NoDatabaseOpen = true;

    ScriptedModals modals;
    const QString file = QString::fromStdString(path_);
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(file);
        static_cast<QDialog&>(dlg).accept();
    });
    window().DebugButt[3].Press();
    modals.verifyAllConsumed();
    EXPECT_TRUE(takeMessages().empty());

    const std::string dump = userFile(kRecordDumpFile);
    ASSERT_NE(dump, "<missing>");
    // Record 16's block, exactly.
    EXPECT_NE(dump.find("*** ID=16, Form=1, Root=5\r\n1=Eve\r\n\r\n"), std::string::npos) << dump;
    // Blocks in id order, records only (the folders and placeholders of
    // ids 2 to 9 give none), the last one closed by its empty line.
    std::vector<int> ids;
    for (size_t at = dump.find("*** ID="); at != std::string::npos; at = dump.find("*** ID=", at + 1))
        ids.push_back(std::stoi(dump.substr(at + 7)));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), 10);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]);
    EXPECT_LT(ids.back(), a);
    EXPECT_EQ(dump.substr(0, 7), "*** ID=");
    EXPECT_EQ(dump.substr(dump.size() - 4), "\r\n\r\n");
}

TEST_F(ConsoleDumpsTest, RecordDumpOfAFileThatIsNoDatabaseWritesNothing) {
    api().ffClose();
    NoDatabaseOpen = true;
    const QString junk = dir_.filePath(QStringLiteral("junk.txt"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("just some text, no database at all");
    f.close();
    ScriptedModals modals;
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        static_cast<QFileDialog&>(w).selectFile(junk);
        static_cast<QDialog&>(w).accept();
    });
    window().DebugButt[3].Press();
    modals.verifyAllConsumed();
    const std::vector<std::string> messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("junk.txt"), std::string::npos);
    EXPECT_EQ(userFile(kRecordDumpFile), "<missing>");
}

TEST_F(ConsoleDumpsTest, DatabaseCopyIsMadeOnlyToAnotherConfirmedName) {
    DbPath = QString::fromStdString(path_);
    const QString copy = dir_.filePath(QStringLiteral("copy.db"));
    ScriptedModals modals;
    // Cancelled: nothing written.
    modals.expect(kSaveDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    window().DebugButt[0].Press();
    EXPECT_FALSE(QFileInfo::exists(copy));
    // Confirmed: a byte copy.
    modals.expect(kSaveDialogObjectName, [&](QWidget& w) {
        static_cast<QFileDialog&>(w).selectFile(copy);
        static_cast<QDialog&>(w).accept();
    });
    window().DebugButt[0].Press();
    EXPECT_EQ(QFileInfo(copy).size(), QFileInfo(DbPath).size());
    modals.verifyAllConsumed();
    DbPath.clear();
}

TEST_F(ConsoleDumpsTest, GoToRecordShowsAPositiveIdOnly) {
    frSetRoot(kWork, 0, 0);
    FakeInputBox input;
    for (const char* text : {"abc", "0", "-4"}) input.answer(text);
    const int32_t before = RecordNow.id;
    for (int i = 0; i < 3; ++i) window().DebugButt[1].Press();
    EXPECT_EQ(RecordNow.id, before);
    input.answer(" 16.4 ");
    window().DebugButt[1].Press();
    EXPECT_EQ(RecordNow.id, 16);
    ASSERT_EQ(input.asked().size(), 4u);
    EXPECT_EQ(input.asked()[0].prompt, "Enter Rec ID");
}

TEST_F(ConsoleDumpsTest, KeepBoxesWriteTheRecordAndTheFolderButNotWhileFilled) {
    MainForm& m = window();
    frSetRoot(kWork, 0, 0);
    int32_t id = 16;
    frSetRecord(id, 0, 0, 0);
    ASSERT_EQ(RecordNow.id, 16);

    // Filled by the views: no write.
    DebugCheckMuted = -1;
    m.DebugCheck[0].SetValue(1);
    DebugCheckMuted = 0;
    forgetCaches();
    EXPECT_EQ(ParGet(adGetData(load(16), -117), "debug_save_in_empty"), "");

    m.DebugCheck[0].SetValue(0);
    m.DebugCheck[0].SetValue(1);
    forgetCaches();
    EXPECT_EQ(ParGet(adGetData(load(16), -117), "debug_save_in_empty"), "1");

    neLoadFolder(kWork, RootNow, false, true);
    ASSERT_EQ(RootNow.id, kWork);
    m.DebugCheck[1].SetValue(m.DebugCheck[1].Value() == 1 ? 0 : 1);
    const std::string expected = m.DebugCheck[1].Value() == 1 ? "1" : "0";
    FolderRec stored;
    neLoadFolder(kWork, stored, false, true);
    EXPECT_EQ(ParGet(stored.props, "debug_save_in_empty"), expected);
    EXPECT_EQ(ParGet(RootNow.props, "debug_save_in_empty"), expected);
}

// The title bar: a press restores a minimised console and keeps the press
// point, a move with the left button drags the frame, one without does not;
// the restore button centres the frame in the window.
TEST_F(ConsoleDumpsTest, TitleBarDragsAndRestoreCentres) {
    MainForm& m = window();
    mwShowDebugConsole(true);
    mwMinimiseDebugConsole(true);
    m.DebugRestoreButt.Press();
    EXPECT_EQ(DebugConsoleState.Minimised, 0);
    const int clientW = m.MainClient->width() * 15, clientH = m.MainClient->height() * 15;
    EXPECT_NEAR(m.DebugFrame.Left(), (clientW - m.DebugFrame.Width()) / 2, 15);
    EXPECT_NEAR(m.DebugFrame.Top(), (clientH - m.DebugFrame.Height()) / 2, 15);

    mwMinimiseDebugConsole(true);
    QTest::mousePress(&m.DebugDragLab, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(DebugConsoleState.Minimised, 0);
    const QPoint start = m.DebugFrame.pos();
    auto move = [&](QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(QEvent::MouseMove, at, m.DebugDragLab.mapToGlobal(at), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&m.DebugDragLab, &event);
    };
    move(QPoint(40, 25), Qt::NoButton);
    EXPECT_EQ(m.DebugFrame.pos(), start);
    move(QPoint(40, 25), Qt::LeftButton);
    EXPECT_EQ(m.DebugFrame.pos(), start + QPoint(30, 20));
    mwShowDebugConsole(false);
    DebugConsoleState = {};
}

}  // namespace
}  // namespace kzmtest
