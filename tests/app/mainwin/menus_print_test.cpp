// The Help, language and character-set menus through the real window: the
// help items and their addresses (hidden while empty), the language switch
// (nothing for the ticked language), the character-set switch and what it
// shows again.
#include <QAction>
#include <QMenu>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "core/textable.h"
#include "dialogs/options.h"
#include "dialogs/targets.h"
#include "mainwin/mainform.h"
#include "mainwin/menurights.h"
#include "mainwin/menus_print.h"
#include "persist/folders.h"
#include "print49_fixture.h"
#include "ui/urlopen.h"
#include "views/rootopen.h"

namespace kzmtest {
namespace {

class PrintMenusTest : public Print49Test {
protected:
    void TearDown() override {
        uiSetUrlOpener({});
        Print49Test::TearDown();
    }
    // A language file whose texts 20, 55 and 575 read "<word> <id>/<line>".
    void writeLanguage(const char* code, const char* name, const std::string& word) {
        std::string file = std::string("[lang ") + name + "]\r\n";
        for (int id : {20, 55, 57, 575}) {
            for (int line = 0; line <= 7; ++line) {
                std::string head = line == 0 ? std::to_string(id) : std::string();
                head.resize(7, ' ');
                file += head + word + " " + std::to_string(id) + "/" + std::to_string(line) + "\r\n";
            }
        }
        programFolders->writeProgramFile(QStringLiteral("Texts/main_%1.txt").arg(QString::fromLatin1(code)), file);
    }
};

TEST_F(PrintMenusTest, HelpItemsOpenTheirTargetsAndAddressesOnlyWhenConfigured) {
    // The product configures no addresses: items 4 and 5 are hidden, also
    // after the rights have been applied, and do nothing.
    MainForm& m = window();
    EXPECT_FALSE(m.mnuHelp2.Item(4).isVisible());
    EXPECT_FALSE(m.mnuHelp2.Item(5).isVisible());
    mwApplyWorkModeRights();
    EXPECT_FALSE(m.mnuHelp2.Item(4).isVisible());
    std::vector<QUrl> opened;
    uiSetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    m.mnuHelp2.Item(4).trigger();
    m.mnuHelp2.Item(5).trigger();
    EXPECT_TRUE(opened.empty());

    // Configured addresses: shown, and opened through the URL opener.
    mwUnloadMainForm();
    printMenuHooks().homePageAddress = [] { return std::string("https://example.org/kzm"); };
    printMenuHooks().feedbackAddress = [] { return std::string("team@example.org"); };
    std::vector<std::string> calls;
    printMenuHooks().showIntro = [&](int16_t mode, bool modeless) {
        calls.push_back("intro " + std::to_string(mode) + (modeless ? " modeless" : " modal"));
    };
    dialogTargets().showWelcome = [&](const std::string& mode) { calls.push_back("welcome " + mode); };
    MainForm& again = window();
    EXPECT_TRUE(again.mnuHelp2.Item(4).isVisible());
    EXPECT_TRUE(again.mnuHelp2.Item(5).isVisible());
    for (int i : {4, 5, 1, 8, 2}) again.mnuHelp2.Item(i).trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://example.org/kzm")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("mailto:team@example.org")));
    EXPECT_EQ(calls, (std::vector<std::string>{"welcome start", "intro 2 modal"}));
}

TEST_F(PrintMenusTest, LanguageSwitchLoadsTheTextsAndTheTickedLanguageDoesNothing) {
    const auto savedTexts = std::make_unique<TextTableRec>(TextTable);
    const std::string savedCode = LanguageCode;
    writeLanguage("deu", "Deutsch", "de");
    writeLanguage("eng", "English", "en");
    LanguageCode = "eng";
    ASSERT_TRUE(LoadCurrentLang());
    MainForm& m = window();
    mwBuildLanguageMenu(m);
    ASSERT_EQ(m.mnuLang2.menu().actions().size(), 2);
    EXPECT_TRUE(m.mnuLang2.Item(1).isChecked());  // files in name order: deu, eng

    m.mnuLang2.Item(0).trigger();
    EXPECT_EQ(takeMessages(), std::vector<std::string>{kRestartForLanguage});
    EXPECT_EQ(LanguageCode, "deu");
    EXPECT_EQ(txtGet(55, 1), "de 55/1");
    EXPECT_EQ(m.mnuHelp2.Caption(0), "de 55/1");  // captions set again
    EXPECT_TRUE(m.mnuLang2.Item(0).isChecked());
    EXPECT_FALSE(m.mnuLang2.Item(1).isChecked());

    // The ticked language again: nothing at all, and it keeps its tick.
    m.mnuLang2.Item(0).trigger();
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_TRUE(m.mnuLang2.Item(0).isChecked());
    EXPECT_EQ(LanguageCode, "deu");

    LanguageCode = savedCode;
    TextTable = *savedTexts;
}

TEST_F(PrintMenusTest, CharacterSetSwitchStoresTheOptionAndShowsTheFolderAgain) {
    const int16_t savedCharset = ProgramOptions.charset;
    MainForm& m = window();
    frSetRoot(kWork, 0, 0);
    QAction& western = m.mnuCharSet2.Item(0);
    western.setData(QStringLiteral("0"));
    QAction& cyrillic = m.mnuCharSet2.Item(1);
    cyrillic.setData(QStringLiteral("204"));
    std::vector<std::string> calls;
    printMenuHooks().checkCharsetMenu = [&] { calls.push_back("tick " + std::to_string(ProgramOptions.charset)); };
    printMenuHooks().applyWindowSettings = [&](bool skip) { calls.push_back(skip ? "settings skip" : "settings"); };
    views_.rootsSet.clear();
    takeMessages();

    cyrillic.trigger();
    EXPECT_EQ(ProgramOptions.charset, 204);
    EXPECT_EQ(calls, (std::vector<std::string>{"tick 204", "settings"}));
    EXPECT_EQ(RootNow.id, kWork);
    // The last word is text 575/0 (putting the form on the window again
    // may report on the test database's sheets before it).
    const std::vector<std::string> messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), txtGet(575, 0));

    // A number the item cannot hold reads as 0.
    western.setData(QStringLiteral("none"));
    western.trigger();
    EXPECT_EQ(ProgramOptions.charset, 0);
    ProgramOptions.charset = savedCharset;
}

}  // namespace
}  // namespace kzmtest
