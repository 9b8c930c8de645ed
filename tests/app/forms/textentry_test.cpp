// Text element entry, typed with QTest into the real text box of a test
// host: the typing mask as one table (appended literals, Backspace, a
// rejected character, a wrong character before literals, "X" and "#",
// trailing literals), the sub-kinds as one table (dates, times, numbers,
// passwords, blanks), a locked record, focus in and out, the commit, the
// double-click per sub-kind and the action text answering its own input
// box.
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/datetext.h"
#include "core/partext.h"
#include "core/services.h"
#include "dialogs/datepick.h"
#include "elements_fixture.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/textentry.h"
#include "forms/values.h"
#include "persist/editlocks.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/fieldvalues.h"
#include "ui/events.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

class TextEntryTest : public ElementsTest {
protected:
    void SetUp() override {
        ElementsTest::SetUp();
        // Numbers and dates are read in the user's locale: English here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        host = std::make_unique<ElementHost>(record, form);
        box = &host->SomeText[0];
    }
    void TearDown() override {
        host.reset();
        QLocale::setDefault(localeBefore);
        ElementsTest::TearDown();
    }
    QLocale localeBefore;
    // Puts text into the box as the program does (no event handled), the
    // caret at its end.
    void preset(const std::string& text) {
        ElEventsMute mute;
        box->SetText(text);
        box->SetSelStart(static_cast<int>(text.size()));
    }
    std::string stored() { return adGetData(record, kText); }

    std::unique_ptr<ElementHost> host;
    TextBox* box = nullptr;
};

constexpr const char* kBackspace = "\b";

TEST_F(TextEntryTest, TypingMask) {
    struct Case {
        const char* what;
        const char* mask;
        const char* before;  // the box's text, caret at its end
        const char* typed;   // "\b" is Backspace
        const char* shown;
        int caret;
        const char* stored;
        bool red;
        int beeps;
    };
    const Case cases[] = {
        // The literal after two digits is appended at once; complete, the
        // text is stored as typed in the element's colour.
        {"two digits", "##-##", "", "12", "12-", 3, "", true, 0},
        {"complete", "##-##", "", "1234", "12-34", 5, "12-34", false, 0},
        // Backspace over the literal: it comes back, the caret before it.
        {"backspace", "##-##", "12-", kBackspace, "12-", 2, "", true, 0},
        // A letter where a digit belongs is removed with a beep.
        {"letter after the dash", "##-##", "12-", "a", "12-", 3, "", true, 1},
        // The literal is appended before the last character is looked at:
        // the wrong letter stays and the whole text fails.
        {"letter before the dash", "##-##", "1", "a", "1a-", 3, "", true, 0},
        {"letter then digit", "X#", "", "a1", "a1", 2, "a1", false, 0},
        {"digit for a letter", "X#", "", "1", "", 0, "", true, 1},
        // Literals that end the mask follow the last placeholder at once.
        {"trailing literals", "##h)", "", "12", "12h)", 4, "12h)", false, 0},
        {"question mark takes anything", "??", "", "x!", "x!", 2, "x!", false, 0},
    };
    for (const Case& c : cases) {
        setProps(kText, {{"ttype", "0"}, {"tformat", c.mask}});
        adStoreData(record, kText, "", -2);
        box->SetForeColor(kTextColour);
        preset(c.before);
        beeps = 0;
        if (std::string(c.typed) == kBackspace) QTest::keyClick(box, Qt::Key_Backspace);
        else QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->Text(), c.shown) << c.what;
        EXPECT_EQ(box->SelStart(), c.caret) << c.what;
        EXPECT_EQ(stored(), c.stored) << c.what;
        EXPECT_EQ(box->ForeColor(), c.red ? kInvalidTextColour : kTextColour) << c.what;
        EXPECT_EQ(beeps, c.beeps) << c.what;
        EXPECT_EQ(box->Tag, "1") << c.what;
        EXPECT_EQ(ElEventsMuted, 0) << c.what;
    }
}

// In a database that stores UTF-8 the mask steps letter by letter: a
// letter of two or three bytes takes one place of the mask, and a mask may
// hold such letters as literals.
TEST_F(TextEntryTest, TypingMaskStepsByLettersInAUnicodeDatabase) {
    struct Case {
        const char* what;
        const char* mask;
        const char* before;  // the box's text (UTF-8), caret at its end
        const char* typed;   // "\b" is Backspace
        const char* shown;
        int caret;           // in letters
        const char* stored;
        int beeps;
    };
    const Case cases[] = {
        {"letters then digits", "XX-##", "", "\xC5\x82\xC3\xB3" "12", "\xC5\x82\xC3\xB3-12", 5,
         "\xC5\x82\xC3\xB3-12", 0},
        {"the literal after one letter", "X-#", "", "\xC5\x82", "\xC5\x82-", 2, "", 0},
        {"backspace before the literal", "X-#", "\xC5\x82-", kBackspace, "\xC5\x82-", 1, "", 0},
        {"a letter where a digit belongs", "##-##", "12-", "\xC5\x82", "12-", 3, "", 1},
        {"a literal beyond ASCII", "## z\xC5\x82", "", "12", "12 z\xC5\x82", 5, "12 z\xC5\x82", 0},
        {"three-byte letters", "??", "", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC", 2,
         "\xE6\x9D\xB1\xE4\xBA\xAC", 0},
    };
    codecSetUnicode(true);
    for (const Case& c : cases) {
        setProps(kText, {{"ttype", "0"}, {"tformat", c.mask}});
        adStoreData(record, kText, "", -2);
        {
            ElEventsMute mute;
            box->SetText(c.before);
            box->SetSelStart(static_cast<int>(QString::fromUtf8(c.before).size()));
        }
        beeps = 0;
        if (std::string(c.typed) == kBackspace) QTest::keyClick(box, Qt::Key_Backspace);
        else
            for (const QChar letter : QString::fromUtf8(c.typed))  // keyClicks types Latin-1 alone
                QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(letter.toUpper().unicode()), QString(letter),
                                    Qt::NoModifier);
        EXPECT_EQ(box->Text(), c.shown) << c.what;
        EXPECT_EQ(box->SelStart(), c.caret) << c.what;
        EXPECT_EQ(stored(), c.stored) << c.what;
        EXPECT_EQ(beeps, c.beeps) << c.what;
    }
    codecSetUnicode(false);
}

TEST_F(TextEntryTest, ATextPutInWholeIsCheckedAgainstTheMask) {
    setProps(kText, {{"ttype", "0"}, {"tformat", " X# "}});
    LastTextKey = 0;
    box->SetText("12");  // pasted: no key matches its last character
    EXPECT_EQ(box->Text(), "12");
    EXPECT_EQ(box->ForeColor(), kInvalidTextColour);
    EXPECT_EQ(stored(), "");
    box->SetText("b2");
    EXPECT_EQ(box->ForeColor(), kTextColour) << "the mask is trimmed";
    EXPECT_EQ(stored(), "b2");
}

TEST_F(TextEntryTest, SubKinds) {
    const QDate march5(2024, 3, 5);
    const std::string shortDate = glShortDateText(march5);
    struct Case {
        const char* what;
        const char* ttype;
        std::string typed;
        const char* stored;
        std::string shown;  // the box afterwards
        bool red;
    };
    const Case cases[] = {
        {"stored date form", "3", "2024-03-05", "2024-03-05", "2024-03-05", false},
        {"short date form", "3", shortDate, "2024-03-05", shortDate, false},
        {"a time in a date", "3", "12:00", "", "12:00", true},
        {"no date", "3", "soon", "", "soon", true},
        {"short time", "4", "7:05", "07:05:00", "7:05", false},
        {"time with seconds", "4", "23:59:58", "23:59:58", "23:59:58", false},
        {"a time needs a colon", "4", "7", "", "7", true},
        {"no time", "4", "25:00", "", "25:00", true},
        {"number of blanks", "5", "   ", "", "", false},
        // Numbers as the user's locale (English here) writes them; the box
        // keeps what was typed.
        {"decimal point", "5", "12.5", "12.5", "12.5", false},
        {"thousands", "5", "2,500", "2500", "2,500", false},
        {"a comma that groups no thousands", "5", "12,5", "", "12,5", true},
        {"formula number", "2", "-3", "-3", "-3", false},
        {"password keeps blanks", "1", "  ", "  ", "  ", false},
        {"plain blanks", "0", "   ", "", "   ", false},
        {"plain text", "0", "abc", "abc", "abc", false},
    };
    for (const Case& c : cases) {
        setProps(kText, {{"ttype", c.ttype}});
        adStoreData(record, kText, "", -2);
        box->SetForeColor(kTextColour);
        preset("");
        QTest::keyClicks(box, QString::fromStdString(c.typed));
        EXPECT_EQ(stored(), c.stored) << c.what;
        EXPECT_EQ(box->Text(), c.shown) << c.what;
        EXPECT_EQ(box->ForeColor(), c.red ? kInvalidTextColour : kTextColour) << c.what;
        EXPECT_EQ(box->Tag, "1") << c.what;
    }
    EXPECT_TRUE(propagated.empty()) << "typing stores without propagating";
    EXPECT_TRUE(changeHandled.empty());
}

// A text that is no number, date or time: while typed the field keeps the
// value it held when the edit began and the box shows red; the commit
// shows the kept value again, names the field and propagates nothing; the
// next valid text is stored as usual.
TEST_F(TextEntryTest, ARefusedTextKeepsTheFieldsValue) {
    setText(5336, {"[*] needs a number.", "[*] needs a date.", "[*] needs a time."});
    FakeMessageBox& messages = ElementsTest::box;  // this fixture's box is the text box
    struct Case {
        const char* what;
        const char* ttype;
        const char* held;
        const char* typed;
        const char* told;   // the message
        const char* valid;  // typed after the refusal
        const char* stored; // what the valid text stores
    };
    const Case cases[] = {
        {"letters in a number", "5", "12.50", "abc", "Text needs a number.", "13.75", "13.75"},
        {"a number spoilt at its end", "5", "12.50", "12.5x", "Text needs a number.", "8", "8"},
        {"letters in a formula field", "2", "4", "x", "Text needs a number.", "5", "5"},
        {"no date", "3", "2024-03-05", "soon", "Text needs a date.", "2024-04-01", "2024-04-01"},
        {"no time", "4", "08:30:00", "late", "Text needs a time.", "9:15", "09:15:00"},
    };
    for (const Case& c : cases) {
        setProps(kText, {{"ttype", c.ttype}});
        adStoreData(record, kText, c.held, -2);
        const std::string shown = adGetFieldValue(record, kText, 0, 0, {});
        preset(shown);
        box->Tag.clear();  // as the focus leaves it
        box->SetForeColor(kTextColour);
        propagated.clear();
        EditLockTable.ownList.clear();  // as the record is shown, saved
        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(c.typed));
        EXPECT_EQ(stored(), c.held) << c.what;
        EXPECT_EQ(box->Text(), c.typed) << c.what << ": the box keeps what was typed while the edit goes on";
        EXPECT_EQ(box->ForeColor(), kInvalidTextColour) << c.what;

        messages.expect(c.told, vbOK);
        elTextCommit(*host, record, form, 0);
        ASSERT_FALSE(messages.messages().empty()) << c.what;
        EXPECT_EQ(messages.messages().back().text, c.told) << c.what;
        EXPECT_EQ(stored(), c.held) << c.what;
        EXPECT_EQ(box->Text(), shown) << c.what << ": the kept value is shown again";
        EXPECT_EQ(box->ForeColor(), kTextColour) << c.what;
        EXPECT_EQ(box->Tag, "") << c.what;
        EXPECT_TRUE(propagated.empty()) << c.what << ": nothing changed";
        EXPECT_TRUE(neIsRecordEditedHere(record.id))
            << c.what << ": the typing opened the record for changing, its header reads Editing";

        box->selectAll();
        QTest::keyClicks(box, QString::fromStdString(c.valid));
        EXPECT_EQ(stored(), c.stored) << c.what << ": a valid text after the refusal";
        elTextCommit(*host, record, form, 0);
        EXPECT_EQ(propagated.size(), 1u) << c.what;
    }
    messages.verifyAllConsumed();
}

TEST_F(TextEntryTest, ARecordTheUserMayNotChangeLocksTheBox) {
    // Without a database no stored record may be changed.
    lookupHooks().databaseReady = [] { return false; };
    RecordRec other = makeRecord(kOtherRecordId, 3, kFormId, {{kText, "old"}});
    ElementHost viewer(other, form);
    QTest::keyClicks(&viewer.SomeText[0], "x");
    EXPECT_TRUE(viewer.SomeText[0].Locked());
    EXPECT_EQ(adGetData(other, kText), "old");
    EXPECT_EQ(viewer.SomeText[0].Tag, "");
    viewer.SomeText[0].SetLocked(false);
    elTextDblClick(viewer, other, form, 0, true);
    EXPECT_TRUE(viewer.SomeText[0].Locked()) << "a double-click asks too";
    EXPECT_TRUE(box->Text().empty());
    EXPECT_TRUE(box->Tag.empty());
}

TEST_F(TextEntryTest, ProgramWritesAndHostsWithoutAFormAreIgnored) {
    {
        ElEventsMute mute;
        box->SetText("muted");
    }
    ControlEventsMuted = -1;
    box->SetText("control layer muted");
    ControlEventsMuted = 0;
    host->FormFormI = -1;
    box->SetText("no form");
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(box->Tag, "");
}

TEST_F(TextEntryTest, CommitPropagatesOnceAndOnlyAChange) {
    elTextCommit(*host, record, form, 0);
    EXPECT_TRUE(propagated.empty()) << "no change since the focus came";
    QTest::keyClicks(box, "ab");
    RecordRec none = record;
    none.id = -1;
    elTextCommit(*host, none, form, 0);
    EXPECT_TRUE(propagated.empty()) << "no record";
    EXPECT_EQ(box->Tag, "1");
    elTextCommit(*host, record, form, 0);
    EXPECT_EQ(propagated, (std::vector<std::string>{"1 0"}));
    ASSERT_EQ(changeHandled.size(), 1u);
    EXPECT_EQ(changeHandled[0], host.get());
    EXPECT_EQ(box->Tag, "");
    elTextCommit(*host, record, form, 0);
    EXPECT_EQ(propagated.size(), 1u) << "committed once";
    // The host's save path commits through the form runtime.
    QTest::keyClicks(box, "c");
    frCommitTextEdits(*host, record);
    EXPECT_EQ(propagated.size(), 2u);
    EXPECT_EQ(stored(), "abc");
}

TEST_F(TextEntryTest, FocusShowsEditableAndFormattedForms) {
    std::vector<int> status;
    formHooks().setStatusIcon = [&](int n) { status.push_back(n); };
    setProps(kText, {{"ttype", "3"}});
    struct Case {
        const char* what;
        const char* value;
        std::string editable;
    };
    const Case cases[] = {
        {"stored date", "2024-03-05", glShortDateText(QDate(2024, 3, 5))},
        // Written by an import in another form: shown as it is.
        {"not a stored date", "5 March", "5 March"},
        {"not a day", "2024-02-30", "2024-02-30"},
    };
    for (const Case& c : cases) {
        adStoreData(record, kText, c.value, -2);
        preset("x");
        box->Tag = "1";
        elTextGotFocus(*host, record, form, 0);
        EXPECT_EQ(box->Text(), c.editable) << c.what;
        EXPECT_EQ(box->SelStart(), 0) << c.what;
        EXPECT_EQ(box->SelLength(), static_cast<int>(c.editable.size())) << c.what;
        EXPECT_EQ(box->Tag, "") << c.what;
        EXPECT_EQ(adGetData(record, kText), c.value) << c.what << ": showing changes nothing";
    }
    EXPECT_EQ(status, (std::vector<int>{2, 2, 2}));
    box->SetLocked(true);
    elTextGotFocus(*host, record, form, 0);
    EXPECT_EQ(status.size(), 3u) << "a locked date shows no hint";
    box->SetLocked(false);

    // Leaving shows the formatted value and commits the typed change.
    adStoreData(record, kText, "", -2);
    preset("");
    QTest::keyClicks(box, "2024-03-05");
    elTextLostFocus(*host, record, form, 0);
    EXPECT_EQ(box->Text(), adGetFieldValue(record, kText, 0, 0, {}));
    EXPECT_EQ(propagated, (std::vector<std::string>{"1 0"}));
    EXPECT_EQ(box->Tag, "");
    EXPECT_EQ(ElEventsMuted, 0);

    NoDatabaseOpen = true;
    preset("x");
    elTextGotFocus(*host, record, form, 0);
    EXPECT_EQ(box->Text(), "x") << "no database open";
}

TEST_F(TextEntryTest, DoubleClickBySubKind) {
    FakeInputBox input;
    std::vector<std::string> edited;
    int resets = 0;
    formHooks().editCalcCode = [&](const std::string& formula, int32_t fi, int32_t id) {
        edited.push_back(formula + " " + std::to_string(fi) + " " + std::to_string(id));
        return std::string("2+2");
    };
    formHooks().resetCalcErrors = [&] { ++resets; };
    const std::string event3 = "\x08" "ACTtest\x08" "3";

    // A password is copied to the clipboard; the double-click event fires.
    setProps(kText, {{"ttype", "1"}, {"onevent_use3", "1"}, {"onevent3", event3}});
    adStoreData(record, kText, "se cret", -2);
    elTextDblClick(*host, record, form, 0, false);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("se cret"));
    ASSERT_EQ(actions.runs.size(), 1u);
    EXPECT_EQ(actions.runs[0].action, event3);
    EXPECT_TRUE(input.asked().empty());

    // Asked by an action: the input box names the element; its answer is
    // typed into the box, stored and committed.
    setProps(kText, {{"ttype", "4"}});
    input.answer("8:30");
    elTextDblClick(*host, record, form, 0, true);
    ASSERT_EQ(input.asked().size(), 1u);
    EXPECT_EQ(input.asked()[0].prompt, "Value of Text:");
    EXPECT_EQ(input.asked()[0].defaultText, "se cret");
    EXPECT_EQ(box->Text(), "8:30");
    EXPECT_EQ(stored(), "08:30:00");
    EXPECT_EQ(propagated, (std::vector<std::string>{"1 0"}));
    input.cancel();
    elTextDblClick(*host, record, form, 0, true);
    EXPECT_EQ(box->Text(), "8:30") << "a cancelled box changes nothing";
    EXPECT_EQ(stored(), "08:30:00");

    // A formula on the main window goes through the code editor.
    setProps(kText, {{"ttype", "2"}});
    elTextDblClick(*host, record, form, 0, false);
    EXPECT_TRUE(edited.empty()) << "not on a record window";
    ElementHost main(record, form, HostKind::Main);
    elTextDblClick(main, record, form, 0, false);
    EXPECT_EQ(edited, (std::vector<std::string>{"08:30:00 " + std::to_string(form) + " 1"}));
    EXPECT_EQ(stored(), "2+2");
    EXPECT_EQ(propagated.back(), "1 -1") << "stored with propagation and shown again";
    EXPECT_EQ(resets, 1);
    setProps(kText, {{"ttype", "2"}, {"mathstatic", "1"}});
    elTextDblClick(main, record, form, 0, false);
    EXPECT_EQ(edited.size(), 1u) << "a formula of its own is not edited per record";
    input.verifyAllConsumed();
}

TEST_F(TextEntryTest, DateDoubleClickGoesThroughTheDatePicker) {
    ScriptedModals modals;
    setProps(kText, {{"ttype", "3"}});
    adStoreData(record, kText, "2024-03-05", -2);
    preset("typed");
    modals.expect("DatePickDialog", [](QWidget& w) {
        auto& picker = static_cast<DatePickDialog&>(w);
        EXPECT_EQ(picker.Calendar.selectedDate(), QDate(2024, 3, 5)) << "starts on the stored date";
        picker.Calendar.setSelectedDate(QDate(2024, 4, 1));
        picker.OkButt.Press();
    });
    elTextDblClick(*host, record, form, 0, false);
    EXPECT_EQ(stored(), "2024-04-01");
    EXPECT_EQ(box->Text(), glShortDateText(QDate(2024, 4, 1))) << "the editable form";
    EXPECT_EQ(box->ForeColor(), kTextColour);
    EXPECT_EQ(propagated, (std::vector<std::string>{"1 0", "1 0"})) << "stored with propagation, then committed";
    EXPECT_EQ(box->Tag, "");

    modals.expect("DatePickDialog", [](QWidget& w) { static_cast<DatePickDialog&>(w).CancelButt.Press(); });
    preset("typed");
    elTextDblClick(*host, record, form, 0, false);
    EXPECT_EQ(stored(), "2024-04-01") << "a cancelled picker changes nothing";
    EXPECT_EQ(box->Text(), "typed");
    EXPECT_EQ(propagated.size(), 2u);
    modals.verifyAllConsumed();
}

TEST_F(TextEntryTest, EnterIsADoubleClickThatTheElementRightMayRefuse) {
    const std::string event3 = "\x08" "ACTtest\x08" "enter";
    setProps(kText, {{"ttype", "0"}, {"onevent_use3", "1"}, {"onevent3", event3}});
    QTest::keyClicks(box, "ab");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(LastTextKey, 13);
    ASSERT_EQ(actions.runs.size(), 1u);
    EXPECT_EQ(propagated, (std::vector<std::string>{"1 0"})) << "Enter commits";

    setProps(kText, {{"ttype", "0"}, {"onevent_use3", "1"}, {"onevent3", event3}, {"edit_i", "1"}});
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(actions.runs.size(), 1u) << "the user may not edit the element";
    FakeInputBox input;
    input.answer("z");
    elTextDblClick(*host, record, form, 0, true);
    EXPECT_EQ(actions.runs.size(), 2u) << "an action may";
    EXPECT_EQ(stored(), "z");
}

TEST_F(TextEntryTest, ActionTextAnswersItsOwnInputBox) {
    FakeInputBox input;  // a box that asked would fail the test
    TextBox& ask = host->SomeAT[0];
    ask.show();
    host->SomeText[0].show();
    host->show();
    host->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    std::string answered;
    setProps(kAction, {{"action", "\x08" "ACTask"}, {"at_type", "0"}});
    QTest::keyClicks(&ask, "milk");
    // Something else has the focus while the action runs.
    actions.onRun = [&] {
        host->SomeText[0].setFocus();
        answered = suInputBox("Which?", "default");
    };
    QTest::keyClick(&ask, Qt::Key_Return);
    ASSERT_EQ(actions.runs.size(), 1u);
    EXPECT_EQ(actions.runs[0].action, "\x08" "ACTask");
    EXPECT_EQ(actions.runs[0].input, "milk");
    EXPECT_EQ(actions.runs[0].host, host.get());
    EXPECT_EQ(answered, "milk");
    EXPECT_EQ(ask.Text(), "");
    EXPECT_EQ(PendingInputAnswer.count, 0);
    EXPECT_TRUE(ask.hasFocus()) << "the box has the focus again";
    EXPECT_TRUE(input.asked().empty());

    // Any other type lets the action's input box ask.
    setProps(kAction, {{"action", "\x08" "ACTask"}, {"at_type", "1"}});
    input.answer("bread");
    QTest::keyClicks(&ask, "eggs");
    QTest::keyClick(&ask, Qt::Key_Return);
    EXPECT_EQ(answered, "bread");
    EXPECT_EQ(actions.runs.back().input, "eggs");
    input.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
