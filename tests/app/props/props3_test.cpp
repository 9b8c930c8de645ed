// The file-set page (12), the export template page (10), the reconnect page
// (19), the update-package page (17), the user-function page (13) and the
// report print settings page (3), through their launchers and controls.
#include <QApplication>

#include "core/credstore.h"
#include "core/mailhooks.h"
#include "core/partext.h"
#include "core/textable.h"
#include "core/numtext.h"
#include "core/textroutines.h"
#include "core/txtutil.h"
#include "core/services.h"
#include "dialogs/inputdlg.h"
#include "dialogs/rights.h"
#include "dialogs/scriptlaunch.h"
#include "dialogs/targets.h"
#include "export/mailconnect.h"
#include "forms/formglobals.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/openfront.h"
#include "persist/sharepass.h"
#include "persist/smtpcreds.h"
#include "props_fixture.h"
#include "records/paramtexts.h"
#include "dialogs/options.h"
#include "ui/printer.h"
#include "ui/uitext.h"
#include "ui/timers.h"

namespace kzmtest {
namespace {

// The expectations below are built with the program's own separator, so they would follow a change
// to it. The one check that pins its literal text stands at the end of the first file set test.
const std::string& sep() { return fileSetSeparator(); }

// Joins the four fields of a file set line with three separators and none at the end. The last
// field may be empty: a file with mask "" ends right after the third separator.
std::string entry(const std::string& description, const std::string& kind, const std::string& value,
                  const std::string& mask) {
    return description + sep() + kind + sep() + value + sep() + mask;
}

// The cast is unchecked. It holds because the callers run inside a script that was queued for a
// window named "InputForm".
InputForm& asInput(QWidget& w) { return static_cast<InputForm&>(w); }

// The three-way question of the attachments button, answered with option.
void answerThree(ScriptedModals& modals, int option) {
    // The script must be queued before the button that raises the question is pressed. The option
    // is captured by value, since the script runs after this function has returned. In the tests,
    // 0 gives the current record, 1 a record from the chooser and 2 the records of a query.
    modals.expect("InputForm", [option](QWidget& w) {
        asInput(w).TValOpt[static_cast<size_t>(option)]->setChecked(true);
        asInput(w).OkButt.Press();
    });
}

// Shared ground for the pages tested here: scripted answers for text questions, a beep counter,
// and the resetting of the global hooks that the tests replace.
class Props3Test : public PropsTest {
protected:
    // The hook captures this fixture, so TearDown has to reset it before the object goes away.
    void SetUp() override {
        PropsTest::SetUp();
        frontHooks().beep = [this] { ++beeps; };
    }
    // Hooks set by a test often refer to its locals or to the fixture, so they are reset here,
    // ahead of the base class. The connection settings and the manual timers belong to the
    // reconnect tests, whose fixture has no TearDown of its own and relies on this one.
    void TearDown() override {
        inputs.verifyAllConsumed();
        frontHooksReset();
        netHooksReset();
        mailHooksReset();
        NetConnectionParSS.clear();
        uiSetTimersManual(false);
        PropsTest::TearDown();
    }
    // The file set after the page was opened on files and run.
    std::string editFiles(const std::string& files, std::function<void(OptionsForm&)> action) {
        // The action is queued first, because suEditFileSet opens the page and hands back its text
        // once the page is closed. The action therefore has to end with OK or Cancel.
        modals_->expect("OptionsForm", [action](QWidget& w) { action(static_cast<OptionsForm&>(w)); });
        return suEditFileSet(files);
    }
    // Answers are taken in the order they were queued. TearDown checks that none is left, so a
    // question that was never asked also fails the test.
    FakeInputBox inputs;
    // Counted through the beep hook, for refusals that show no message.
    int beeps = 0;
};

// ---- File set (page 12) ----------------------------------------------------

TEST_F(Props3Test, AFileSetComesBackAsItWasStoredWithItsDescriptionsRebuilt) {
    // The member listed is the whole text expected back after OK. The local variable of the same
    // name in the loop below is the number of rows.
    struct Case {
        const char* what;
        std::string stored;
        std::string listed;
    };
    // With the mask "*" the description of a file is simply its path. With another mask it is
    // preceded by the mask, as in "Mask '*.pdf', ...".
    const std::string file = entry("/docs/a.txt", "file", "/docs/a.txt", "*");
    // The stored descriptions "-" and "old" are deliberately wrong, so a correct one in the result
    // must have been rebuilt from kind, value and mask. A line without separators has no such
    // fields and comes back unchanged. Record 99 cannot be found, which leaves the quoted name
    // empty but keeps the line.
    const std::vector<Case> cases = {
        {"empty", "", ""},
        {"a local file", entry("-", "file", "/docs/a.txt", "*"), file},
        {"the current record", entry("old", "current_rec", "", "*"), entry("Current Record", "current_rec", "", "*")},
        {"a mask", entry("-", "current_rec", "", "*.pdf"),
         entry("Mask '*.pdf', Current Record", "current_rec", "", "*.pdf")},
        {"a record that is gone", entry("-", "rec_by_id", "99", "*"),
         entry("Attachments of ''", "rec_by_id", "99", "*")},
        {"a short line", "just a name", "just a name"},
        {"two lines", entry("-", "file", "/docs/a.txt", "*") + "\r\n" + "short",
         file + "\r\n" + "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A list cannot have -1 rows, so this value would show that the action never ran.
        int listed = -1;
        const std::string back = editFiles(c.stored, [&](OptionsForm& f) {
            listed = f.FilesList.ListCount();
            EXPECT_EQ(f.windowTitle().toStdString(), txtGet(2240, 0));
            EXPECT_EQ(f.MainTab.TabKey(0), "fileset");
            EXPECT_FALSE(f.FilesFrame.isHidden());
            f.OkButt.Press();
        });
        EXPECT_EQ(back, c.listed);
        // The empty set is treated apart, so the check does not depend on what txtSplit makes of
        // an empty text. The case "two lines" expects 2.
        EXPECT_EQ(listed, c.stored.empty() ? 0 : static_cast<int>(txtSplit(c.stored, "\r\n").size()));
    }
    // The stored separator is exactly 90 blanks and ">".
    EXPECT_EQ(sep(), std::string(90, ' ') + ">");
}

// Button 0 asks for a path and button 1 asks the three-way question. Both refuse a line that is
// already in the list.
TEST_F(Props3Test, AddingRefusesAnExactDuplicateAndKeepsCaseDifferences) {
    // Consumed in this order by the four presses below: the first path is added, the second
    // refused as a duplicate, the third added because it differs in case, and the fourth is empty.
    inputs.answer("/docs/a.txt");
    inputs.answer("/docs/a.txt");
    inputs.answer("/docs/A.txt");
    inputs.answer("");  // an empty answer adds nothing
    // Two refusals are expected: the second "/docs/a.txt" and the second "Current Record".
    messages_->expect(txtGet(2246, 0), vbOK);
    messages_->expect(txtGet(2246, 0), vbOK);
    const std::string back = editFiles("", [this](OptionsForm& f) {
        // The question windows open over the page.
        answerThree(*modals_, 0);
        answerThree(*modals_, 0);
        // The third question is cancelled. It must add no line and must not bring up the duplicate
        // message either.
        modals_->expect("InputForm", [](QWidget& w) { asInput(w).CancelButt.Press(); });
        // Four presses use up the four text answers, and the three presses after them use up the
        // three question windows.
        for (int i = 0; i < 4; ++i) f.FilesAddButt[0]->Press();
        for (int i = 0; i < 3; ++i) f.FilesAddButt[1]->Press();
        f.OkButt.Press();
    });
    // Seven presses leave three lines, in the order in which they were added.
    EXPECT_EQ(back, entry("/docs/a.txt", "file", "/docs/a.txt", "*") + "\r\n" +
                        entry("/docs/A.txt", "file", "/docs/A.txt", "*") + "\r\n" +
                        entry("Current Record", "current_rec", "", "*"));
    // All four questions were asked, so a duplicate is found after the answer and does not prevent
    // the question. The size is asserted first because the next line reads an element.
    ASSERT_EQ(inputs.asked().size(), 4u);
    EXPECT_EQ(inputs.asked()[0].prompt, txtGet(2242, 0));
}

TEST_F(Props3Test, ARecordComesFromTheChooserWithTheCurrentRecordPreselectedAndRecordsFromAQuery) {
    // The id the chooser is expected to receive as its default record.
    RecordNow.id = 5;
    // The query picker needs the right to edit queries.
    const uint8_t queryRight = RightsEnabled[0];
    // A global that outlives the test, so the value saved above is put back at the end.
    RightsEnabled[0] = 1;
    std::vector<int32_t> preselected;
    std::string chosen = "42";
    // The hook reads the variable chosen by reference, so the action can change the next answer
    // between two presses. An empty choice is reported as a cancel through the tag "1".
    dialogTargets().rootChooser = [&](const RootChooserRequest& r) {
        preselected.push_back(r.defRecId);
        RootChooserAnswer a;
        a.selectedRecord = chosen;
        a.cancelTag = chosen.empty() ? "1" : "";
        return a;
    };
    // The picker's answer is also read by reference. The value -1 goes together with the cancel
    // tag and must not end up as a query line.
    int32_t query = 7;
    dialogTargets().queryEditor = [&](const QueryEditorRequest&) {
        QueryEditorAnswer a;
        a.queryId = query;
        a.cancelTag = query == -1 ? "1" : "";
        return a;
    };
    const std::string back = editFiles("", [&](OptionsForm& f) {
        answerThree(*modals_, 1);
        f.FilesAddButt[1]->Press();
        chosen = "";  // the chooser cancelled: nothing added
        answerThree(*modals_, 1);
        f.FilesAddButt[1]->Press();
        answerThree(*modals_, 2);
        f.FilesAddButt[1]->Press();
        query = -1;  // the picker cancelled
        answerThree(*modals_, 2);
        f.FilesAddButt[1]->Press();
        f.OkButt.Press();
    });
    // The chooser was opened twice, once confirmed and once cancelled, and both times it got
    // record 5 as its default.
    EXPECT_EQ(preselected, (std::vector<int32_t>{5, 5}));
    const std::vector<std::string> lines = txtSplit(back, "\r\n");
    ASSERT_EQ(lines.size(), 2u) << back;
    // The search starts at the first separator, so kind, value and mask are checked while the
    // description is left open.
    EXPECT_NE(lines[0].find(sep() + "rec_by_id" + sep() + "42" + sep() + "*"), std::string::npos);
    EXPECT_NE(lines[1].find(sep() + "recs_by_query" + sep() + "7" + sep() + "*"), std::string::npos);
    RecordNow = {};
    RightsEnabled[0] = queryRight;
}

// Without a selection the mask button shows a message and the remove button beeps. Neither may
// change the list.
TEST_F(Props3Test, MaskAndRemoveNeedASelectedLine) {
    const std::string given = entry("-", "file", "/docs/a.txt", "*") + "\r\n" + entry("-", "current_rec", "", "*");
    messages_->expect(txtGet(2246, 1), vbOK);
    // Answers for the four mask questions asked once a line is selected. The first press has no
    // selection and asks nothing, so it uses up none of them.
    inputs.answer("*.txt");
    inputs.cancel();
    inputs.answer("*");
    inputs.answer("");
    std::vector<std::string> seen;
    const std::string back = editFiles(given, [&](OptionsForm& f) {
        f.FilesMaskButt.Press();  // nothing selected: a message
        f.FilesDelButt.Press();   // nothing selected: a beep
        EXPECT_EQ(f.FilesList.ListCount(), 2);
        // Selected once for four presses: the line has to stay selected after its text was
        // rewritten, or the next press would show the message again.
        f.FilesList.SetListIndex(0);
        f.FilesMaskButt.Press();
        seen.push_back(f.FilesList.List(0));
        f.FilesMaskButt.Press();  // cancelled: the mask stays
        seen.push_back(f.FilesList.List(0));
        f.FilesMaskButt.Press();  // back to all files
        seen.push_back(f.FilesList.List(0));
        f.FilesMaskButt.Press();  // an empty mask is stored empty
        seen.push_back(f.FilesList.List(0));
        // Removes the second line, so the text that comes back holds just the file with its last
        // mask.
        f.FilesList.SetListIndex(1);
        f.FilesDelButt.Press();
        f.OkButt.Press();
    });
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(seen.size(), 4u);
    // The mask appears twice: in the rebuilt description and in the last field.
    EXPECT_EQ(seen[0], entry("Mask '*.txt', /docs/a.txt", "file", "/docs/a.txt", "*.txt"));
    EXPECT_EQ(seen[1], seen[0]);
    // The mask "*" stands for all files, so the description loses its mask part again.
    EXPECT_EQ(seen[2], entry("/docs/a.txt", "file", "/docs/a.txt", "*"));
    // An empty mask is not turned into "*". It is stored empty and shown as "Mask ''".
    EXPECT_EQ(back, entry("Mask '', /docs/a.txt", "file", "/docs/a.txt", ""));
    EXPECT_EQ(inputs.asked()[0].prompt, txtGet(2246, 2));
    // The question offers the line's current mask as its default, which was "*" at the first
    // question.
    EXPECT_EQ(inputs.asked()[0].defaultText, "*");
}

TEST_F(Props3Test, CancelGivesBackTheGivenFileSet) {
    // The description "whatever" would be rebuilt by OK, as the first test shows. Getting it back
    // unchanged proves that Cancel returns the given text itself and not the list.
    const std::string given = entry("whatever", "current_rec", "", "*");
    inputs.answer("/docs/b.txt");
    const std::string back = editFiles(given, [](OptionsForm& f) {
        // Adds a second line and then removes the given one, so the list differs from the given
        // set in both ways when Cancel is pressed.
        f.FilesAddButt[0]->Press();
        f.FilesList.SetListIndex(0);
        f.FilesDelButt.Press();
        f.CancelButt.Press();
    });
    EXPECT_EQ(back, given);
}

// ---- Export template settings (page 10) -----------------------------------

struct ExportCase {
    // The remaining members are what the page must show for this kind of template.
    int16_t kind;
    std::string tabs;
    // Each flag stands for a group of controls: html for HTMLRepCheck, ReturnCheck and BRText,
    // file for ExtText and NoOpenCheck, word for WordCreateCheck, and mail for toMailPic.
    bool html, file, word, mail;
};

// Joins the keys in tab order with commas, so that one comparison checks number, order and
// identity of the tabs, as in "to_props,to_mail,to_maila".
std::string tabKeys(OptionsForm& f) {
    std::string keys;
    for (int i = 0; i < f.MainTab.TabCount(); ++i) keys += (i ? "," : "") + f.MainTab.TabKey(i);
    return keys;
}

TEST_F(Props3Test, TheKindDecidesTheControlsAndTabsOfTheExportPage) {
    // Kinds 0 and 1 have the HTML and file controls, 2 and 3 the file controls alone, 4 the Word
    // box, 5 and 6 none of these groups, and 7 and 8 the mail controls with two more tabs.
    const std::vector<ExportCase> cases = {
        {0, "to_props", true, true, false, false},  {1, "to_props", true, true, false, false},
        {2, "to_props", false, true, false, false}, {3, "to_props", false, true, false, false},
        {4, "to_props", false, false, true, false}, {5, "to_props", false, false, false, false},
        {6, "to_props", false, false, false, false}, {7, "to_props,to_mail,to_maila", false, false, false, true},
        {8, "to_props,to_mail,to_maila", false, false, false, true},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every kind starts from empty settings, so nothing carries over from the kind before. The
        // "brreturn" value found after OK was therefore written by the page, also for kinds whose
        // box is hidden.
        TextOutTmpNow = {};
        TextOutTmpNow.name = "T";
        TextOutTmpNow.kind = c.kind;
        open(0, 10, [&](OptionsForm& f) {
            EXPECT_EQ(tabKeys(f), c.tabs);
            // isHidden tells whether the control itself was hidden. isVisible would also be false
            // for a control whose tab is not in front, and so could not tell the kinds apart.
            EXPECT_EQ(!f.HTMLRepCheck.isHidden(), c.html);
            EXPECT_EQ(!f.ReturnCheck.isHidden(), c.html);
            EXPECT_EQ(!f.BRText.isHidden(), c.html);
            EXPECT_EQ(!f.ExtText.isHidden(), c.file);
            EXPECT_EQ(!f.NoOpenCheck.isHidden(), c.file);
            EXPECT_EQ(!f.WordCreateCheck.isHidden(), c.word);
            EXPECT_EQ(!f.toMailPic.isHidden(), c.mail);
            EXPECT_EQ(f.toNamText.Text(), "T");
            EXPECT_FALSE(f.ApplyButt.isEnabled());
            EXPECT_FALSE(f.toPropFrame.isHidden());
            f.OkButt.Press();
        });
        // The fill always writes the line-break flag back.
        EXPECT_EQ(ParGet(TextOutTmpNow.settings, "brreturn"), "0");
    }
}

TEST_F(Props3Test, EachControlWritesItsKeyAtOnce) {
    TextOutTmpNow = {};
    // A mail template has the route and SMTP controls. The controls this kind hides, such as the
    // Word box, are driven below as well and still write their keys.
    TextOutTmpNow.kind = 7;
    TextOutTmpNow.settings = "";
    ParSet(TextOutTmpNow.settings, "brtext", "<BR>");
    open(0, 10, [&](OptionsForm& f) {
        // A reference to the live template, so the checks see what a control wrote while the page
        // is still open and before any OK.
        const std::string& s = TextOutTmpNow.settings;
        // No send route stored: the system's mail program, the SMTP group hidden.
        EXPECT_TRUE(f.toMailTypeOpt[0]->isChecked());
        EXPECT_TRUE(f.toMailSepPic[1]->isHidden());
        // Route 2 is SMTP: choosing it stores the number and brings up the group that was hidden
        // for the default route.
        f.toMailTypeOpt[2]->setChecked(true);
        EXPECT_EQ(ParGet(s, "mail_send_via"), "2");
        EXPECT_FALSE(f.toMailSepPic[1]->isHidden());
        // A step without a key changes something kept outside the settings. The name is such a
        // case and is checked after the loop.
        struct Step {
            std::function<void()> act;
            const char* key;
            const char* value;
        };
        // The steps run in order on one page. ReturnCheck is ticked ahead of the change to BRText,
        // since the text box is disabled while it is clear. The blind copy is set early and
        // emptied in the last step, so storing an empty text is covered too.
        const std::vector<Step> steps = {
            {[&] { f.toNamText.SetText("Letters"); }, nullptr, nullptr},
            {[&] { f.ExtText.SetText("ini"); }, "ext", "ini"},
            {[&] { f.ReturnCheck.SetValue(1); }, "brreturn", "1"},
            {[&] { f.BRText.SetText("<p>"); }, "brtext", "<p>"},
            {[&] { f.HTMLRepCheck.SetValue(1); }, "htmlrep", "1"},
            {[&] { f.NoOpenCheck.SetValue(1); }, "noopen", "1"},
            {[&] { f.WordCreateCheck.SetValue(1); }, "wordcreate", "1"},
            {[&] { f.toMailCheck[0]->SetValue(1); }, "mail_recipient_list", "1"},
            {[&] { f.toMailCheck[2]->SetValue(1); }, "mail_save_outlook", "1"},
            {[&] { f.toMailBCCText->SetText("a@b.c"); }, "mail_bcc", "a@b.c"},
            {[&] { f.toSMTP_Text[0]->SetText("mail.test"); }, "smtp_server", "mail.test"},
            {[&] { f.toSMTP_Text[1]->SetText("me"); }, "smtp_login", "me"},
            // The password never goes into the template.
            {[&] { f.toSMTP_Text[2]->SetText("secret"); }, "smtp_password", ""},
            {[&] { f.toSMTP_Text[3]->SetText("me@test"); }, "smtp_from", "me@test"},
            {[&] { f.toSMTPACheck->SetValue(1); }, "smtp_need_login", "1"},
            {[&] { f.toMailBCCText->SetText(""); }, "mail_bcc", ""},
        };
        for (const Step& step : steps) {
            step.act();
            if (step.key) {
                EXPECT_EQ(ParGet(s, step.key), step.value) << step.key;
            }
        }
        // The name is a member of the template itself, which is why its step had no key.
        EXPECT_EQ(TextOutTmpNow.name, "Letters");
        // Clearing the line-break box disables the text but keeps it.
        f.ReturnCheck.SetValue(0);
        EXPECT_FALSE(f.BRText.isEnabled());
        // The text from the earlier step is still stored, so ticking the box again would not lose
        // it.
        EXPECT_EQ(ParGet(s, "brtext"), "<p>");
        // The password box is masked.
        EXPECT_EQ(f.toSMTP_Text[2]->echoMode(), QLineEdit::Password);
        f.CancelButt.Press();
    });
}

// The SMTP password typed on the page is kept for this user at OK, never in
// the template; the page then says it is stored, and Cancel keeps nothing.
TEST_F(Props3Test, TheSmtpPasswordIsKeptForTheUserAtOkAndNeverInTheTemplate) {
    // Has to exist before the page touches the credential store, and stays in place until the test
    // ends.
    FakeFolders folders;
    // Keeps the test away from the system's own credential store. The switch is global and is
    // turned back at the end.
    credUseFileOnly(true);
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 7;
    ParSet(TextOutTmpNow.settings, "mail_send_via", "2");
    ParSet(TextOutTmpNow.settings, "smtp_server", "mail.example.com");
    ParSet(TextOutTmpNow.settings, "smtp_login", "office");
    // The box never shows a kept password, so these two placeholder texts are how the page tells
    // whether there is one.
    const std::string notStored = txtGet(1769, 7), stored = txtGet(1769, 3);

    // Cancel: nothing kept.
    open(0, 10, [&](OptionsForm& f) {
        EXPECT_EQ(f.toSMTP_Text[2]->placeholderText().toStdString(), notStored);
        f.toSMTP_Text[2]->SetText("typed then cancelled");
        f.CancelButt.Press();
    });
    // After Cancel there is neither a stored password nor a reference to one in the template.
    EXPECT_FALSE(credRead(neSmtpCredKey(TextOutTmpNow.settings)).has_value());
    EXPECT_EQ(ParGet(TextOutTmpNow.settings, kSmtpPassRefKey), "");

    // OK: kept under the template's new reference.
    open(0, 10, [&](OptionsForm& f) {
        f.toSMTP_Text[2]->SetText("pa55 word");
        f.OkButt.Press();
    });
    // A reference, so the checks after the next opening see the settings as that opening left
    // them.
    const std::string& s = TextOutTmpNow.settings;
    // The template holds a reference of 16 characters, from which together with the other settings
    // the key for the kept password is found.
    EXPECT_EQ(ParGet(s, kSmtpPassRefKey).size(), 16u);
    // Searches the whole settings text, so the password would be found under whatever key it had
    // been written.
    EXPECT_EQ(s.find("pa55 word"), std::string::npos);
    // credRead gives an optional, so this comparison fails both for a missing and for a different
    // password.
    EXPECT_EQ(credRead(neSmtpCredKey(s)), "pa55 word");

    // Opened again: an empty box that says the password is stored; a new
    // login takes the kept password along.
    open(0, 10, [&](OptionsForm& f) {
        EXPECT_EQ(f.toSMTP_Text[2]->Text(), "");
        EXPECT_EQ(f.toSMTP_Text[2]->placeholderText().toStdString(), stored);
        // The login is changed while the password box stays empty. An empty box at OK must mean
        // "keep what is stored" and not "store an empty password".
        f.toSMTP_Text[1]->SetText("office2");
        f.OkButt.Press();
    });
    EXPECT_EQ(ParGet(s, "smtp_login"), "office2");
    // The key is worked out again from the changed settings, and the old password must be found
    // under it.
    EXPECT_EQ(credRead(neSmtpCredKey(s)), "pa55 word");
    credUseFileOnly(false);
}

// Opening the page and confirming it is enough for the conversion: no attachment control is
// touched here.
TEST_F(Props3Test, OlderAttachmentKeysBecomeAFileSetAndALineWithTheSeparatorIsDropped) {
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 7;
    // Two plain paths and one line containing ">". With the flag below this makes three rows: the
    // two files and the current record, while "old>line" is dropped.
    ParSet(TextOutTmpNow.settings, "mail_add_files", "/docs/a.txt\r\n/docs/b.txt\r\nold>line");
    ParSet(TextOutTmpNow.settings, "mail_add_rec_att", "1");
    // The dropped line does not vanish silently: one message is expected for it while the page is
    // used.
    messages_->expect("old", vbOK);
    std::string summary;
    open(0, 10, [&](OptionsForm& f) {
        // Read while the page is open. The summary label already reflects the converted set before
        // OK.
        summary = f.toLab[2]->Caption();
        f.OkButt.Press();
    });
    const std::vector<std::string> lines = txtSplit(ParGet(TextOutTmpNow.settings, "fileset"), "\r\n");
    ASSERT_EQ(lines.size(), 3u);
    // Kind and value are checked with their separators, and the description is left out of the
    // comparison.
    EXPECT_NE(lines[0].find(sep() + "file" + sep() + "/docs/a.txt"), std::string::npos);
    EXPECT_NE(lines[1].find(sep() + "file" + sep() + "/docs/b.txt"), std::string::npos);
    EXPECT_NE(lines[2].find(sep() + "current_rec" + sep()), std::string::npos);
    EXPECT_NE(summary.find("Current Record"), std::string::npos);
}

TEST_F(Props3Test, TheAttachmentsButtonOpensTheFileSetOverThePage) {
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 8;
    open(0, 10, [&](OptionsForm& f) {
        // Queued from inside the first page's script, since the second page opens on top of it
        // when the button is pressed.
        modals_->expect("OptionsForm", [&](QWidget& w) {
            auto& files = static_cast<OptionsForm&>(w);
            // The first page is still open in instance 0. Running the file set in the same
            // instance would overwrite the controls the user returns to.
            EXPECT_EQ(&files, &form(1));  // the second instance
            answerThree(*modals_, 0);
            files.FilesAddButt[1]->Press();
            files.OkButt.Press();
        });
        // Returns after the inner page has closed, so the label can be checked on the next line.
        f.toMailAttButt.Press();
        EXPECT_EQ(f.toLab[2]->Caption(), "Current Record");
        f.OkButt.Press();
    });
    // The set confirmed in the inner page has reached the template, in the same form that
    // suEditFileSet gives back.
    EXPECT_EQ(ParGet(TextOutTmpNow.settings, "fileset"), entry("Current Record", "current_rec", "", "*"));
}

TEST_F(Props3Test, ADistributionListIsChosenOrTheTypedBlindCopiesComeBack) {
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 7;
    // Empty means that the picker was cancelled. The hook reads it by reference, so the action can
    // change the answer between two clicks.
    std::string answer;
    std::vector<std::string> titles;
    mailHooks().pickDistributionList = [&](const std::string& title) {
        titles.push_back(title);
        return answer;
    };
    open(0, 10, [&](OptionsForm& f) {
        const std::string& s = TextOutTmpNow.settings;
        EXPECT_EQ(f.BCCOption[2]->text().toStdString(), txtGet(1763, 5) + "...");
        // Checking the option opens the picker at once. With no list chosen the selection has to
        // fall back to option 0, or the template would point to a list without a name.
        f.BCCOption[2]->setChecked(true);  // the picker is cancelled
        EXPECT_TRUE(f.BCCOption[0]->isChecked());
        EXPECT_EQ(ParGet(s, "mail_bcc_list"), "0");
        EXPECT_TRUE(f.toMailBCCText->isEnabled());
        // The second click gets a name, so the option stays, the name is stored and the box for
        // typed copies is disabled.
        answer = "Team";
        f.BCCOption[2]->setChecked(true);
        EXPECT_EQ(ParGet(s, "mail_bcc_list"), "2");
        EXPECT_EQ(ParGet(s, "mail_bcc_distr_list"), "Team");
        EXPECT_FALSE(f.toMailBCCText->isEnabled());
        f.OkButt.Press();
    });
    // One call for the cancelled and one for the successful choice, both with the same title.
    EXPECT_EQ(titles, (std::vector<std::string>{txtGet(6960, 0), txtGet(6960, 0)}));
    // Opened again, the option keeps its list's name without asking.
    open(0, 10, [&](OptionsForm& f) {
        EXPECT_TRUE(f.BCCOption[2]->isChecked());
        EXPECT_EQ(f.BCCOption[2]->text().toStdString(), txtGet(1763, 5) + ": Team");
        f.CancelButt.Press();
    });
    // Still two: filling the page checks the option as well, and that must not open the picker
    // again.
    EXPECT_EQ(titles.size(), 2u);
}

TEST_F(Props3Test, AFailedConnectionTestSaysSoAndEnablesTheDialogAgain) {
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 7;
    ParSet(TextOutTmpNow.settings, "mail_send_via", "2");
    // No connection is made to this address, because the hook below answers in place of the
    // network.
    ParSet(TextOutTmpNow.settings, "smtp_server", "127.0.0.1:1");
    mailHooks().smtpConnect = [](const std::string&, const std::string&, const std::string&, bool) { return false; };
    std::string before;
    // Has to be in place before the button is pressed, as it records the progress calls made
    // during the test.
    FakeProgress progress;
    messages_->expect(txtGet(1767, 1), vbOK);
    open(0, 10, [&](OptionsForm& f) {
        // Taken after the page was filled and not before, because filling it writes to the
        // settings too, "brreturn" for one. A copy taken earlier would differ for that reason
        // alone.
        before = TextOutTmpNow.settings;
        f.toSMTPTest->Press();
        // The page is disabled while the connection is tried. A failure must lift that as well, or
        // the user could not leave the page.
        EXPECT_TRUE(f.isEnabled());
        EXPECT_TRUE(f.PleaseWaitFrame.isHidden());
        f.OkButt.Press();
    });
    // At least a first and a last call are needed for the two checks on front and back to look at
    // different calls.
    ASSERT_GE(progress.calls().size(), 2u);
    EXPECT_EQ(progress.calls().front().percent, 50);
    EXPECT_EQ(progress.calls().front().text, txtGet(1767, 2));
    EXPECT_EQ(progress.calls().back().percent, 200);
    // Neither the connection test nor OK without a change alters what the page had after its fill.
    EXPECT_EQ(TextOutTmpNow.settings, before);
}

TEST_F(Props3Test, ASuccessfulConnectionTestSaysSoAndClosesTheConnection) {
    MailHooks& h = mailHooks();
    // All steps of a connection answer true, so the outcome does not depend on which of them the
    // stored route uses.
    h.signOn = [] { return true; };
    h.connectStore = [] { return true; };
    h.smtpConnect = [](const std::string&, const std::string&, const std::string&, bool) { return true; };
    int ended = 0;
    h.end = [&](const std::string&) { ++ended; };
    TextOutTmpNow = {};
    TextOutTmpNow.kind = 7;
    messages_->expect(txtGet(1767, 0), vbOK);
    open(0, 10, [&](OptionsForm& f) {
        f.toSMTPTest->Press();
        EXPECT_TRUE(f.isEnabled());
        f.OkButt.Press();
    });
    // Exactly one close: none would leave the connection open, and a second would close what is
    // already closed.
    EXPECT_EQ(ended, 1);
}

// ---- Reconnect (page 19) ---------------------------------------------------

class ReconnectTest : public Props3Test {
protected:
    void SetUp() override {
        Props3Test::SetUp();
        // From here on time passes only through uiTimersAdvance, so the countdown can be followed
        // tick by tick without waiting.
        uiSetTimersManual(true);
        NetConnectionParSS.clear();
        // These four values come back in the recorded attempt as "server.test:4711:anna:pw:quiet".
        ParSet(NetConnectionParSS, "port", "4711");
        ParSet(NetConnectionParSS, "address", "server.test");
        ParSet(NetConnectionParSS, "login", "anna");
        ParSet(NetConnectionParSS, "pass", "pw");
        // The hook returns nothing. The page learns the outcome from the net mode, so a success is
        // played by switching the mode to client.
        frontHooks().netConnect = [this](const std::string& host, int32_t port, const std::string& login,
                                          const std::string& password, bool quiet) {
            attempts.push_back(host + ":" + std::to_string(port) + ":" + login + ":" + password +
                               (quiet ? ":quiet" : ""));
            if (succeed) mode = kNetClient;
        };
        netHooks().netMode = [this] { return mode; };
    }
    // The label that holds either the countdown or the outcome of the last attempt.
    std::string line(OptionsForm& f) { return f.ReconnectLab[3]->Caption(); }
    std::vector<std::string> attempts;
    // Read at the time of an attempt, so a test can let the first one fail and the next one
    // succeed.
    bool succeed = false;
    int mode = kNetLocal;
};

// The count is 19 when the page opens. Eighteen ticks bring it to 1, the nineteenth connects, and
// after a failure it goes on from 15.
TEST_F(ReconnectTest, TheCountGoesDownAndRetriesFifteenSecondsAfterAFailure) {
    // One sentence, with "1 second" at the last.
    const auto count = [](int n) { return n == 1 ? txtGet(4210, 2) : glMsgArg(txtGet(4210, 1), std::to_string(n)); };
    // Fixed English sentences, so that the helper cannot be wrong in the same way as the page.
    EXPECT_EQ(count(19), "The program will connect again in 19 seconds.");
    EXPECT_EQ(count(1), "The program will connect again in 1 second.");
    std::vector<std::string> shown;
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(4200, 0));
        EXPECT_EQ(f.ReconnectLab[0]->Caption(), glMsgArg(txtGet(4210, 0), "server.test"));
        EXPECT_FALSE(f.ReconnectFrame.isHidden());
        EXPECT_EQ(f.ReconnectLab[3]->font().pointSizeF(), 14.25);
        EXPECT_EQ(line(f), count(19));
        // Ticks of one second: the first shows 18 and the eighteenth shows 1, with no attempt on
        // the way.
        for (int i = 0; i < 18; ++i) {
            uiTimersAdvance(1000);
            shown.push_back(line(f));
        }
        EXPECT_TRUE(attempts.empty());
        uiTimersAdvance(1000);  // the tick after 1 connects
        EXPECT_EQ(attempts.size(), 1u);
        EXPECT_EQ(line(f), txtGet(4230, 1));
        // The timer's tag holds the seconds left as text. It is already 15 while the label still
        // shows the failure, so the first number seen after it is 14, one tick later.
        EXPECT_EQ(f.ReconnectTimer.Tag, "15");
        uiTimersAdvance(1000);
        EXPECT_EQ(line(f), count(14));
        // Reconnect now: the attempt at once; success hides the dialog.
        succeed = true;
        // The handler connects before it returns, so the hidden page can be checked right away.
        f.ReconnectButt[1]->Press();
        EXPECT_FALSE(f.isVisible());
    });
    suShowReconnectDialog();
    ASSERT_EQ(shown.size(), 18u);
    EXPECT_EQ(shown.front(), count(18));
    EXPECT_EQ(shown.back(), count(1));
    // The index is one less than the number of ticks: element 16 was taken after the 17th tick,
    // and 19 - 17 = 2.
    EXPECT_EQ(shown[16], count(2));
    // One attempt by the countdown and one by the button.
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[1], "server.test:4711:anna:pw:quiet");
    // Hidden after success: no further ticks connect.
    uiTimersAdvance(30000);
    EXPECT_EQ(attempts.size(), 2u);
}

// A server refused for a changed certificate the user did not trust: the
// count stops after that attempt (another would only be refused and asked
// about again); "Reconnect now" still tries.
TEST_F(ReconnectTest, ARefusedCertificateStopsTheCount) {
    // Captured by reference, so the action can change the answer between the first attempt and the
    // second.
    bool refused = true;
    frontHooks().netCertificateRefused = [&refused] { return refused; };
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Nineteen ticks: 18 to get from 19 to 1 and one more to connect.
        uiTimersAdvance(19000);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(line(f), txtGet(7274, 5));
        // An empty tag means that no count is running, where an ordinary failure would have left
        // "15" here.
        EXPECT_EQ(f.ReconnectTimer.Tag, "");
        // No count runs: the line that introduces it is gone.
        EXPECT_TRUE(f.ReconnectLab[2]->isHidden());
        // Four times the usual wait after a failure, and still no second attempt may follow.
        uiTimersAdvance(60000);
        EXPECT_EQ(attempts.size(), 1u);
        EXPECT_TRUE(f.isVisible());
        // Trusted this time, but the server is not there: the count runs.
        refused = false;
        f.ReconnectButt[1]->Press();
        EXPECT_EQ(attempts.size(), 2u);
        EXPECT_EQ(f.ReconnectTimer.Tag, "15");
        EXPECT_EQ(line(f), txtGet(4230, 1));
        // Gives up, which closes the page and lets the launcher below return.
        f.ReconnectButt[0]->Press();
    });
    suShowReconnectDialog();
    // The hook refers to a local variable of this test and is therefore cleared before that
    // variable goes away.
    frontHooks().netCertificateRefused = nullptr;
    EXPECT_EQ(attempts.size(), 2u);
}

// A server that came back with another share password refuses each
// attempt: the count stops after the first and the page asks for the
// share password; "Reconnect now" keeps the typed one for the server and
// connects with it.
TEST_F(ReconnectTest, ARefusedSharePasswordStopsTheCountAndIsAskedFor) {
    // Set before the page opens, so the first attempt already ends with this reason for its
    // failure.
    neNoteSharePasswordRefused(true);
    std::vector<std::string> kept;
    // Stands in for storing the password. It clears the refusal and lets the next attempt succeed,
    // so the page can only close if it keeps the password first and connects afterwards.
    sharePassHooks().keep = [&](const std::string& host, int32_t port, const std::string& password) {
        kept.push_back(host + ":" + std::to_string(port) + ":" + password);
        neNoteSharePasswordRefused(false);
        succeed = true;
        return true;
    };
    modals_->expect("OptionsForm", [&](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        // Looked up by object name. findChild gives null when there is no such control, hence the
        // assertions before the first use.
        auto* box = f.ReconnectFrame.findChild<TextBox*>("ReconnectPassText");
        auto* note = f.ReconnectFrame.findChild<Label*>("ReconnectPassLab");
        ASSERT_NE(box, nullptr);
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(box->isHidden());
        uiTimersAdvance(19000);
        ASSERT_EQ(attempts.size(), 1u);
        EXPECT_EQ(f.ReconnectTimer.Tag, "");
        EXPECT_FALSE(box->isHidden());
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->Caption(), txtGet(1858, 4));
        EXPECT_TRUE(f.ReconnectLab[3]->isHidden());
        // Nor does the line "The program will connect again in" stand
        // above the box without a number.
        EXPECT_TRUE(f.ReconnectLab[2]->isHidden());
        // No attempt follows on its own.
        uiTimersAdvance(60000);
        // As with a refused certificate, the attempt made by the countdown stays the only one
        // until the user acts.
        EXPECT_EQ(attempts.size(), 1u);
        box->SetText("NEWSHAREPASS");
        f.ReconnectButt[1]->Press();
        EXPECT_FALSE(f.isVisible());
    });
    suShowReconnectDialog();
    // The hook refers to locals of this test, and the fixture's TearDown does not reset this group
    // of hooks.
    sharePassHooksReset();
    // One entry, made with the host and port of the connection: the typed password is kept once
    // and for that server.
    EXPECT_EQ(kept, (std::vector<std::string>{"server.test:4711:NEWSHAREPASS"}));
    EXPECT_EQ(attempts.size(), 2u);
}

TEST_F(ReconnectTest, GivingUpOrTheCloseBoxStopsTheCountAndTheNextOpeningStartsAt20) {
    // Pass 0 leaves with the button and pass 1 with the close box. Both have to end in the same
    // state.
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how);
        modals_->expect("OptionsForm", [&](QWidget& w) {
            auto& f = static_cast<OptionsForm&>(w);
            uiTimersAdvance(5000);
            // Five ticks after 19 give 14. The second pass expects 14 as well, which fails if the
            // count went on from where the first pass left it.
            EXPECT_EQ(line(f), glMsgArg(txtGet(4210, 1), "14"));
            if (how == 0) f.ReconnectButt[0]->Press();
            else f.close();
            EXPECT_EQ(f.ReconnectTimer.Tag, "");
            EXPECT_FALSE(f.isVisible());
        });
        suShowReconnectDialog();
        // Long enough for a count still running behind the closed page to connect.
        uiTimersAdvance(60000);
        EXPECT_TRUE(attempts.empty());
    }
}

// ---- Update package (page 17) ----------------------------------------------

TEST_F(Props3Test, TheUpdatePackagePageEnablesAVersionBoxOnlyWhileItsBoxIsTicked) {
    // The results are read from this form's data after the page has closed, so the reference is
    // taken before it opens.
    OptionsForm& f0 = form(0);
    modals_->expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(2850, 0));
        EXPECT_EQ(f.OkButt.Caption(), txtGet(2862, 3));
        EXPECT_EQ(tabKeys(f), "update0,update1");
        EXPECT_EQ(f.UpdText[0]->Text(), txtGet(2855, 0));
        EXPECT_FALSE(f.ApplyButt.isEnabled());
        EXPECT_TRUE(f.HelpButt.isHidden());
        // The indexes are shifted by one: UpdText[0] is the title, and UpdCheck[i] governs
        // UpdText[i + 1].
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(f.UpdCheck[i]->Value(), 0);
            EXPECT_FALSE(f.UpdText[i + 1]->isEnabled());
            EXPECT_EQ(f.UpdText[i + 1]->Text(), "");
        }
        f.UpdCheck[0]->SetValue(1);
        EXPECT_TRUE(f.UpdText[1]->isEnabled());
        EXPECT_FALSE(f.UpdText[2]->isEnabled());
        // Typed and then unticked again, to show below that the text is still handed over although
        // its box is off.
        f.UpdText[1]->SetText("3");
        f.UpdCheck[0]->SetValue(0);  // unticked: disabled, text kept
        EXPECT_FALSE(f.UpdText[1]->isEnabled());
        f.UpdCheck[1]->SetValue(1);
        f.UpdText[2]->SetText("4");
        f.UpdText[0]->SetText("Spring update");
        f.OkButt.Press();
    });
    suShowOptionsDialog(f0, 17);
    // A cancelled page leaves "1" here, so another value means that OK was pressed.
    EXPECT_NE(f0.data.cancelTag, "1");
    EXPECT_EQ(f0.data.updTitle, "Spring update");
    // Check and text are handed over separately: the check is 0 while the text is still "3". A
    // reader of the data has to look at the check first.
    EXPECT_EQ(f0.data.updFromVerCheck, 0);
    EXPECT_EQ(f0.data.updFromVer, "3");
    EXPECT_EQ(f0.data.updToVerCheck, 1);
    EXPECT_EQ(f0.data.updToVer, "4");
    // Opened again: the defaults, whatever the last opening left.
    open(0, 17, [](OptionsForm& f) {
        // The same form is used again, so the title "Spring update" and the "3" typed before must
        // have been replaced by the fill.
        EXPECT_EQ(f.UpdText[0]->Text(), txtGet(2855, 0));
        EXPECT_EQ(f.UpdText[1]->Text(), "");
        EXPECT_EQ(f.OkButt.Caption(), txtGet(2862, 3));
        f.CancelButt.Press();
    });
    EXPECT_EQ(f0.data.cancelTag, "1");
    // Another page has its own OK caption again.
    open(0, 1, [](OptionsForm& f) {
        EXPECT_EQ(f.OkButt.Caption(), txtGet(3, 0));
        f.CancelButt.Press();
    });
}

// ---- User function (page 13) -----------------------------------------------

TEST_F(Props3Test, TheUserFunctionPageShowsTheRowsAndStoresNamedRowsMovedUp) {
    // Two parameters count, as "parn" says. The third name lies beyond that number and must not
    // appear on the page.
    UserFunctionRec fn;
    fn.id = 5;
    fn.name = "Tax";
    ParSet(fn.props, "retval", "1");
    ParSet(fn.props, "retdesc", "the tax");
    ParSet(fn.props, "parn", "2");
    ParSet(fn.props, "parname0", "base");
    ParSet(fn.props, "pardesc0", "the base");
    ParSet(fn.props, "parname1", "rate");
    ParSet(fn.props, "pardesc1", "in percent");
    ParSet(fn.props, "parname2", "stale");
    UserFunctionList.items = {fn};
    // The list keeps its count beside the items, so both have to be set.
    UserFunctionList.count = 1;
    modals_->expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        EXPECT_EQ(f.windowTitle().toStdString(), txtGet(2210, 0));
        EXPECT_EQ(tabKeys(f), "ufprops");
        EXPECT_FALSE(f.ApplyButt.isEnabled());
        EXPECT_FALSE(f.UFFrame.isHidden());
        EXPECT_EQ(f.ufNameText.Text(), "Tax");
        EXPECT_EQ(f.ufRetCheck.Value(), 1);
        EXPECT_EQ(f.ufParText[1]->Text(), "rate");
        EXPECT_EQ(f.ufParText[2]->Text(), "");  // beyond parn: empty
        f.ufNameText.SetText("Levy");
        // Blanks around the text are removed, and the name is also put in lower case: "  Amount "
        // is stored as "amount".
        f.ufParText[0]->SetText("  Amount ");
        f.ufParDescText[0]->SetText(" how much ");
        f.ufParText[1]->SetText("   ");  // only blanks: skipped with its description
        // The third row moves up into the place of the skipped second one and is stored as
        // "parname1" and "pardesc1", which leaves "parn" at 2.
        f.ufParText[2]->SetText("Rate");
        f.ufParDescText[2]->SetText("per year");
        f.ufRetCheck.SetValue(0);
        f.OkButt.Press();
    });
    // The argument is the position in the list, not the id, which is 5 here.
    suEditUserFunctionProps(0);
    // A reference into the list, so it would also follow later changes. The comparison after
    // Cancel therefore needs the copy made further down.
    const UserFunctionRec& after = UserFunctionList.items[0];
    EXPECT_EQ(after.name, "Levy");
    EXPECT_EQ(ParGet(after.props, "parn"), "2");
    EXPECT_EQ(ParGet(after.props, "parname0"), "amount");
    EXPECT_EQ(ParGet(after.props, "pardesc0"), "how much");
    EXPECT_EQ(ParGet(after.props, "parname1"), "rate");
    EXPECT_EQ(ParGet(after.props, "pardesc1"), "per year");
    EXPECT_EQ(ParGet(after.props, "retval"), "0");
    // Switching the return value off leaves its description stored.
    EXPECT_EQ(ParGet(after.props, "retdesc"), "the tax");
    // Cancel writes nothing.
    const UserFunctionRec kept = after;
    modals_->expect("OptionsForm", [](QWidget& w) {
        auto& f = static_cast<OptionsForm&>(w);
        f.ufNameText.SetText("Other");
        f.CancelButt.Press();
    });
    suEditUserFunctionProps(0);
    EXPECT_EQ(UserFunctionList.items[0], kept);
}

// ---- Report print settings (page 3) ------------------------------------------

class ReportPageTest : public Props3Test {
protected:
    void SetUp() override {
        Props3Test::SetUp();
        // Tests start in unit 0 unless they choose another.
        ProgramOptions.dim = 0;
        style = "";
        // All four margins begin at 1000 in the stored measure, so a margin changed by mistake is
        // easy to tell from the one under test.
        for (int i = 0; i < 4; ++i) ParSet(style, "margin" + std::to_string(i), "1000");
        ParSet(style, "formid", "10");
    }
    // The printer list and the length unit are global and would carry over into later tests.
    void TearDown() override {
        prnSetPrinterListSource({});
        glSetLengthUnit(0);
        Props3Test::TearDown();
    }
    // Opens page 3 on the style, runs action, and answers whether confirmed.
    bool edit(std::function<void(OptionsForm&)> action, int16_t tab = 1) {
        // The style goes in through the form's data and is taken back only after OK, so a
        // cancelled page leaves the fixture's copy as it was.
        OptionsForm& f = form(0);
        f.data.rsName = "Labels";
        f.data.prnTmpSS = style;
        f.data.rsFormId = 10;
        // The tabs count from 1 here: 1 is the general tab, 2 the layout and 3 the printer tab.
        f.data.MainTabSelectedInd = tab;
        modals_->expect("OptionsForm", [action](QWidget& w) { action(static_cast<OptionsForm&>(w)); });
        suShowOptionsDialog(f, 3);
        if (f.data.cancelTag == "1") return false;
        style = f.data.prnTmpSS;
        return true;
    }
    std::string style;
};

TEST_F(ReportPageTest, MarginsShowInTheUnitAndOnlyAChangedMarginIsConverted) {
    // In the order of use: shown is the box when the page opens, shownAfter the box after typing,
    // and stored the margin in the style after OK.
    struct Case {
        int16_t dim;
        const char* typed;  // "" leaves the box alone
        const char* shown;
        const char* shownAfter;
        const char* stored;
    };
    // Unit 0 is 567 stored units and unit 1 is 1440. So 1000 shows as 1000 / 567 = 1.763 or 1000 /
    // 1440 = 0.694, cut after three digits, and a typed 1.5 is stored as 1.5 * 567 = 850.5. Input
    // is held between 0 and 100: 150 becomes 100 and 56700, and -5 becomes 0. An untouched box
    // must keep 1000, since 1.763 * 567 would give 999.621.
    const Case cases[] = {
        {0, "", "1.763", "1.763", "1000"},      {0, "1.5", "1.763", "1.5", "850.5"},
        {1, "", "0.694", "0.694", "1000"},      {0, "150", "1.763", "100", "56700"},
        {0, "-5", "1.763", "0", "0"},           {1, "1", "0.694", "1", "1440"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in unit " + std::to_string(c.dim));
        ProgramOptions.dim = c.dim;
        glSetLengthUnit(c.dim);
        // The style carries over from case to case, so the margin under test is set back first.
        ParSet(style, "margin2", "1000");
        std::string shown, after, label;
        ASSERT_TRUE(edit([&](OptionsForm& f) {
            shown = f.marText[2]->Text();
            label = f.marLab[2]->Caption();
            if (*c.typed) f.marText[2]->SetText(c.typed);
            // Read before OK, which shows that the limits take effect in the box while typing and
            // not just when the page is confirmed.
            after = f.marText[2]->Text();
            f.OkButt.Press();
        }, 3));
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(after, c.shownAfter);
        EXPECT_EQ(label, txtGet(1562, 3) + " (" + glUnitName() + ")");
        EXPECT_EQ(ParGet(style, "margin2"), c.stored);
        // The other margins were shown in the same shortened way but not changed, so they must not
        // have been converted back.
        EXPECT_EQ(ParGet(style, "margin0"), "1000");
    }
}

TEST_F(ReportPageTest, TheTabsAndTheLayoutControlsFollowTheirRules) {
    // Two columns and the second order, so that both controls have something other than their
    // defaults to show.
    ParSet(style, "col_n", "2");
    ParSet(style, "col_order", "1");
    // Compared after Cancel, although the action changes several keys in the page's own copy.
    const std::string before = style;
    EXPECT_FALSE(edit([&](OptionsForm& f) {
        EXPECT_EQ(tabKeys(f), "rs_gen,rs_lay,rs_prn");
        EXPECT_FALSE(f.ApplyButt.isEnabled());
        EXPECT_EQ(f.RSText.Text(), "Labels");
        EXPECT_FALSE(f.RSFrame3.isHidden());  // the layout tab, as asked
        EXPECT_EQ(f.RSColCombo.ListIndex(), 2);
        EXPECT_TRUE(f.ColOpt[1]->isChecked());
        // Sorting and grouping are off in this style, and so are the controls that depend on them.
        EXPECT_FALSE(f.RSSortButt.isEnabled());
        EXPECT_FALSE(f.prnGroupCombo.isEnabled());
        // One record per page disables the columns and keeps them.
        f.OneRecPageCheck.SetValue(1);
        EXPECT_FALSE(f.RSColCombo.isEnabled());
        // The page's working copy is read here. It changes with the controls, while the fixture's
        // style waits for OK.
        EXPECT_EQ(ParGet(f.prnTmpSS, "col_n"), "2");
        // Unticking it goes back to one column.
        f.OneRecPageCheck.SetValue(0);
        EXPECT_TRUE(f.RSColCombo.isEnabled());
        EXPECT_EQ(ParGet(f.prnTmpSS, "col_n"), "0");
        f.ColOpt[0]->click();
        EXPECT_EQ(ParGet(f.prnTmpSS, "col_order"), "0");
        f.TitleCheck.SetValue(1);
        EXPECT_EQ(ParGet(f.prnTmpSS, "title_as_front"), "1");
        f.CancelButt.Press();
    }, 2));
    EXPECT_EQ(style, before);
    // A stored column number the list lacks selects nothing and is kept.
    ParSet(style, "col_n", "7");
    ASSERT_TRUE(edit([&](OptionsForm& f) {
        // The combo box shows no selection for 7. Confirming must not write that back as a column
        // number.
        EXPECT_EQ(f.RSColCombo.ListIndex(), -1);
        f.OkButt.Press();
    }));
    EXPECT_EQ(ParGet(style, "col_n"), "7");
}

TEST_F(ReportPageTest, GroupingTicksSortingAndHeadsTheSortKeys) {
    std::vector<std::string> asked;
    // The true in the answer marks the dialog as cancelled. The request is recorded, so the test
    // can tell that the dialog did open.
    dialogTargets().sortKeys = [&](const SortKeysRequest& r) {
        asked.push_back(r.sortText);
        return EditorAnswer{r.sortText, true};
    };
    ASSERT_TRUE(edit([&](OptionsForm& f) {
        // Name and City hold data; the label does not.
        ASSERT_EQ(f.prnGroupCombo.ListCount(), 2);
        // Empty because the key was never set. Grouping switched off by the user stores "0"
        // instead, as the end of this test shows.
        EXPECT_EQ(ParGet(f.prnTmpSS, "group_by"), "");
        f.RSGroupCheck.SetValue(1);
        EXPECT_TRUE(f.prnGroupCombo.isEnabled());
        // Choosing the field has effects beyond its own box: it ticks sorting, enables the sort
        // button and puts "City" at the head of the sort keys.
        f.prnGroupCombo.SetListIndex(1);
        EXPECT_EQ(f.RSSortCheck.Value(), 1);
        EXPECT_TRUE(f.RSSortButt.isEnabled());
        EXPECT_EQ(f.RSSortButt.Caption(), "City");
        // A cancelled sort dialog keeps the keys.
        const std::string sort = ParGet(f.prnTmpSS, "sort");
        f.RSSortButt.Press();
        EXPECT_EQ(ParGet(f.prnTmpSS, "sort"), sort);
        f.RSGroupBreakCheck.SetValue(1);
        f.OkButt.Press();
    }));
    // The second entry of the list is stored as "2". On the next opening that value selects index
    // 1 again.
    EXPECT_EQ(ParGet(style, "group_by"), "2");
    EXPECT_EQ(ParGet(style, "sort_on"), "1");
    EXPECT_EQ(ParGet(style, "each_group_on_new_page"), "1");
    // The dialog came up once, from the button. Choosing a group changes the sort keys without
    // asking.
    EXPECT_EQ(asked.size(), 1u);
    // Grouping unticked: "group_by" 0 after OK.
    ASSERT_TRUE(edit([&](OptionsForm& f) {
        EXPECT_EQ(f.RSGroupCheck.Value(), 1);
        EXPECT_EQ(f.prnGroupCombo.ListIndex(), 1);
        f.RSGroupCheck.SetValue(0);
        f.OkButt.Press();
    }));
    EXPECT_EQ(ParGet(style, "group_by"), "0");
}

TEST_F(ReportPageTest, PrinterInformationNamesThePrinterOrThePdfOutput) {
    // Replaces the system's list, so the text does not depend on the printers of the machine
    // running the test.
    prnSetPrinterListSource([] { return QStringList{QStringLiteral("Desk Laser")}; });
    std::string info;
    ASSERT_TRUE(edit([&](OptionsForm& f) {
        // The page shows the information from the start.
        EXPECT_TRUE(f.prnInfoText->toPlainText().startsWith(uiToWidget(txtGet(1564, 0))));
        f.prnInfoButt.Press();
        // Carriage returns are removed, because the comparisons below expect plain line feeds.
        info = f.prnInfoText->toPlainText().remove(QLatin1Char('\r')).toStdString();
        f.OkButt.Press();
    }, 3));
    // rfind with position 0 can match only at the very start, so this tests for a prefix: the
    // printer's name has to be the first line.
    EXPECT_EQ(info.rfind(txtGet(1564, 0) + ": Desk Laser\n", 0), 0u) << info;
    EXPECT_NE(info.find(txtGet(1564, 1) + ": "), std::string::npos);
    // The resolution ends its block, and an empty line separates it from the next heading.
    EXPECT_NE(info.find("dpi\n\n" + txtGet(1564, 2) + ": "), std::string::npos);
    EXPECT_NE(info.find(txtGet(1564, 3) + ": "), std::string::npos);
    // Without a printer the box names the PDF output and its page.
    prnSetPrinterListSource([] { return QStringList(); });
    // The page is opened again after the source was replaced, so it is filled without any printer.
    ASSERT_TRUE(edit([&](OptionsForm& f) {
        f.prnInfoButt.Press();
        info = f.prnInfoText->toPlainText().remove(QLatin1Char('\r')).toStdString();
        f.OkButt.Press();
    }, 3));
    // The same heading as before, with the name of the PDF output where the printer's name stood.
    EXPECT_EQ(info.rfind(txtGet(1564, 0) + ": " + txtGet(7490, 0) + "\n", 0), 0u) << info;
    EXPECT_NE(info.find(txtGet(1564, 2) + ": "), std::string::npos) << info;
}

}  // namespace
}  // namespace kzmtest
