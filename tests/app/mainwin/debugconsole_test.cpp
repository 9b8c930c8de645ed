// The debug console on the folder views' test database: the typed commands
// through fake message and input boxes and a fake database creator, the
// administrator check, the report fonts, "nop" ending with the window gone,
// and the frame's open, minimised and closed states.
#include <QTest>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/fonttext.h"
#include "core/partext.h"
#include "dialogs/options.h"
#include "fake_services.h"
#include "mainwin/debugconsole.h"
#include "mainwin/mainform.h"
#include "mainwin/workmode.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "sheets/mainsurface.h"
#include "views_fixture.h"

namespace kzmtest {
namespace {

// Fixture for the typed commands and the console frame. The hooks that would create or open a
// database, save options or end the program are replaced by recorders, so a test reads what a
// command asked for from created, opened, optionsSaved and quits. It starts as an Admin with a
// database marked open and the main window shown.
class DebugConsoleTest : public FolderViewTest {
protected:
    void SetUp() override {
        FolderViewTest::SetUp();
        // The resets come before the recorders are installed; run afterwards they would wipe them.
        debugConsoleHooksReset();
        workModeHooksReset();
        mwUnloadableWindowsReset();
        NoDatabaseOpen = false;
        // Reports success and leaves path as it came, so created holds exactly the name the
        // command passed.
        debugConsoleHooks().createDatabase = [this](QString& path) {
            created.push_back(path.toStdString());
            return true;
        };
        debugConsoleHooks().openDatabase = [this](const QString& path) {
            opened.push_back(path.toStdString());
            return true;
        };
        mainWinHooks().saveOptions = [this] { ++optionsSaved; };
        mainWinHooks().quit = [this] { ++quits; };
        MainForm& m = mwMainForm();
        views_.host = &m;
        m.resize(900, 600);
        m.show();
        becomeUser(2);  // an Admin
        // A value inherited from the shell would switch "release" on and break the case that
        // expects it to be unknown.
        unsetenv("KZM_DEBUG_CONSOLE");
    }
    // The window is unloaded while the recording hooks are still in place, so a quit raised by the
    // unload lands in the counter. The hooks capture this fixture and must be reset before it is
    // destroyed.
    void TearDown() override {
        mwUnloadMainForm();
        mainWinHooksReset();
        debugConsoleHooksReset();
        DebugConsoleState = {};
        NoDatabaseOpen = true;
        unsetenv("KZM_DEBUG_CONSOLE");
        FolderViewTest::TearDown();
    }
    // The main folder's stored property string.
    static std::string mainFolderProps() {
        FolderRec f;
        neLoadFolder(3, f, false, true);
        return f.props;
    }
    // A property string with nothing but a "font" key, the key the font test reads back through
    // ParGet.
    static std::string fontText(const char* name, int16_t size) {
        std::string props;
        ParSet(props, "font", suFontToText(FontRec{name, size, false, false}));
        return props;
    }

    std::vector<std::string> created, opened;
    int optionsSaved = 0, quits = 0;
};

TEST_F(DebugConsoleTest, CommandsAreTrimmedAndLowerCasedAndOthersAreUnknown) {
    // The key makes the property string non-empty; otherwise a cleared folder could not be told
    // from an untouched one.
    setFolderKey(3, "mark", "1");
    // Taken once, before the loop. It still fits the "Was: " row because the row ahead of it is
    // refused and clears nothing.
    const std::string before = mainFolderProps();
    ASSERT_FALSE(before.empty());
    struct Case {
        const char* typed;
        int32_t user;                        // 2 an Admin, 0 Staff
        std::vector<std::string> messages;   // shown, in order
        bool cleared;                        // the main folder's properties emptied
    };
    const Case cases[] = {
        {"  NoPDB  ", 0, {}, false},  // Staff: refused with the rights message
        {"  NoPDB  ", 2, {"Was: " + before}, true},
        {"nopdbx", 2, {"Unknown Command"}, false},
        {"release", 2, {"Unknown Command"}, false},  // without the developer switch
        {"", 0, {"Unknown Command"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" user " + std::to_string(c.user));
        // Set again in each turn, since the successful row empties the properties and the later
        // rows must show that they leave them alone.
        setFolderKey(3, "mark", "1");
        becomeUser(c.user);
        // Drops messages left from the preparation, so that shown holds the command's own.
        takeMessages();
        mwDebugCommand(c.typed);
        const std::vector<std::string> shown = takeMessages();
        // An empty list for Staff stands for one message of unchecked wording. The row with the
        // empty command does name its message, so it takes the other branch: unknown text is
        // answered the same way for Staff.
        if (c.user == 0 && c.messages.empty()) {
            EXPECT_EQ(shown.size(), 1u);  // the administrator check's message
        } else {
            EXPECT_EQ(shown, c.messages);
        }
        EXPECT_EQ(mainFolderProps().empty(), c.cleared);
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(quits, 0);
}

TEST_F(DebugConsoleTest, NewDatabaseProposesNewdbInTheDocumentsFolder) {
    FakeInputBox input;
    // Answers are used up in order: the cancel belongs to the first command, the path to the
    // second.
    input.cancel();
    input.answer("/tmp/other.zqd");
    mwDebugCommand("new database");
    mwDebugCommand("New Database ");
    ASSERT_EQ(input.asked().size(), 2u);
    EXPECT_EQ(input.asked()[0].prompt, "Enter File Name:");
    const std::string proposal = input.asked()[0].defaultText;
    EXPECT_NE(proposal.find("newdb.zqd"), std::string::npos);
    EXPECT_NE(proposal.rfind('/', 0), std::string::npos);  // an absolute path, no drive root
    // Cancelled: the proposal is created; answered: the answer.
    EXPECT_EQ(created, (std::vector<std::string>{proposal, "/tmp/other.zqd"}));
}

TEST_F(DebugConsoleTest, FontEnlargesOnlyTheOldDefaultFontOfReportItems) {
    // Size 12 differs from every expected size, which shows that only the name comes from this
    // option and the size from the item.
    ProgramOptions.areafont = FontRec{"Times New Roman", 12, false, false};
    struct Case {
        const char* name;
        int16_t size;
        const char* newName;
        int16_t newSize;
    };
    // The factor is 1.26: 8 gives 10.08, cut to 10, and 11 gives 13.86, cut to 13. The last row
    // shows that the font name is matched with its case.
    const Case cases[] = {
        {"MS Sans Serif", 8, "Times New Roman", 10},
        {"MS Sans Serif", 11, "Times New Roman", 13},  // 13.86: the whole part
        {"Arial", 8, "Arial", 8},
        {"ms sans serif", 8, "ms sans serif", 8},
    };
    ReportArea area;
    for (const Case& c : cases) {
        ReportItem item;
        item.props = fontText(c.name, c.size);
        area.items.push_back(item);
    }
    area.itemCount = static_cast<int16_t>(area.items.size());
    // The list gets a copy, so area keeps the original fonts for the second half of the test.
    ReportAreaList.items = {area};
    ReportAreaList.count = 1;
    mwDebugCommand(" FONT");
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::string(cases[i].name) + " " + std::to_string(cases[i].size));
        const FontRec f = suTextToFont(ParGet(ReportAreaList.items[0].items[i].props, "font"));
        EXPECT_EQ(f.name, cases[i].newName);
        EXPECT_EQ(f.size, cases[i].newSize);
    }
    // Not for a user without full rights.
    becomeUser(0);
    // Puts the old fonts back; after the first run item 0 already holds the new one and the
    // comparison below would fail.
    ReportAreaList.items = {area};
    mwDebugCommand("font");
    EXPECT_EQ(ReportAreaList.items[0].items[0].props, area.items[0].props);
}

TEST_F(DebugConsoleTest, NopResetsTheOptionsClosesTheDatabaseAndTheWindow) {
    setFolderKey(3, "mark", "1");
    // Values unlike the expected ones, so that the reset can be seen.
    ProgramOptions.files.fill("x.zqd");
    ProgramOptions.charset = 204;
    ProgramOptions.gridx = 5;
    takeMessages();
    mwDebugCommand("  NOP ");
    EXPECT_EQ(ProgramOptions.files[0], "-");
    EXPECT_EQ(ProgramOptions.files[31], "-");
    EXPECT_EQ(ProgramOptions.charset, 1);
    EXPECT_EQ(ProgramOptions.gridx, 100);
    EXPECT_EQ(ProgramOptions.gridy, 100);
    EXPECT_TRUE(ProgramOptions.grid);
    EXPECT_EQ(ProgramOptions.areafont.name, "Times New Roman");
    EXPECT_EQ(ProgramOptions.areafont.size, 12);
    // At least one save is required; the exact number is left open.
    EXPECT_GE(optionsSaved, 1);
    const std::vector<std::string> shown = takeMessages();
    ASSERT_FALSE(shown.empty());
    // rfind from position 0 can match only at the start, so this tests the prefix and not the old
    // properties after it.
    EXPECT_EQ(shown[0].rfind("Was: ", 0), 0u);
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(mwMainForm().isVisible());
    EXPECT_EQ(quits, 1);
}

TEST_F(DebugConsoleTest, ReleaseWithTheSwitchPreparesTheShippedDatabasesAndEnds) {
    setenv("KZM_DEBUG_CONSOLE", "1", 1);
    mwDebugCommand("release");
    ASSERT_EQ(opened.size(), 3u);
    // Only the end of each path is compared, as the folder before it depends on the machine. The
    // index also fixes the order of opening.
    EXPECT_NE(opened[0].find("KZM_VN/example.zqd"), std::string::npos);
    EXPECT_NE(opened[1].find("KZM_VN/empty.zqd"), std::string::npos);
    EXPECT_NE(opened[2].find("KZM_VN/templates.dat"), std::string::npos);
    // "nop" closed the window, which ended the run once.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(NoDatabaseOpen);
}

TEST_F(DebugConsoleTest, TheFrameOpensMinimisesOverTheStatusBarAndCloses) {
    MainForm& m = mwMainForm();
    // Positions are in twips, 15 to a pixel. The minimised frame is expected one pixel below this
    // top edge, at 8010.
    m.MainStatus.Move(0, 7995, 13500, 300);
    mwShowDebugConsole(true);
    mwMinimiseDebugConsole(false);
    // These state fields hold -1 for true and 0 for false.
    EXPECT_EQ(DebugConsoleState.Shown, -1);
    EXPECT_TRUE(m.DebugFrame.isVisible());
    EXPECT_EQ(m.DebugFrame.Height(), 3000);
    EXPECT_TRUE(m.DebugMinButt.isVisible());
    EXPECT_FALSE(m.DebugRestoreButt.isVisible());

    m.DebugMinButt.Press();
    EXPECT_EQ(DebugConsoleState.Minimised, -1);
    EXPECT_EQ(DebugConsoleState.Shown, -1);  // minimising leaves Shown
    EXPECT_EQ(m.DebugFrame.Height(), 270);
    EXPECT_FALSE(m.DebugMinButt.isVisible());
    EXPECT_TRUE(m.DebugRestoreButt.isVisible());
    EXPECT_EQ(m.DebugFrame.Top(), 7995 + 15);
    const int clientWidth = m.MainClient->width() * 15;
    // Centred, then cut down to a whole pixel: with 1005 twips to spare, half is 502, which is 33
    // pixels or 495 twips.
    EXPECT_EQ(m.DebugFrame.Left(), (clientWidth - m.DebugFrame.Width()) / 2 / 15 * 15);
    // The pane layout places it through the surface.
    m.DebugFrame.Move(0, 0);
    ASSERT_TRUE(mainSurface().mwPlaceDebugConsole);
    mainSurface().mwPlaceDebugConsole();
    EXPECT_EQ(m.DebugFrame.Top(), 7995 + 15);

    // A press on the title restores it.
    QTest::mousePress(&m.DebugDragLab, Qt::LeftButton);
    EXPECT_EQ(DebugConsoleState.Minimised, 0);
    EXPECT_EQ(m.DebugFrame.Height(), 3000);

    m.DebugCloseButt.Press();
    EXPECT_EQ(DebugConsoleState.Shown, 0);
    EXPECT_FALSE(m.DebugFrame.isVisible());
}

TEST_F(DebugConsoleTest, TheCommandButtonAsksForACodeAndRunsANonEmptyOne) {
    MainForm& m = mwMainForm();
    FakeInputBox input;
    input.answer("  WHAT ");
    input.answer("");
    input.cancel();
    takeMessages();
    // Only the first answer reaches the command. The empty answer and the cancel are dropped by
    // the button, although mwDebugCommand itself answers an empty text with "Unknown Command".
    for (int i = 0; i < 3; ++i) m.DebugButt[2].Press();
    ASSERT_EQ(input.asked().size(), 3u);
    EXPECT_EQ(input.asked()[0].prompt, "Enter code:");
    EXPECT_EQ(takeMessages(), (std::vector<std::string>{"Unknown Command"}));
    // The surface gets the labels and the two check boxes the views fill.
    EXPECT_EQ(mainSurface().DebugLab[1], &m.DebugLab[1]);
    // Addresses are compared: the surface must point at the form's own boxes, not at copies.
    EXPECT_EQ(mainSurface().DebugCheck, &m.DebugCheck[0]);
    EXPECT_EQ(mainSurface().DebugCheck1, &m.DebugCheck[1]);
}

}  // namespace
}  // namespace kzmtest
