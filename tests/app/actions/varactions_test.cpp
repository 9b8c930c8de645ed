// The variable-setting actions through the dispatcher, with scripted
// dialogs and choosers: one table over the keys, then the few steps a
// table cannot show (what the dialogs were asked, the action-running flag,
// the chooser's variables).
#include "actions/varactions.h"

#include <gtest/gtest.h>

#include <QDate>

#include "../records/records_fixture.h"
#include "act2_fixture.h"
#include "core/partext.h"
#include "core/datetext.h"
#include "core/textcodes.h"
#include "core/txtutil.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"

namespace kzmtest {
namespace {

// The scripted windows write what they were asked into asked and hand back answer, so a test sets
// answer, runs an action and then compares both the stored variable and the log of calls.
class VarActions : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        record_ = load(10);  // a Person
        // The keys that ask the user, registered as their windows' libraries
        // register them, with scripted windows.
        const VarDatePicker pickDate = [this](int& y, int& m, int& day, const std::string& title) {
            asked.push_back("title:" + title);
            // Logged before answering, so this is the date the action opens the dialog on.
            asked.push_back("date:" + ieDateText(y, m, day));
            asked.push_back("title:");
            // y, m and day stay as they came in; false alone tells the action about the cancel.
            if (answer == "cancel") return false;
            const QDate date = QDate::fromString(QString::fromStdString(answer), QStringLiteral("yyyy-MM-dd"));
            y = date.year();
            m = date.month();
            day = date.day();
            return true;
        };
        const VarFileDialog openFile = [this](const std::string& filter, const std::string& title) {
            asked.push_back("file:" + filter + "|" + title);
            // cancel is handed on as it stands, so it is the action that has to turn it into an
            // empty value.
            return answer;
        };
        const VarListTextEditor editListText = [this](std::string& text, const std::string& label) {
            asked.push_back("list:" + text + "|" + label);
            if (answer == "cancel") return false;
            text = answer;
            return true;
        };
        VarRecordChoosers choosers;
        choosers.selectOne = [this](const RecordRec&, int32_t form, int32_t folder, const std::string& settings) {
            // The last part is the size of ChooserVarFrame during the call: 10 for var_input_rset
            // in the table, where the action's frame holds ten variables, and 0 when that frame is
            // empty.
            asked.push_back("one:" + std::to_string(form) + "|" + std::to_string(folder) + "|" + settings + "|" +
                            std::to_string(ChooserVarFrame.entries.size()));
            return answer;
        };
        choosers.inputRecords = [this](const RecordRec&, int32_t form, int32_t folder, const std::string& settings,
                                       const std::string& records) {
            asked.push_back("many:" + std::to_string(form) + "|" + std::to_string(folder) + "|" + settings + "|" +
                            records + "|" + std::to_string(ChooserVarFrame.entries.size()));
            return answer;
        };
        choosers.pickFromRecords = [this](const std::vector<int32_t>& ids, const std::string& caption, bool single) {
            std::string shown;
            for (int32_t id : ids) shown += std::to_string(id) + ",";
            asked.push_back("pick:" + shown + "|" + caption + "|" + (single ? "1" : "0"));
            return answer;
        };
        const ListChooser selectFromList = [this](const std::vector<std::string>& texts,
                                                  const std::vector<std::string>&, const std::vector<std::string>&,
                                                  const std::string&, const std::string& caption, const std::string&) {
            asked.push_back("choose:" + caption + "|" + std::to_string(texts.size()));
            // The answer is a position counted from 1, so 2 picks y from x and y, and 0 picks
            // nothing.
            return bbLong(answer);
        };
        // The popup stub logs nothing and returns -1, and the var_list cases expect the choice to
        // come from the list chooser instead.
        const ListPopup noPopup = [](const std::vector<std::string>&) { return int32_t{-1}; };
        const VarRecordInput inputRecord = [this](int32_t form, const std::string& prefix, VarFrame& vars,
                                                  const std::string& title) {
            // ActionRunning has to be logged while the dialog is open, since it is 0 after the
            // action in either case.
            asked.push_back("form:" + std::to_string(form) + "|" + prefix + "|" + title + "|" +
                            std::to_string(ActionRunning));
            bbSetVar(vars, prefix + "name", answer);
        };
        // The windows are locals of SetUp, so the handlers take copies; a reference would dangle
        // once SetUp returns.
        bbRegisterAction("var_date", [pickDate](ActionCall& c) { bbVarDateAction(c, pickDate); });
        bbRegisterAction("var_openfile", [openFile](ActionCall& c) { bbVarOpenFileAction(c, openFile); });
        bbRegisterAction("var_user", [editListText](ActionCall& c) { bbVarUserAction(c, editListText); });
        bbRegisterAction("var_form", [inputRecord](ActionCall& c) { bbVarFormAction(c, inputRecord); });
        bbRegisterAction("var_list",
                         [noPopup, selectFromList](ActionCall& c) { bbVarListAction(c, noPopup, selectFromList); });
        bbRegisterAction("var_input_rset", [choosers](ActionCall& c) { bbVarInputRsetAction(c, choosers); });
        bbRegisterAction("var_rset_input", [choosers](ActionCall& c) { bbVarRsetInputAction(c, choosers); });
        bbRegisterAction("var_rset_inputx", [choosers](ActionCall& c) { bbVarRsetInputXAction(c, choosers); });
    }
    void TearDown() override {
        // The copies still point at this fixture, so the keys are unregistered before it is
        // destroyed.
        for (const char* key : {"var_date", "var_openfile", "var_user", "var_form", "var_list", "var_input_rset",
                                "var_rset_input", "var_rset_inputx"})
            bbUnregisterAction(key);
        Actions2Test::TearDown();
    }
    std::string answer;
    std::vector<std::string> asked;
};

// Goes through ieDateText like the scripted date dialog, so that the two texts match in format.
const std::string kToday = [] {
    const QDate d = QDate::currentDate();
    return ieDateText(d.year(), d.month(), d.day());
}();

TEST_F(VarActions, EveryKeyStoresItsValue) {
    std::string plain;
    ParSet(plain, "inputrec_formid", "2");
    // The action takes the settings encoded, while the scripted choosers are expected to get them
    // as plain text.
    const std::string settings = txtEncode(plain);
    // In the first row the 12 of b is not found in 112 3, so only 3 is left. A chooser's line
    // breaks turn into blanks: 10 and 11 on two lines are stored as 10 11. var_rset_inputx logs an
    // error and leaves v alone when its third or fourth parameter is empty, while a cancelled date
    // or file stores an empty text and a cancelled var_user its default.
    struct Case {
        const char* key;
        ActionParams p;
        const char* answer;   // what the dialogs answer ("cancel": cancelled)
        std::string value;    // variable v afterwards ("<old>": untouched)
        std::string asked;    // the dialog calls, joined by " ; "
        std::string logged;   // a fragment of the error log ("" none)
    } cases[] = {
        // Id lists by whole ids.
        {"var_rset_bool", {"v", "and", "a", "b"}, "", "3", "", ""},          // a "112 3", b "12 3"
        {"var_rset_bool", {"v", "sub", "c", "d"}, "", "12", "", ""},         // c "12", d "112"
        {"var_rset_bool", {"v", "", "e", "f"}, "", "5 5", "", ""},           // e "", f "5 5"
        {"var_rset_bool", {"v", "or", "g", "h"}, "", "1 2 3", "", ""},       // g "1 2", h "2 3"
        {"var_rset_bool", {"v", "  or", "g", "h"}, "", "", "", ""},          // "  o" trimmed is no operation
        {"var_rset_bool", {"v", "xor", "a", "b"}, "", "", "", ""},
        // Dates: an invalid start opens on today; cancel stores "".
        {"var_date", {"v", "2010-02-30", "", "Due"}, "2024-03-05", "2024-03-05",
         "title:Due ; date:" + kToday + " ; title:", ""},
        {"var_date", {"v", "2011-07-09", "", ""}, "cancel", "", "title: ; date:2011-07-09 ; title:", ""},
        // Files: a blank filter is "*.*"; "cancel" stores "".
        {"var_openfile", {"v", "Open", "   "}, "/tmp/x.txt", "/tmp/x.txt", "file:*.*|Open", ""},
        {"var_openfile", {"v", "Open", "*.csv"}, "cancel", "", "file:*.csv|Open", ""},
        // Texts and formulas; written for another form: a warning, stored anyway.
        {"var_strn", {"v", "plain"}, "", "plain", "", ""},
        {"var_str", {"v", "1", "same form"}, "", "same form", "", ""},
        {"var_str", {"v", "2", "other form"}, "", "other form", "", "1357/1 Item"},
        {"var_str", {"v", "77", "no such form"}, "", "no such form", "", ""},
        {"var_mathn", {"v", suTextToCodes(mathValue("2*3"))}, "", "6", "", ""},
        {"var_math", {"v", "2", suTextToCodes(mathValue("1+2"))}, "", "3", "", "1357/1 Item"},
        // Typed texts.
        {"var_user", {"v", "Note", "old text", "txt"}, "new text", "new text", "list:old text|Note", ""},
        {"var_user", {"v", "Note", "old text", "txt"}, "cancel", "old text", "list:old text|Note", ""},
        {"var_user", {"v", "Name?", "dflt", ""}, "", "dflt", "", ""},  // no input service: the default
        // A value from a list.
        {"var_list", {"v", "Which?", "x->ex\r\ny->why", ""}, "2", "y", "choose:Which?|2", ""},
        {"var_list", {"v", "Which?", "x->ex\r\ny->why", ""}, "0", "", "choose:Which?|2", ""},
        // Record choosers.
        {"var_input_rset", {"v", "999", settings, "one"}, "0", "", "one:2|3|" + plain + "|10", ""},
        {"var_input_rset", {"v", "5", "", "one"}, "12", "12", "one:-1|5||10", ""},
        {"var_input_rset", {"v", "5", "", ""}, "10\r\n11", "10 11", "many:-1|5|||10", ""},
        {"var_rset_input", {"v", "i", "", "one"}, "12", "12", "pick:12,10,11,|1809/0 [*]|1", ""},
        {"var_rset_input", {"v", "i", "Which", ""}, "10 11", "10 11", "pick:12,10,11,|Which|0", ""},
        {"var_rset_inputx", {"v", "i", "", settings}, "", "<old>", "", "4755/0"},
        {"var_rset_inputx", {"v", "i", "2", ""}, "", "<old>", "", "4755/1"},
        {"var_rset_inputx", {"v", "i", "2.9", settings}, "13\r\n14 ", "13 14",
         "many:2|3|" + plain + "|12 10 11|0", ""},
        // Lists from rules, sorts, record sets and queries.
        {"var_rset_filter", {"v", "i", ""}, "", "12 10 11", "", ""},
        {"var_rset_sort", {"v", "i", "1;1"}, "", "10 11 12", "", ""},
        {"var_rset_standart", {"v", "1", "1"}, "", "10", "", ""},
        {"var_rset_standart", {"v", "2", "1"}, "", "", "", ""},
        {"var_query", {"v", "999"}, "", "<old>", "", "Query was not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.p[1] + " " + c.p[2] + " " + c.p[3]);
        vars_ = VarFrame{};
        // v starts as <old>, which separates an action that stores nothing from one that stores an
        // empty text. The other names are the id lists the cases refer to.
        for (auto [name, value] : {std::pair{"a", "112 3"}, {"b", "12 3"}, {"c", "12"}, {"d", "112"}, {"e", ""},
                                   {"f", "5 5"}, {"g", "1 2"}, {"h", "2 3"}, {"i", "12 10 11"}, {"v", "<old>"}})
            bbSetVar(vars_, name, value);
        answer = c.answer;
        asked.clear();
        // The log grows over the cases, so the lines from this position on belong to the current
        // one.
        const size_t logBefore = errors().size();
        // The return value is 0 for all these keys, even after an error, so the outcome has to be
        // read from v.
        EXPECT_EQ(run(c.key, c.p), "0");
        EXPECT_EQ(bbGetVar(vars_, "v"), c.value);
        // Joining the calls also checks their order, and an empty text shows that none of the
        // logging windows was opened.
        std::string calls;
        for (const std::string& a : asked) calls += (calls.empty() ? "" : " ; ") + a;
        EXPECT_EQ(calls, c.asked);
        std::string newLog;
        for (size_t i = logBefore; i < errors().size(); ++i) newLog += errors()[i] + "\n";
        // An empty expectation is strict: the action must add no error line. Otherwise a fragment
        // is enough.
        if (std::string(c.logged).empty())
            EXPECT_EQ(newLog, "");
        else
            EXPECT_NE(newLog.find(c.logged), std::string::npos) << newLog;
        // The variables lent to the chooser must be gone again after the action.
        EXPECT_TRUE(ChooserVarFrame.entries.empty());
    }
}

TEST_F(VarActions, RecordChooserFallsBackToTheShownFolder) {
    showFolder(kOther);
    answer = "15";
    // vari nofolder names a variable that was not set, so no folder comes out of it and the one on
    // screen, 5, is used. vars_ is empty here, hence the 0 at the end of the call.
    run("var_input_rset", {"v", "vari nofolder", "", "one"});
    // Stops here when no chooser was asked, since asked[0] below would not exist.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "one:-1|5||0");
    EXPECT_EQ(bbGetVar(vars_, "v"), "15");
}

TEST_F(VarActions, FormDialogRunsWithTheActionFlagCleared) {
    answer = "Dora";
    // The form number 1.7 is cut to 1, and in_ is the prefix under which the dialog stores its
    // values, so name arrives as in_name.
    run("var_form", {"in_", "1.7", "Title", ""});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "form:1|in_|Title|0");
    EXPECT_EQ(bbGetVar(vars_, "in_name"), "Dora");
    EXPECT_EQ(ActionRunning, 0);  // cleared again by the dispatcher's end
}

// Duplicates stay in the result. and walks the second list, so 3 with 3 3 gives 3 3; sub walks the
// first, so 1 2 1 less 2 gives 1 1; or appends the ids of b that a lacks without comparing them
// with each other, so 5 5 stays whole. An empty operation works like or, and an unknown one such
// as nor gives an empty list.
TEST(CombineIdLists, ByWholeIds) {
    struct Case {
        const char* op;
        const char* a;
        const char* b;
        const char* result;
    } cases[] = {
        {"and", "112 3", "12 3", "3"}, {"sub", "12", "112", "12"}, {"or", "", "5 5", "5 5"},
        {"", "4", "4 5", "4 5"},        {"and", "3", "3 3", "3 3"}, {"sub", "1 2 1", "2", "1 1"},
        {"nor", "1", "1", ""},          {"and", "", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bbCombineIdLists(c.op, c.a, c.b), c.result) << c.op << " '" << c.a << "' '" << c.b << "'";
}

}  // namespace
}  // namespace kzmtest
