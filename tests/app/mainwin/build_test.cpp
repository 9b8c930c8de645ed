// Building the main window: the menu entries that depend on the
// installation, the character-set menu from its list file, the status
// labels, the chart types; the captions and their language change; the
// texts of the date and colour pickers.
#include <QAction>
#include <QFile>
#include <QMenu>

#include "core/colours.h"
#include "forms/formglobals.h"
#include "mainwin/mainform.h"
#include "mainwin_fixture.h"
#include "sheets/mainsurface.h"
#include "testpaths.h"
#include "ui/geometry.h"

using kzmtest::MainWinTest;

namespace {

std::string actionText(const QAction& a) { return a.text().toStdString(); }
// A menu's title without the access-key mark the menu bar gives a title
// that has none (the echo texts here have none of their own).
std::string menuTitle(const QMenu* m) { return m->title().remove(QLatin1Char('&')).toStdString(); }

}  // namespace

TEST_F(MainWinTest, BuildSetsTheEntriesThatDependOnTheInstallation) {
    folders->writeProgramFile(QStringLiteral("Data/charsets.ini"), "WESTERN\r\n0\r\n");
    MainForm& m = built();
    // The array is held by reference, so a row reads the window's own menu items. The name only
    // labels a failure.
    struct Row {
        const char* name;
        MenuArray& array;
        int index;
        bool visible;
    };
    const Row rows[] = {
        {"designer 0", m.mnuDesigner, 0, true},   {"designer 8", m.mnuDesigner, 8, false},
        {"designer 9", m.mnuDesigner, 9, false},  {"designer 11", m.mnuDesigner, 11, false},
        {"new", m.mnuFile2, 0, true},             {"open", m.mnuFile2, 1, true},
        {"connect", m.mnuFile2, 2, true},         {"close", m.mnuFile2, 3, false},
        {"share", m.mnuFile2, 4, true},           {"separator", m.mnuFile2, 5, true},
        {"save as", m.mnuFile2, 6, false},        {"start page", m.mnuFile2, 7, true},
        {"quit close", m.mnuQuit, 1, true},
        {"log", m.mnuDBOpt, 2, true},             {"help about", m.mnuHelp2, 2, false},
        // No configured home page or feedback address: items 4 and 5 and
        // their separator stay hidden.
        {"help home page", m.mnuHelp2, 4, false}, {"help feedback", m.mnuHelp2, 5, false},
        {"help separator 6", m.mnuHelp2, 6, false}, {"records view", m.mnuView2, 1, false},
        {"swap views", m.mnuView2, 6, false},
    };
    // Asks for the action's own flag, so no menu has to be open for this.
    for (const Row& r : rows) EXPECT_EQ(r.array.Item(r.index).isVisible(), r.visible) << r.name;
    // A menu is hidden through its menu action. The isVisible() of a QMenu itself would only tell
    // whether it is popped up at the moment.
    EXPECT_FALSE(m.mnuElPopup->menuAction()->isVisible());
    EXPECT_FALSE(m.mnPic->menuAction()->isVisible());
    EXPECT_FALSE(m.mnuMyMenu->menuAction()->isVisible());
    EXPECT_EQ(m.QueryPaneTop, 22000);
    // The window is the form runtime's main host and fills the surface.
    EXPECT_EQ(frMainHost(), static_cast<HostForm*>(&m));
    EXPECT_EQ(mainSurface().MainStatus, &m.MainStatus);
    EXPECT_TRUE(m.SomeCombo.Exists(0));
    EXPECT_TRUE(m.SomeAT.Exists(0));
    EXPECT_TRUE(m.ComboPic.Exists(0));
    // Ten chart types, the first selected.
    ComboBox& charts = m.RootChartCombo[0];
    // The echo texts show the number and part that were asked for, so "3445/0" to "3445/9" mean
    // that the entries take the parts of text 3445 in order.
    ASSERT_EQ(charts.count(), 10);
    EXPECT_EQ(charts.itemText(0).toStdString(), "3445/0");
    EXPECT_EQ(charts.itemText(9).toStdString(), "3445/9");
    EXPECT_EQ(charts.ListIndex(), 0);
}

TEST_F(MainWinTest, QuickStartAndItsSeparatorFollowTheBasicsFile) {
    // The pass without the file has to come first, because the file stays in the program folder
    // once it is written.
    for (bool present : {false, true}) {
        if (present) folders->writeProgramFile(QStringLiteral("KZM_VN/basics.pdf"), "%PDF");
        // Fetches the window without building it, so that a help entry can be changed before the
        // build looks at it.
        MainForm& m = mwMainForm();
        // Without help entries above it the separator follows quick start.
        m.mnuHelp2.Item(0).setVisible(false);
        mwBuildMainWindow();
        EXPECT_EQ(m.mnuHelp2.Item(1).isVisible(), present);
        EXPECT_EQ(m.mnuHelp2.Item(3).isVisible(), present);
        // The caption is set in both passes, also while the entry is hidden.
        EXPECT_EQ(actionText(m.mnuHelp2.Item(1)), "2900/2...");
        // The next pass needs a fresh window, not one that has been built already.
        mwUnloadMainForm();
    }
}

TEST_F(MainWinTest, CharacterSetsComeFromTheListFileTrimmedAndCapitalisedOnce) {
    // The list holds pairs of lines, a name and then its number, both with blanks or tabs around
    // them. A name gets a capital first letter and small ones after it: "CENTRAL european" becomes
    // "Central european". The one-letter name "c" stays as it is.
    folders->writeProgramFile(QStringLiteral("Data/charsets.ini"),
                              "  WESTERN  \r\n 0 \r\nCENTRAL european\r\n238\r\nc\r\n\t204\r\n");
    MainForm& m = built();
    const QList<QAction*> items = m.mnuCharSet2.menu().actions();
    // Exactly three, so the item from the window's design doesn't remain beside those of the list.
    ASSERT_EQ(items.size(), 3);
    const std::pair<const char*, const char*> expected[] = {
        {"Western", "0"}, {"Central european", "238"}, {"c", "204"}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items[k]->text().toStdString(), expected[k].first);
        EXPECT_EQ(items[k]->data().toString().toStdString(), expected[k].second);
    }
}

TEST_F(MainWinTest, AMissingOrBrokenListFileKeepsTheDesignItemAndTheBuildGoesOn) {
    // No file at all, an empty file, and a list whose first name is empty. The missing file must
    // be the first case, since a written one stays for the later passes. The cast gives all three
    // the same type, which the braced list needs.
    for (const char* content : {static_cast<const char*>(nullptr), "", "\r\n0\r\n"}) {
        if (content) folders->writeProgramFile(QStringLiteral("Data/charsets.ini"), content);
        MainForm& m = built();
        EXPECT_EQ(m.mnuCharSet2.menu().actions().size(), 1);
        EXPECT_EQ(m.RootChartCombo[0].count(), 10);  // the steps after it ran
        mwUnloadMainForm();
    }
}

TEST_F(MainWinTest, ThePackagedListHasOneItemPerCodePage) {
    QFile packaged(QString::fromStdString(kzmtest::sourceData() + "/charsets.ini"));
    ASSERT_TRUE(packaged.open(QIODevice::ReadOnly));
    // Copies the packaged list into the test's program folder, so the build reads the real entries
    // by its usual path.
    folders->writeProgramFile(QStringLiteral("Data/charsets.ini"), packaged.readAll().toStdString());
    MainForm& m = built();
    std::vector<int> values;
    for (QAction* a : m.mnuCharSet2.menu().actions()) values.push_back(a->data().toInt());
    // The order counts too: the menu keeps the order of the file and doesn't sort by number.
    EXPECT_EQ(values, (std::vector<int>{0, 238, 204, 161, 162, 177, 178, 186, 163, 222}));
    EXPECT_EQ(m.mnuCharSet2.Caption(1), "Central european");
}

TEST_F(MainWinTest, StatusLabelsSitFourPixelsDownAndSixPixelsShorter) {
    MainForm& m = built();
    const int32_t colour = mwStatusBackColor();
    // The expected colour is worked out here from system colour 15, shifted by 5, and not taken
    // from the window.
    EXPECT_EQ(colour, glColorShift(glColorToRgb(static_cast<int32_t>(kSystemColourFlag | 15u)), 5));
    EXPECT_EQ(m.MainStatus.Height(), 300);
    for (int i = 0; i < 3; ++i) {
        // Positions count 15 units to the pixel: 60 units are the four pixels down, and the 90
        // taken from the height of 300 are the six pixels, which leaves 210.
        EXPECT_EQ(m.StatusLab[i].Top(), 60);
        EXPECT_EQ(m.StatusLab[i].Height(), 300 - 90);
        EXPECT_EQ(m.StatusLab[i].BackColor(), colour);
    }
}

TEST_F(MainWinTest, CaptionsFollowTheLanguageButCharacterSetsDoNot) {
    folders->writeProgramFile(QStringLiteral("Data/charsets.ini"), "GREEK\r\n161\r\n");
    MainForm& m = built();
    // Holds a function instead of a text, so that the same row can be read again after the
    // language change.
    struct Row {
        std::function<std::string()> read;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {[&] { return menuTitle(m.mnuFile); }, "20/0"},
        {[&] { return m.mnuFile2.Caption(1); }, "20/2..."},
        {[&] { return m.mnuFile2.Caption(2); }, "1852/0"},
        {[&] { return m.mnuFile2.Caption(7); }, "1910/0"},
        {[&] { return m.mnuIm2.Caption(3); }, "3703/0 3700/1..."},
        {[&] { return m.mnuIm2.Caption(6); }, "3703/0 3700/4..."},
        {[&] { return m.mnuEx2.Caption(2); }, "3650/0..."},
        {[&] { return m.mnuEx2.Caption(6); }, "3650/4..."},
        {[&] { return m.mnuDesigner2.Caption(4); }, "3650/4..."},
        {[&] { return m.mnuDesigner3.Caption(4); }, "3700/5..."},
        {[&] { return m.mnuDesigner.Caption(10); }, "24/2"},
        {[&] { return m.mnuDesigner.Caption(11); }, "24/1"},
        {[&] { return m.mnuQuit.Caption(3); }, "20/1"},
        {[&] { return m.mnuSpecFolder.Caption(3); }, "3155/4"},
        {[&] { return menuTitle(m.mnuRecord); }, "220/0"},
        {[&] { return actionText(*m.mnuAttMan); }, "1110/0..."},
        {[&] { return m.mnuRecOp.Caption(6); }, "63/5"},
        {[&] { return m.mnuFolderLayout2.Caption(1); }, "2821/0: 2823/1"},
        {[&] { return m.mnuFolderLayout2.Caption(5); }, "2821/2"},
        {[&] { return m.mnuSubRootSort.Caption(1); }, "491/1"},
        {[&] { return m.mnuRootAct.Caption(6); }, "3950/1"},
        {[&] { return m.mnuRepM.Caption(4); }, "1200/2"},
        {[&] { return actionText(*m.mnuPicClipTo); }, "181/3"},
        {[&] { return m.mnuCombo.Caption(10); }, "1455/4"},
        {[&] { return menuTitle(m.mnuMrMove); }, "1455/2"},
        {[&] { return m.mnuView2.Caption(2); }, "302/2"},
        {[&] { return menuTitle(m.mnuCharSet); }, "327/1"},
        {[&] { return m.mnuHelp2.Caption(8); }, "55/2"},
        {[&] { return m.RootChartLab[2].Caption(); }, "3455/2"},
        {[&] { return m.RootChartButt[0].Caption(); }, "3455/3"},
        {[&] { return m.ccErrButt[1].Caption(); }, "1163/1"},
        {[&] { return m.RefreshRepButt[0].Caption(); }, "3040/0"},
    };
    for (const Row& r : rows) EXPECT_EQ(r.read(), r.expected);
    loadEchoTexts("L2:");
    // Loading other texts doesn't touch captions already set; this call puts them into the window.
    mwSetCaptions();
    for (const Row& r : rows) {
        std::string expected = r.expected;
        // Every text of a composed caption takes the prefix.
        std::string want;
        // Puts the prefix before each digit that begins a text number, that is, one at the start
        // or after a character that is neither digit nor slash. "3703/0 3700/1..." becomes
        // "L2:3703/0 L2:3700/1...", while the 0 and 1 after the slashes get none.
        for (size_t i = 0; i < expected.size(); ++i) {
            // The cast is needed because isdigit is undefined for negative values, which a plain
            // char can have.
            if (std::isdigit(static_cast<unsigned char>(expected[i])) &&
                (i == 0 || (!std::isdigit(static_cast<unsigned char>(expected[i - 1])) &&
                            expected[i - 1] != '/')))
                want += "L2:";
            want += expected[i];
        }
        EXPECT_EQ(r.read(), want);
    }
    // The name comes from the list file and not from the texts, so it has no prefix.
    EXPECT_EQ(m.mnuCharSet2.Caption(0), "Greek");
    // The results strip's Refresh button takes its caption's width.
    QPushButton& refresh = m.RefreshRepButt[0];
    // Measured with the button's own font after the language change, so the check holds for
    // whatever font the machine has and for the longer caption with its prefix.
    EXPECT_GE(refresh.width(), refresh.fontMetrics().horizontalAdvance(refresh.text()) + 16);
}

TEST_F(MainWinTest, InputTextsAreThreeBlocksOfFixedLineCounts) {
    MainForm& m = mwMainForm();
    std::string title;
    // The title goes in by reference: an empty one is filled with text 112/2, which also forms the
    // last line of the first block.
    mwSetInputTexts(title);
    EXPECT_EQ(title, "112/2");
    EXPECT_EQ(m.mInput.block1, "112/0\r\n112/1\r\n112/2");
    std::string name = "Pick a day";
    // A title that is given stays untouched and takes the place of 112/2 in the block.
    mwSetInputTexts(name);
    EXPECT_EQ(name, "Pick a day");
    EXPECT_EQ(m.mInput.block1, "112/0\r\n112/1\r\nPick a day");
    EXPECT_EQ(m.mInput.block2, "110/0\r\n110/1\r\n110/2\r\n110/3\r\n110/4\r\n110/5\r\n110/6");
    // Empty texts still give their lines.
    loadEchoTexts("");
    folders->writeProgramFile(QStringLiteral("Texts/few.txt"), "[lang Few]\r\n114    a\r\n");
    // If this load failed, the checks below would run against the wrong texts.
    ASSERT_TRUE(txtLoad(folders->programFolder() + QStringLiteral("Texts/few.txt"), false));
    mwSetInputTexts(name);
    EXPECT_EQ(m.mInput.block3, "a\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
    // Seven empty lines leave six line breaks. The number of lines has to stay fixed even if a
    // language lacks the texts.
    EXPECT_EQ(m.mInput.block2, "\r\n\r\n\r\n\r\n\r\n\r\n");
}
