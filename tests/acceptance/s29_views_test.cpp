// Acceptance checks of the folder properties, the help and what the help
// says of behaviour that stays as it is: choosing a view for a folder that
// holds records says at once that it keeps listing them; the Spelling and
// "Damaged database" windows open their own help pages with F1, and a
// chooser without a page of its own opens the page of the window it came
// from; the help names the start page where the File menu has it, and says
// plainly where the program does on purpose what a new user may not
// expect (fonts of new elements, where query results show, special folders
// made beside the shown one). See docs/acceptance.md.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/spelldlg.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "pagesteps.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "props/optionsform.h"
#include "responder.h"
#include "startup/damaged.h"
#include "steps.h"
#include "ui/helpkey.h"

namespace {

using acc::idle;
using acc::shot;

// Notes a message box's text and presses its OK button.
std::function<void(QWidget&)> noteMessage(std::vector<std::string>& texts) {
    return [&texts](QWidget& w) {
        auto* box = qobject_cast<QMessageBox*>(&w);
        texts.push_back(box ? box->text().toStdString() : std::string("(no message box)"));
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (b->text().remove('&') == QStringLiteral("OK")) {
                acc::click(*b);
                return;
            }
    };
}

// Whether the page text holds every phrase; the missing ones otherwise.
std::string missingPhrases(const std::string& page, const std::vector<const char*>& phrases) {
    std::string missing;
    for (const char* p : phrases)
        if (page.find(p) == std::string::npos) missing += std::string("\n  \"") + p + "\"";
    return missing;
}

}  // namespace

// Folder > Properties... on Clients (three records), Content: choosing
// Calendar says at once that a folder with records keeps listing them, and
// the list goes back to the records; the page does not stay blank.
TEST(Accept, S29FolderContentCalendarSaysWhyAtOnce) {
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_GT(RootNow.recordCount, 0);
    std::vector<std::string> messages;
    bool backToList = false;
    acc::PathResponder path({"OptionsForm"});
    path.expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        idle();
        f.MainTab.SetSelectedKey("rootp3");
        idle();
        f.RootContCombo->SetListIndex(3);
        idle();
        shot("s29-folder-content-calendar");
        backToList = f.RootContCombo->ListIndex() == 0 && f.RootRecPic->isVisible();
        acc::click(f.CancelButt);
    });
    path.expect("kzmMessageBox", noteMessage(messages));
    acc::menuItem({QStringLiteral("Folder"), QStringLiteral("Properties...")})->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    ASSERT_EQ(messages.size(), 1u) << "choosing Calendar said nothing";
    EXPECT_EQ(messages[0], txtGet(2397, 2));
    EXPECT_TRUE(backToList) << "the content list stayed on Calendar over a blank page";
    EXPECT_EQ(ParGetNum(RootNow.props, "root_content_type"), 0) << "Cancel stored the calendar";
}

// F1 in the Spelling window and in "Damaged database" opens their own
// pages (the help has a section on the spelling window); the start page is
// named where the File menu offers it.
TEST(Accept, S29HelpEveryWindowOpensItsOwnPage) {
    SpellDialog spelling;
    DamagedForm damaged(QStringLiteral("/tmp/broken.zqd"), {}, false);
    EXPECT_EQ(uiHelpTopicFor(&spelling), "folders.htm#spelling");
    EXPECT_EQ(uiHelpTopicFor(&damaged), "backup.htm#damaged");
    const std::string folders = acc::helpPageText("folders.htm");
    EXPECT_EQ(missingPhrases(folders, {"Checking spelling", "Replace all", "Skip all",
                                       "One check runs at a time"}),
              "");
    const std::string start = acc::helpPageText("start.htm");
    EXPECT_EQ(start.find("Help > Quick start"), std::string::npos) << "the help names a menu item that does not exist";
    EXPECT_NE(start.find("File > Start page..."), std::string::npos) << start;
    EXPECT_NE(acc::menuItem({QStringLiteral("File"), QStringLiteral("Start page...")}), nullptr)
        << "the File menu has no Start page...";
}

// What stays as it is, said plainly in the help: new elements and sheets
// take the program's default font; where a query's results show and that
// the two menu entries of the results pane are one switch; special folders
// are made beside the shown folder.
TEST(Accept, S29HelpSaysWhatStaysAsItIs) {
    EXPECT_EQ(missingPhrases(acc::helpPageText("forms_designer.htm"),
                             {"takes the Default font of the designer's options (Arial 12 until it is changed there)"}),
              "");
    EXPECT_EQ(missingPhrases(acc::helpPageText("queries.htm"),
                             {"are one and the same switch, under one name in both menus",
                              "the Query results pane at the left stays empty"}),
              "");
    EXPECT_EQ(missingPhrases(acc::helpPageText("folders.htm"),
                             {"It is never made under the selected folder",
                              "Record list: Arial, 12"}),
              "");
}
