// Fonts, file dialogs, help, rights and the small shared routines.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QTemporaryDir>
#include <QUrl>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/fonts.h"
#include "dialogs/help.h"
#include "dialogs/msgservice.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "fake_services.h"
#include "persist/dbclose.h"
#include "persist/model.h"
#include "persist/userpass.h"
#include "testpaths.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/urlopen.h"
#include "ui_harness.h"

namespace {

// The program's texts, loaded once for the whole run.
void ensureTexts() {
    // The static local runs the load on the first call only; later calls just check the stored
    // result, so a failed load fails each test that asks for the texts. The helper returns void
    // because the ASSERT macros need that.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
}

// ---- fonts ----

TEST(Fonts, ChooseFontAndCancelFlag) {
    kzmtest::ScriptedModals modals;
    const FontRec given{"Arial", 10, false, false};
    // The answer is scripted before the call because the dialog is modal: suChooseFont returns
    // only once the handler has closed it.
    modals.expect(kFontDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    EXPECT_EQ(suChooseFont(given), given);
    // A cancel hands back the given font unchanged, so only this global flag tells it apart from
    // choosing the same font again.
    EXPECT_EQ(FontCancelFlag, "1");
    // The next call resets the flag.
    modals.expect(kFontDialogObjectName, [](QWidget& w) {
        auto& dlg = static_cast<QFontDialog&>(w);
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(14);
        f.setBold(true);
        dlg.setCurrentFont(f);
        static_cast<QDialog&>(dlg).accept();
    });
    // Only size, bold and italic are compared, so the result does not rest on Liberation Mono
    // being installed.
    const FontRec chosen = suChooseFont(given);
    EXPECT_EQ(FontCancelFlag, "");
    EXPECT_EQ(chosen.size, 14);
    EXPECT_TRUE(chosen.bold);
    EXPECT_FALSE(chosen.italic);
    modals.verifyAllConsumed();
}

TEST(Fonts, ApplyFontTextSkipsTheSameFontOnTheSameControl) {
    // The cache outlives a single test, so an entry left under key 7 or 8 could make the calls
    // below skip their work.
    suResetFontCache();
    Label label;
    // The parts are split by carriage returns, the two flags first, then name and size: this text
    // becomes the record "Courier New", 9, true, false.
    const std::string text = "True\rFalse\rCourier New\r9";
    suApplyFontText(text, label, 7);
    EXPECT_EQ(label.Font(), (FontRec{"Courier New", 9, true, false}));
    label.SetFont({"Arial", 12, false, false});       // changed behind its back
    suApplyFontText(text, label, 7);                  // same text, same key: skipped
    // Arial is still there, so the cache goes by key and text and does not look at the font the
    // label really has. Code that sets a font directly must use another key, a negative key or a
    // reset to get the text applied again.
    EXPECT_EQ(label.Font().name, "Arial");
    suApplyFontText(text, label, 8);                  // another key: applied
    EXPECT_EQ(label.Font().name, "Courier New");
    label.SetFont({"Arial", 12, false, false});
    suApplyFontText(text, label, -1);                 // negative key: always applied
    suApplyFontText(text, label, -1);
    EXPECT_EQ(label.Font().name, "Courier New");
    suResetFontCache();
}

// ---- file dialogs ----

TEST(FileDialogs, TitleDefaultsForOneCharacterOrNone) {
    ensureTexts();
    // Pins the real text first, so the loop below cannot pass by comparing two empty strings.
    EXPECT_EQ(txtGet(1066, 2), "Choose a file");
    for (const char* t : {"", "x"}) EXPECT_EQ(dlgFileDialogTitle(t), txtGet(1066, 2)) << t;
    EXPECT_EQ(dlgFileDialogTitle("Open"), "Open");
}

// Two calls answered from one script, in the order queued: the first handler accepts a file, the
// second rejects.
TEST(FileDialogs, OpenGivesPathOrCancel) {
    kzmtest::ScriptedModals modals;
    QTemporaryDir dir;
    const QString file = dir.filePath("a.zqd");
    QFile(file).open(QIODevice::WriteOnly);
    modals.expect(kOpenDialogObjectName, [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Pick one"));
        dlg.selectFile(file);
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own accept with its checks still runs.
        static_cast<QDialog&>(dlg).accept();
    });
    modals.expect(kOpenDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    EXPECT_EQ(suOpenFileDialog("Db|*.zqd", "Pick one", false, dir.path().toStdString()),
              file.toStdString());
    // A cancel comes back as the word "cancel", not as an empty string, so callers have to compare
    // with that word.
    EXPECT_EQ(suOpenFileDialog("Db|*.zqd", "", false, ""), "cancel");
    modals.verifyAllConsumed();
}

// The save question: No reopens the dialog on the same name, Cancel gives
// "cancel", Yes accepts; with nomessages the box answers No by itself, so
// the dialog opens again.
TEST(FileDialogs, SaveAsksBeforeReplacing) {
    ensureTexts();
    QTemporaryDir dir;
    const QString file = dir.filePath("out.txt");
    // The file must exist beforehand, since a name already taken is what brings up the replace
    // question.
    QFile(file).open(QIODevice::WriteOnly);
    // Picks the same existing file each time, so every accept leads to the question unless
    // overwriting was allowed.
    auto choose = [&](QWidget& w) {
        auto& dlg = static_cast<QFileDialog&>(w);
        dlg.selectFile(file);
        static_cast<QDialog&>(dlg).accept();
    };
    {
        kzmtest::ScriptedModals modals;
        kzmtest::FakeMessageBox box;
        modals.expect(kSaveDialogObjectName, choose);
        // One call runs through four steps here: dialog, question answered No, dialog again,
        // question answered Yes. Only then is the path returned.
        box.expect("The file " + file.toStdString() + " already exists. Replace it?", vbNo);
        modals.expect(kSaveDialogObjectName, choose);
        box.expect("out.txt", vbYes);
        EXPECT_EQ(suSaveFileDialog("*.*", "", "", false), file.toStdString());
        EXPECT_FALSE(SaveDialogCancelled);
        modals.verifyAllConsumed();
        box.verifyAllConsumed();
    }
    {
        kzmtest::ScriptedModals modals;
        kzmtest::FakeMessageBox box;
        modals.expect(kSaveDialogObjectName, choose);
        // Cancel in the question ends the whole call. Just one dialog is scripted for it, so
        // reopening as after No would use up the script of the next call.
        box.expect("out.txt", vbCancel);
        EXPECT_EQ(suSaveFileDialog("*.*", "", "", false), "cancel");
        EXPECT_TRUE(SaveDialogCancelled);
        // Allowed to overwrite: no question.
        modals.expect(kSaveDialogObjectName, choose);
        EXPECT_EQ(suSaveFileDialog("*.*", "", "", true), file.toStdString());
        modals.expect(kSaveDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        // Rejecting the dialog itself gives the same word and the same flag as Cancel in the
        // question.
        EXPECT_EQ(suSaveFileDialog("*.*", "", "", true), "cancel");
        EXPECT_TRUE(SaveDialogCancelled);
        modals.verifyAllConsumed();
    }
    {
        // The database answers its own messages: No, so the dialog opens
        // again; the user then cancels it.
        kzmtest::ScriptedModals modals;
        kzmtest::FakeDbLog log;
        // The real message service is needed here because the automatic answer is its work. The
        // earlier service is remembered and put back at the end, before this local object goes out
        // of scope.
        DialogMessageBox service;
        MessageBoxService* previous = messageBoxService();
        setMessageBoxService(&service);
        // The setting is a property of the database, so the test also has to mark a database as
        // open before the service goes by it.
        ParSet(Head.props, "nomessages", "1");
        NoDatabaseOpen = false;
        modals.expect(kSaveDialogObjectName, choose);
        modals.expect(kSaveDialogObjectName, [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
        EXPECT_EQ(suSaveFileDialog("*.*", "", "", false), "cancel");
        // Exactly one line: the first dialog led to one automatic No, and the second was cancelled
        // before any question arose.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].text.find("Autoreply: NO"), std::string::npos);
        modals.verifyAllConsumed();
        // These globals are shared by the whole run; left as they are, later tests would find an
        // open database that silences its messages.
        NoDatabaseOpen = true;
        Head.props.clear();
        setMessageBoxService(previous);
    }
}

// ---- help ----

// Where a topic leads: its own page, else its line of topics.map, else the
// contents; a path in the topic never leaves the folder.
TEST(Help, TopicsLeadToTheirPageTheMapOrTheContents) {
    QTemporaryDir dir;
    // The slash at the end matters because the expected paths are built by plainly joining folder
    // and page name.
    const QString folder = dir.path() + QStringLiteral("/");
    for (const char* name : {"index.html", "scripts.htm", "queries.htm"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        QFile map(folder + QStringLiteral("topics.map"));
        ASSERT_TRUE(map.open(QIODevice::WriteOnly));
        // A line holds a topic, blanks and a target page with an optional anchor. The target of
        // gone.htm does not exist in the folder, so a mapped topic too can end at the contents.
        map.write("# shared pages\n"
                  "sorting.htm queries.htm#sorting\n"
                  "find.htm   queries.htm\n"
                  "gone.htm missing.htm#x\n"
                  "broken line without target\n");
    }
    struct Case {
        const char* topic;
        const char* page;
        const char* fragment;
    };
    const Case cases[] = {
        // A page of the folder, with and without an anchor.
        {"scripts.htm", "scripts.htm", ""},
        {"scripts.htm#vars", "scripts.htm", "vars"},
        // Through the map: the map's anchor, else the topic's own.
        {"sorting.htm", "queries.htm", "sorting"},
        {"sorting.htm#other", "queries.htm", "sorting"},
        {"find.htm#rules", "queries.htm", "rules"},
        // Nothing answers: the contents, without an anchor.
        {"", "index.html", ""},
        {"missing.htm", "index.html", ""},
        {"missing.htm#x", "index.html", ""},
        {"gone.htm", "index.html", ""},
        {"broken", "index.html", ""},
        // A path is dropped: only the name counts.
        {"../../etc/passwd", "index.html", ""},
        {"../other/scripts.htm", "scripts.htm", ""},
        {"/tmp/queries.htm#find", "queries.htm", "find"},
    };
    for (const Case& c : cases) {
        // Traced for "/tmp/queries.htm#find": the path is dropped, queries.htm exists in the
        // folder, and the anchor "find" is kept. For "../../etc/passwd" the remaining name
        // "passwd" has no page, so the contents answer.
        const HelpPlace place = suHelpPlace(folder, c.topic);
        EXPECT_EQ(place.path, folder + QLatin1String(c.page)) << c.topic;
        EXPECT_EQ(place.fragment, QLatin1String(c.fragment)) << c.topic;
    }
}

TEST(Help, ShowsTheTopicsPlace) {
    kzmtest::FakeFolders folders;
    folders.writeProgramFile("KZM_VN/help/index.html", "<html></html>");
    folders.writeProgramFile("KZM_VN/help/scripts.htm", "<html><h2 id=\"vars\">Vars</h2></html>");
    std::vector<HelpPlace> shown;
    // Takes the place that would be shown and records it, so nothing is opened. Returning true
    // reports that the page was shown.
    suSetHelpShower([&](const HelpPlace& place) {
        shown.push_back(place);
        return true;
    });
    // Help depends on a right, so the rights are set up before the first call.
    suInitRights();
    suShowHelp("scripts.htm#vars");
    suShowHelp("");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].path.endsWith("KZM_VN/help/scripts.htm"));
    EXPECT_EQ(shown[0].fragment, QStringLiteral("vars"));
    EXPECT_TRUE(shown[1].path.endsWith("KZM_VN/help/index.html"));
    // The shower holds a reference to the local list and must be removed before that list is gone.
    suSetHelpShower({});
}

TEST(Help, MissingFolderAndMissingRight) {
    ensureTexts();
    kzmtest::FakeFolders folders;
    kzmtest::FakeMessageBox box;
    // Both calls below have to stop before they reach the shower; getting here fails the test.
    suSetHelpShower([](const HelpPlace&) {
        ADD_FAILURE() << "nothing may be opened";
        return false;
    });
    // With all rights given, the first call gets as far as the folder, which has no help pages in
    // this test.
    suInitRights();
    box.expect("help pages are missing", vbOK);
    suShowHelp("x.htm");
    // The pages are still missing, yet the message is now the one about the right, so the right is
    // checked before the folder.
    RightsEnabled[5] = 0;
    box.expect(txtGet(755, 0), vbOK);
    suShowHelp("x.htm");
    // The rights are global; without this, operation 5 would stay refused for later tests.
    suInitRights();
    box.verifyAllConsumed();
    suSetHelpShower({});
}

// ---- rights ----

TEST(Rights, EnabledOperationsAndGroupAbilities) {
    suInitRights();
    // An index of -1 means no user is selected: operations 0 to 99 are then all allowed, and
    // numbers outside that range are refused rather than read past the table.
    CurrentUserIndex = -1;
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(suHasRight(i)) << i;
    for (int i : {100, -1, 101, 5000}) EXPECT_FALSE(suHasRight(i)) << i;
    // With a user selected, OperationRights decides as well: 5 is set and allowed, 6 is zero and
    // refused though it is still enabled in general.
    CurrentUserIndex = 0;
    OperationRights.fill(0);
    OperationRights[5] = 1;
    EXPECT_TRUE(suHasRight(5));
    EXPECT_FALSE(suHasRight(6));
    EXPECT_FALSE(suHasRight(100));
    CurrentUserIndex = -1;
    OperationRights.fill(0);
}

// ---- small routines ----

TEST(SmallRoutines, Table) {
    // The number follows a four-letter prefix and reading stops at the first character that is no
    // digit: "ffff2.5" gives 2, while "ffffabc" and a missing number give 0.
    struct KeyCase { const char* key; int32_t n; } keys[] = {
        {"ffff12", 12}, {"ffff", 0}, {"", 0}, {"root3", 3}, {"ffff2.5", 2}, {"ffffabc", 0}};
    for (auto& k : keys) EXPECT_EQ(suKeyNumber(k.key), k.n) << k.key;
    EXPECT_EQ(suNotNegative(-3), 0);
    EXPECT_EQ(suNotNegative(0), 0);
    EXPECT_EQ(suNotNegative(2.5), 2.5);
    // Keeps the lowest eight bits: 300 - 256 = 44, and -1 has all of them set, which is 255.
    EXPECT_EQ(suLowByte(300), 44);
    EXPECT_EQ(suLowByte(-1), 255);
}

TEST(SmallRoutines, ArraysActionLineAndBorders) {
    RecordRec r;
    r.fieldIds = {1, 2};
    r.texts = {"a", "b"};
    suSetRecordListSize(r, 4);
    EXPECT_EQ(r.fieldCount, 4);
    // The arrays are larger than the count: 4 fields get 7 slots, so the array size must not be
    // taken for the number of fields. Values already there survive.
    EXPECT_EQ(r.fieldIds.size(), 7u);
    EXPECT_EQ(r.texts[1], "b");
    suSetRecordListSize(r, 40000);
    // The count is capped at the largest signed 16-bit value instead of wrapping to a negative
    // one.
    EXPECT_EQ(r.fieldCount, 32767);
    FolderRec f;
    f.recordIds = {9};
    suGrowFolderRecordIds(f, 10);
    // Asking for 10 gives 16 slots, again with room to spare, and the old entry stays in front.
    EXPECT_EQ(f.recordIds.size(), 16u);
    EXPECT_EQ(f.recordIds[0], 9);
    EXPECT_EQ(suActionLine("msg"), "\bACTmsg\b\b\b\b");
    QFrame frame;
    suSetControlBorder(frame, 1);
    EXPECT_EQ(frame.frameShape(), QFrame::Box);
    suSetControlBorder(frame, 2);
    EXPECT_EQ(frame.frameShadow(), QFrame::Sunken);
    // An unknown style changes nothing: the frame stays sunken from the call with 2.
    suSetControlBorder(frame, 7);
    EXPECT_EQ(frame.frameShadow(), QFrame::Sunken);
    suSetControlBorder(frame, 0);
    EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
}

TEST(SmallRoutines, OpenFileChecked) {
    QTemporaryDir dir;
    QFile f;
    EXPECT_TRUE(suOpenFileChecked(f, dir.filePath("new.txt"), false, "test"));
    f.close();
    // Opening for reading succeeds only because the call before, opening for writing, created the
    // file.
    EXPECT_TRUE(suOpenFileChecked(f, dir.filePath("new.txt"), true, "test"));
    f.close();
    kzmtest::FakeMessageBox box;
    kzmtest::FakeDbLog log;
    const std::string missing = dir.filePath("missing.txt").toStdString();
    box.expect("could not be opened", vbOK);
    EXPECT_FALSE(suOpenFileChecked(f, dir.filePath("missing.txt"), true, "LoadCurrentLang"));
    EXPECT_FALSE(f.isOpen());
    box.verifyAllConsumed();
    // The user reads the file and the reason; the caller is named in the log.
    EXPECT_EQ(box.messages().at(0).text,
              "The file " + missing + " could not be opened for reading: no such file or directory.");
    EXPECT_EQ(box.messages().at(0).buttons, vbExclamation);
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with start position 0 can match only at the very beginning, so this checks how the
    // line starts and leaves its end open.
    EXPECT_EQ(log.lines()[0].text.rfind("LoadCurrentLang failed: The file " + missing, 0), 0u);
}

TEST(SmallRoutines, IntListGrowth) {
    IntList list;
    suIntListAdd(list, 7);
    EXPECT_EQ(list.items.size(), 21u);  // room for 0..20
    // Adds 18 values to the first one, filling slots 0 to 18. Slots 19 and 20 are still free, yet
    // the next add grows the list: growth comes before the array is full.
    for (int i = 1; i < 19; ++i) suIntListAdd(list, i);
    EXPECT_EQ(list.count, 19);
    EXPECT_EQ(list.items.size(), 21u);
    suIntListAdd(list, 99);  // the 20th value (count 19): 0..34
    EXPECT_EQ(list.items.size(), 35u);
    EXPECT_EQ(list.items[0], 7);
    EXPECT_EQ(list.items[19], 99);
}

// ---- password change ----

TEST(PasswordChange, Sequence) {
    ensureTexts();
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> prompts;
    // Stands in for the input box: notes each prompt and gives the next queued answer, where
    // nullopt means Cancel. Every prompt needs an answer in the queue, since front() on an empty
    // deque is undefined.
    dialogTargets().inputBox = [&](const std::string& prompt, const std::string&, bool masked) {
        EXPECT_TRUE(masked);
        prompts.push_back(prompt);
        auto a = answers.front();
        answers.pop_front();
        return a;
    };
    // The stored password is passed as its hash, while the user's answers are plain text.
    const std::string stored = neHashPassword("Secret");
    // Old password in another case is accepted; the new one comes back lower case.
    answers = {"SECRET", "NewOne", "newone"};
    NewPasswordResult r = suAskNewPassword(stored, false);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.password, "newone");
    // An empty old password asks no old-password question.
    answers = {"abc", "abc"};
    prompts.clear();
    r = suAskNewPassword("", false);
    // Two prompts, the new password and its repetition, although false asks for the old password
    // when there is one.
    EXPECT_EQ(prompts.size(), 2u);
    EXPECT_EQ(r.password, "abc");
    // An empty new password removes it.
    answers = {""};
    r = suAskNewPassword("", true);
    // One answer was enough, so an empty new password is not asked twice. The flag has to be read
    // along with the text, as an empty password is a valid result here.
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(r.password, "");
    // Cancel anywhere, a wrong old password or a mismatch: unchanged.
    kzmtest::FakeMessageBox box;
    answers = {std::nullopt};
    EXPECT_FALSE(suAskNewPassword(stored, false).changed);
    box.expect(txtGet(730, 0), vbOK);
    // A single answer is queued because a wrong old password ends the sequence before the new one
    // is asked.
    answers = {"wrong"};
    EXPECT_FALSE(suAskNewPassword(stored, false).changed);
    box.expect(txtGet(720, 0), vbOK);
    // With true the old password is not asked even though one is stored, so these are the new
    // password and a repetition that differs.
    answers = {"a", "b"};
    EXPECT_FALSE(suAskNewPassword(stored, true).changed);
    // Cancelling at the repetition leaves the password unchanged without a message; no box is
    // scripted for it.
    answers = {"a", std::nullopt};
    EXPECT_FALSE(suAskNewPassword(stored, true).changed);
    box.verifyAllConsumed();
    // The input box refers to locals of this test and must not outlive them.
    dialogTargetsReset();
}

}  // namespace
