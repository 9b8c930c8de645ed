// Every menu item of the main window answers the user: the items whose
// windows are not built yet stay disabled with a tooltip whatever the menu
// rights enable, File > Close the database and Switch user run their
// commands, and the recent entry of the open database, the subfolder sort
// and the kept form defaults say on the status line what they did. The
// help page shows in the program's own page window when the desktop has no
// browser, and says where it is when it cannot be shown at all.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

#include <set>
#include <string>
#include <vector>

#include "core/services.h"
#include "core/textable.h"
#include "dialogs/help.h"
#include "dialogs/options.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "mainevents_fixture.h"
#include "mainwin/attmenus.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin/menus_file.h"
#include "mainwin/menus_print.h"
#include "mainwin/statusline.h"
#include "mainwin/unbuilt.h"
#include "mainwin_fixture.h"
#include "persist/access.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "records_fixture.h"
#include "testpaths.h"
#include "ui/htmlview.h"
#include "ui/htmlwindow.h"
#include "ui/urlopen.h"
#include "views/cmdinstall.h"
#include "views/foldermenu.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

// ---- The items held disabled (no database needed).

std::set<QMenu*> menusOf(QAction& a) {
    std::set<QMenu*> out;
    for (QObject* o : a.associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(o)) out.insert(menu);
    return out;
}

// The tooltips as "unbuilt/<line>".
void setUnbuiltTexts() {
    std::vector<std::string> lines;
    for (int i = 0; i < 30; ++i) lines.push_back("unbuilt/" + std::to_string(i));
    setText(kUnbuiltText, lines);
}

// Each row of the table: disabled, its own tooltip, shown by its menu.
void expectHeld(MainForm& m, const char* when) {
    for (const UnbuiltItem& row : mwUnbuiltItems()) {
        if (row.applies && !row.applies(m)) continue;
        QAction& a = row.item(m);
        EXPECT_FALSE(a.isEnabled()) << when << ": " << row.name;
        EXPECT_EQ(a.toolTip().toStdString(), "unbuilt/" + std::to_string(row.textLine)) << when << ": " << row.name;
        for (QMenu* menu : menusOf(a)) EXPECT_TRUE(menu->toolTipsVisible()) << when << ": " << row.name;
    }
}

// A row standing in for a window not built yet (the shipped table is empty).
void holdAnItem() {
    mwUnbuiltItems().push_back(
        {"mnuSpecFolder 3", [](MainForm& m) -> QAction& { return m.mnuSpecFolder.Item(3); }, 13});
}

TEST_F(MainWinTest, ItemsWithoutTheirWindowStayDisabledWithATooltip) {
    setUnbuiltTexts();
    holdAnItem();
    MainForm& m = built();
    expectHeld(m, "built");
    // The rights enable what the user may use; the table has the last word.
    mwApplyFileMenuRights(true);
    mwApplyMenuRights();
    loginHooks().applyMenuRights();
    expectHeld(m, "after the menu rights");
    // An item another routine enabled is disabled again when its menu opens.
    for (QAction* a : {&m.mnuSpecFolder.Item(3), m.mnuFind, &m.mnuRecOp.Item(6)}) a->setEnabled(true);
    for (QMenu* menu : {m.mnuFile, m.mnuSpecFolderMenu, m.mnuRecord}) emit menu->aboutToShow();
    expectHeld(m, "after the menus opened");
    // A disabled item is not chosen, even by a program's trigger.
    int clicked = 0;
    QObject::connect(&m.mnuSpecFolder, &MenuArray::Click, &m, [&](int) { ++clicked; });
    m.mnuSpecFolder.Item(3).trigger();
    EXPECT_EQ(clicked, 0);
}

// Every window the menus name is built: no item is held, and Add >
// Special folder > Query results is offered with the others.
TEST_F(MainWinTest, NoBuiltWindowIsHeldDisabled) {
    setUnbuiltTexts();
    EXPECT_TRUE(mwUnbuiltItems().empty());
    MainForm& m = built();
    mwApplyFileMenuRights(true);
    mwApplyMenuRights();
    emit m.mnuSpecFolderMenu->aboutToShow();
    for (int item : {0, 2, 3}) {
        EXPECT_TRUE(m.mnuSpecFolder.Item(item).isEnabled()) << item;
        EXPECT_FALSE(m.mnuSpecFolder.Item(item).toolTip().startsWith(QStringLiteral("unbuilt/"))) << item;
    }
}

TEST_F(MainWinTest, TheOwnPasswordEntryIsLeftToTheRights) {
    setUnbuiltTexts();
    MainForm& m = built();
    // With a database open the entry is the users and groups window, which
    // exists: the rights enable it.
    mwApplyFileMenuRights(true);
    ASSERT_EQ(m.mnuDBOpt.Caption(0), "2560/0");
    EXPECT_TRUE(m.mnuDBOpt.Item(0).isEnabled());
    EXPECT_NE(m.mnuDBOpt.Item(0).toolTip().toStdString(), "unbuilt/6");
    // As the own password (a routine that exists) it loses the tooltip and
    // keeps what the rights gave it.
    mwApplyFileMenuRights(false);
    ASSERT_EQ(m.mnuDBOpt.Caption(0), "2561/0");
    EXPECT_NE(m.mnuDBOpt.Item(0).toolTip().toStdString(), "unbuilt/6");
}

TEST_F(MainWinTest, AnEmptyAttachmentsOrLinksMenuSaysWhyItIsDisabled) {
    setText(kEmptyRecordMenusText, {"no files", "no links"});
    MainForm& m = built();
    ASSERT_NE(m.recordMenus, nullptr);
    for (bool files : {false, true}) {
        SCOPED_TRACE(files ? "files, no links" : "links, no files");
        m.recordMenus->mnuAtts.setEnabled(files);
        m.recordMenus->mnuRecLinks.setEnabled(!files);
        emit m.mnuRecord->aboutToShow();
        EXPECT_EQ(m.mnuAtts->menuAction()->isEnabled(), files);
        // An enabled one's tooltip is its caption again (Qt's default).
        EXPECT_EQ(m.mnuAtts->menuAction()->toolTip() == QStringLiteral("no files"), !files);
        EXPECT_EQ(m.mnuRecLinks->menuAction()->toolTip() == QStringLiteral("no links"), files);
        EXPECT_TRUE(m.mnuRecord->toolTipsVisible());
    }
}

// The texts the menus show, in the language file the program ships: each
// a sentence of its own.
TEST_F(MainWinTest, EveryAnswerHasItsTextInTheLanguageFile) {
    ASSERT_TRUE(txtLoad(QString::fromStdString(programData() + "/Texts/main_eng.txt"), false));
    std::set<std::string> tips;
    std::set<int16_t> lines;
    for (const UnbuiltItem& row : mwUnbuiltItems()) {
        lines.insert(row.textLine);
        const std::string tip = txtGet(kUnbuiltText, row.textLine);
        EXPECT_FALSE(tip.empty()) << row.name;
        EXPECT_TRUE(tip.ends_with("not available in this version yet.")) << row.name << ": " << tip;
        tips.insert(tip);
    }
    EXPECT_EQ(tips.size(), lines.size()) << "one sentence per kind of window";
    struct Text {
        int16_t id, line;
        bool withValue;
    };
    for (const Text& t : {Text{kKeptValuesText, 0, true}, Text{kHelpNotShownText, 0, true},
                          Text{kRecentIsOpenText, 0, true}, Text{kSortedSubfoldersText, 0, true},
                          Text{kSortedSubfoldersText, 1, true}, Text{kSortSubfoldersText, 0, false},
                          Text{kSortSubfoldersText, 1, false}, Text{kEmptyRecordMenusText, 0, false},
                          Text{kEmptyRecordMenusText, 1, false}, Text{63, 2, true}}) {
        const std::string text = txtGet(t.id, t.line);
        EXPECT_FALSE(text.empty()) << t.id << "/" << t.line;
        EXPECT_EQ(text.find("[*]") != std::string::npos, t.withValue) << t.id << "/" << t.line << ": " << text;
    }
    loadEchoTexts();  // the next tests' texts
}

// ---- The items that run a routine, on the folder views' test database.

class MenuAnswersTest : public MainEventsTest {
protected:
    // The folder as saved.
    static FolderRec stored(int32_t id) {
        FolderRec f;
        neLoadFolderRaw(id, f);
        return f;
    }
    void SetUp() override {
        MainEventsTest::SetUp();
        for (int16_t id : {kKeptValuesText, kRecentIsOpenText, kSortedSubfoldersText, kSortSubfoldersText})
            setText(id, {std::to_string(id) + "/0 [*]", std::to_string(id) + "/1 [*]"});
        StatusNow = {};
    }
    void TearDown() override {
        frontHooksReset();
        dbSessionHooksReset();
        ProgramOptions.files = {};
        DbPath.clear();
        StatusNow = {};
        MainEventsTest::TearDown();
    }
};

TEST_F(MenuAnswersTest, CloseTheDatabaseAndSwitchUserRunTheirCommands) {
    MainForm& m = window();
    cmdInstallCommands();
    std::vector<std::string> calls;
    dbSessionHooks().setNoDatabaseState = [&] {
        calls.push_back("no database");
        NoDatabaseOpen = true;
    };
    bool switchFlag = false;
    frontHooks().openFileDialog = [&](const std::string&, const std::string&) {
        switchFlag = loginHooks().reopeningToChangeUser();
        calls.push_back("open");
        return QStringLiteral("cancel");
    };
    m.mnuQuit.Item(1).setEnabled(true);
    m.mnuQuit.Item(1).trigger();
    EXPECT_EQ(calls, std::vector<std::string>{"no database"});
    EXPECT_TRUE(NoDatabaseOpen);
    EXPECT_FALSE(mwQuitRequested());

    // Switch user closes and opens again with the login forced.
    calls.clear();
    m.mnuQuit.Item(0).setEnabled(true);
    m.mnuQuit.Item(0).trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"no database", "open"}));
    EXPECT_TRUE(switchFlag);
}

TEST_F(MenuAnswersTest, TheRecentEntryOfTheOpenDatabaseSaysSoInsteadOfOpeningItAgain) {
    DbPath = QStringLiteral("/data/shop.zqd");
    ProgramOptions.files = {"/data/shop.zqd", "/data/other.zqd"};
    int asked = 0;
    frontHooks().beep = [&] { ++asked; };
    mwRecentMenuClick(0);
    EXPECT_EQ(StatusNow.Message, std::string(std::to_string(kRecentIsOpenText) + "/0 /data/shop.zqd"));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(NoDatabaseOpen);
}

TEST_F(MenuAnswersTest, SortingTheSubfoldersReordersThemAndSaysSo) {
    MainForm& m = window();
    // Root holds Work, Page, Locked and Hidden (the main folder is not shown in a
    // view: it is the current folder as loaded).
    neLoadFolder(3, RootNow, false, false);
    frUpdateFolderMenu();
    ASSERT_TRUE(m.mnuSubRoot.Item(1).isEnabled());
    EXPECT_TRUE(m.mnuSubRoot.Item(1).toolTip().isEmpty());
    m.mnuSubRootSort.Item(1).trigger();
    std::vector<std::string> names;
    for (int32_t id : RootNow.subfolderIds) names.push_back(stored(id).name);
    names.resize(static_cast<size_t>(RootNow.subfolderCount));
    EXPECT_EQ(names, (std::vector<std::string>{"Work", "Page", "Locked", "Hidden"}));
    EXPECT_EQ(StatusNow.Message, std::to_string(kSortedSubfoldersText) + "/1 Root");
    m.mnuSubRootSort.Item(0).trigger();
    names.clear();
    for (int32_t id : RootNow.subfolderIds) names.push_back(stored(id).name);
    names.resize(static_cast<size_t>(RootNow.subfolderCount));
    EXPECT_EQ(names, (std::vector<std::string>{"Hidden", "Locked", "Page", "Work"}));
    EXPECT_EQ(StatusNow.Message, std::to_string(kSortedSubfoldersText) + "/0 Root");

    // Work has one subfolder: nothing to sort, and the disabled entry says
    // why.
    StatusNow = {};
    frSetRoot(kWork, 0, 0);
    frUpdateFolderMenu();
    EXPECT_FALSE(m.mnuSubRoot.Item(1).isEnabled());
    EXPECT_EQ(m.mnuSubRoot.Item(1).toolTip().toStdString(), std::to_string(kSortSubfoldersText) + "/1 [*]");
    EXPECT_TRUE(m.mnuSubRoot.menu().toolTipsVisible());
    mwSortSubfoldersClick(0);
    EXPECT_TRUE(StatusNow.Message.empty());
}

TEST_F(MenuAnswersTest, KeepingTheRecordsValuesNamesTheFormOnTheStatusLine) {
    MainForm& m = window();
    frSetRoot(kWork, 15, 0);
    ASSERT_EQ(RecordNow.id, 15);
    const int32_t formIndex = frFormIndex(RecordNow.formId);
    ASSERT_GT(formIndex, 0);
    const std::string form = FormsTable[static_cast<size_t>(formIndex)].name;
    mwRecordOpClick(m, 4);
    EXPECT_GT(FormsTable[static_cast<size_t>(formIndex)].defaultCount, 0);
    EXPECT_EQ(StatusNow.Message, std::to_string(kKeptValuesText) + "/0 " + form);
}

// ---- Help without a desktop browser.

class HelpPages : public MainWinTest {
protected:
    void TearDown() override {
        uiSetUrlOpener({});
        suSetHelpShower({});
        uiCloseHtmlWindow();
        MainWinTest::TearDown();
    }
    static void write(const QString& path, const QByteArray& html) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }
    static QWidget* helpWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(kHtmlWindowObjectName) && w->isVisible()) return w;
        return nullptr;
    }
};

TEST_F(HelpPages, APageShowsInTheOwnWindowAndFollowsLinksWithinItsFolder) {
    QTemporaryDir dir;
    const QString help = dir.path() + QStringLiteral("/help");
    ASSERT_TRUE(QDir().mkpath(help));
    write(help + "/index.html", "<html><head><title>Contents</title></head><body><a href=\"b.html\">B</a></body></html>");
    write(help + "/b.html", "<html><head><title>Page B</title></head><body>B</body></html>");
    write(dir.path() + "/outside.html", "<html><body>outside</body></html>");

    EXPECT_FALSE(uiShowHtmlWindow(help + "/missing.html"));
    EXPECT_EQ(helpWindow(), nullptr);

    ASSERT_TRUE(uiShowHtmlWindow(help + "/index.html"));
    QWidget* w = helpWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contents"));
    auto* view = w->findChild<HtmlView*>();
    ASSERT_NE(view, nullptr);
    emit view->anchorClicked(QUrl(QStringLiteral("b.html")));
    EXPECT_TRUE(view->LocationUrl().endsWith(QStringLiteral("/help/b.html")));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Page B"));
    // Nothing outside the help folder opens in it.
    emit view->anchorClicked(QUrl(QStringLiteral("../outside.html")));
    EXPECT_TRUE(view->LocationUrl().endsWith(QStringLiteral("/help/b.html")));
    // A second page reuses the window.
    ASSERT_TRUE(uiShowHtmlWindow(help + "/index.html"));
    EXPECT_EQ(helpWindow(), w);
}

// The links of a shown page, in their order.
QStringList pageLinks(const HtmlView& view) {
    QStringList links;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString href = it.fragment().charFormat().anchorHref();
            if (!href.isEmpty() && !links.contains(href)) links << href;
        }
    return links;
}

// Help > Help topics shows the first page of the help the program comes
// with; every other page of that folder is one click away from it, each
// link opens its page under the page's own title, and every page leads back
// to the first one.
TEST_F(HelpPages, EveryShippedPageIsReachedFromTheFirstPageAndLeadsBack) {
    const QString help = QString::fromStdString(sourceDir()) + QStringLiteral("/help");
    const QString index = help + QStringLiteral("/index.html");
    ASSERT_TRUE(uiShowHtmlWindow(index));
    QWidget* w = helpWindow();
    ASSERT_NE(w, nullptr);
    auto* view = w->findChild<HtmlView*>();
    ASSERT_NE(view, nullptr);
    const QStringList links = pageLinks(*view);
    const QStringList pages = QDir(help).entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        if (page == QLatin1String("index.html")) continue;
        EXPECT_TRUE(links.contains(page)) << links.join(QLatin1Char(' ')).toStdString();
    }
    for (const QString& link : links) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(uiShowHtmlWindow(index));
        emit view->anchorClicked(QUrl(link));
        EXPECT_TRUE(view->LocationUrl().endsWith(QLatin1Char('/') + link)) << view->LocationUrl().toStdString();
        EXPECT_FALSE(w->windowTitle().isEmpty());
        EXPECT_NE(w->windowTitle(), QStringLiteral("KZM VN help"));
        EXPECT_TRUE(pageLinks(*view).contains(QStringLiteral("index.html")));
        emit view->anchorClicked(QUrl(QStringLiteral("index.html")));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("KZM VN help"));
    }
}

TEST_F(HelpPages, APageThatCannotBeShownIsReportedWithItsPath) {
    FakeMessageBox box;
    suSetHelpShower([](const HelpPlace&) { return false; });
    const QString page = suHelpFolder() + QStringLiteral("index.html");
    const bool helpThere = QFileInfo::exists(page);
    if (!helpThere) {
        ASSERT_TRUE(QDir().mkpath(suHelpFolder()));
        write(page, "<html><body>help</body></html>");
    }
    setText(kHelpNotShownText, {"not shown: [*]"});
    box.expect("not shown: ", vbOK);
    suShowHelp("");
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_NE(box.messages()[0].text.find(QDir::toNativeSeparators(page).toStdString()), std::string::npos)
        << box.messages()[0].text;
}

}  // namespace
}  // namespace kzmtest
