// Field references, combo value lists and the list chooser, with scripted
// dialogs and a scripted pop-up menu.
#include "actions/fieldrefs.h"

#include <gtest/gtest.h>

#include "act2_fixture.h"
#include "core/partext.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"

namespace kzmtest {
namespace {

// Tests field reference parsing, choosing from a list and editing a combo element's value list.
// The Choosers and ComboLists fixtures replace each dialog with a lambda that records what it was
// handed and returns a scripted reply, so a test can check both the result and what a user would
// have seen. Set the reply (answer, newText or cancel) before the call, because the lambdas read
// it when they run. The combo tests then read the stored list back from the element's props in
// FormsTable[1].
TEST(FieldRefs, ReadsFieldAndFormIds) {
    struct Case {
        const char* ref;
        int32_t field, form;
    } cases[] = {
        {"12 3", 12, 3}, {"12", 0, 0},     {"", 0, 0},        {" 12 3", 0, 12},
        {"7 2 9", 7, 2}, {"2.5 1", 2, 1},  {"x 4", 0, 4},     {"5 ", 5, 0},
    };
    // The first blank splits the reference. " 12 3" therefore has an empty field part and 12 as
    // its form, and "12" without a blank gives 0 for both, while "5 " still yields field 5.
    for (const Case& c : cases) {
        EXPECT_EQ(bbFieldRefFieldId(c.ref), c.field) << "'" << c.ref << "'";
        EXPECT_EQ(bbFieldRefFormId(c.ref), c.form) << "'" << c.ref << "'";
    }
}

class Choosers : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        // The list dialog's answer counts from 1, and 0 means cancelled.
        choose = [this](const std::vector<std::string>& texts, const std::vector<std::string>& keys,
                        const std::vector<std::string>& icons, const std::string& current,
                        const std::string& caption, const std::string& label) {
            shownTexts = texts;
            shownKeys = keys;
            shownIcons = icons;
            shownCurrent = current;
            shownCaption = caption;
            shownLabel = label;
            return answer;
        };
        // The pop-up's answer counts from 0, and -1 means closed without a choice. The counter
        // lets a test prove which of the two choosers ran.
        popup = [this](const std::vector<std::string>& texts) {
            shownTexts = texts;
            ++popups;
            return answer;
        };
    }
    std::string pick(const std::string& prompt, const std::string& list, std::string_view mode) {
        return bbChooseFromList(prompt, list, mode, popup, choose);
    }
    ListChooser choose;
    ListPopup popup;
    std::vector<std::string> shownTexts, shownKeys, shownIcons;
    std::string shownCurrent, shownCaption, shownLabel;
    int32_t answer = 0;
    int popups = 0;
};

TEST_F(Choosers, ListDialogOffersTextsAndGivesValues) {
    answer = 1;
    // The part before the first arrow is the value and the next part is the text shown, so
    // "3->three->extra" shows "three". A line without an arrow serves as both. The keys handed to
    // the dialog are built from the position, not from the value.
    EXPECT_EQ(pick("Pick one", "1->one\r\nplain\r\n3->three->extra", "lst"), "1");
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"one", "plain", "three"}));
    EXPECT_EQ(shownKeys, (std::vector<std::string>{"ffff1", "ffff2", "ffff3"}));
    EXPECT_EQ(shownIcons, (std::vector<std::string>{"dbnext", "dbnext", "dbnext"}));
    EXPECT_EQ(shownCurrent, "-1");
    EXPECT_EQ(shownCaption, "Pick one");
    EXPECT_EQ(shownLabel, "");
    answer = 2;
    EXPECT_EQ(pick("Pick one", "1->one\r\nplain", ""), "plain");
    // A two-line prompt: caption and label.
    answer = 0;  // cancelled
    EXPECT_EQ(pick("Title\r\nChoose a colour", "red\r\nblue", ""), "");
    EXPECT_EQ(shownCaption, "Title");
    EXPECT_EQ(shownLabel, "Choose a colour");
    // An empty list asks nothing.
    shownTexts.clear();
    EXPECT_EQ(pick("x", "", ""), "");
    EXPECT_TRUE(shownTexts.empty());
}

TEST_F(Choosers, LongListsStopAtTheLastIndex) {
    std::string list;
    for (int i = 0; i < 1100; ++i) list += (i ? "\r\n" : "") + std::to_string(i) + "->t" + std::to_string(i);
    // Of the 1100 lines only indexes 0 to 1024 are offered, which makes 1025 rows. Answer 1025 is
    // the last row, index 1024, whose value is "1024".
    answer = 1025;
    EXPECT_EQ(pick("p", list, ""), "1024");
    EXPECT_EQ(shownTexts.size(), 1025u);
}

TEST_F(Choosers, PopupMenuModeUsesTheDropDown) {
    answer = 1;  // the second item
    EXPECT_EQ(pick("ignored", "a->A\r\nb->B", "popup"), "b");
    EXPECT_EQ(shownTexts, (std::vector<std::string>{"A", "B"}));
    answer = -1;  // closed without a choice
    EXPECT_EQ(pick("ignored", "a->A\r\nb->B", "pop"), "");
    // Only the first three letters count, and exactly.
    answer = 1;
    // "Pop" differs in case, so the list dialog is used instead. There the same answer 1 means the
    // first line, "a", and popups stays at 2.
    EXPECT_EQ(pick("p", "a\r\nb", "Pop"), "a");
    EXPECT_EQ(popups, 2);
}

class ComboLists : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        record_ = load(10);  // Name "Ann"
        // The incoming text is recorded before it is overwritten, so edited holds the old list.
        // Returning false leaves the text untouched.
        steps.editListText = [this](std::string& text, const std::string& label) {
            edited.push_back(text);
            labels.push_back(label);
            if (cancel) return false;
            text = newText;
            return true;
        };
        steps.rebuild = [this](ActionHost*, RecordRec&, int32_t, int32_t index) { rebuilt.push_back(index); };
        steps.show = [this](ActionHost*, RecordRec&, int32_t, int32_t) { ++shown; };
    }
    void edit(int32_t element, RecordRec& record) { bbEditComboList(1, element, record, host_, steps); }
    ComboListSteps steps;
    // Looks the element up again on each call, so it sees what the edit has just stored.
    std::string props(int32_t element) const {
        const FormRec& f = FormsTable[1];
        return f.elements[static_cast<size_t>(frElIndex(element, f))].props;
    }
    std::vector<std::string> edited, labels;
    std::vector<int32_t> rebuilt;
    std::string newText = "x\r\ny";
    bool cancel = false;
    int shown = 0;
};

TEST_F(ComboLists, EditsTheListOfItsType) {
    edit(kKindCombo, record_);
    EXPECT_EQ(edited, (std::vector<std::string>{"a\r\nb"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"2650/1 [*]"}));
    EXPECT_EQ(ParGet(props(kKindCombo), "liststr"), "x\r\ny");
    // The rebuild step receives the element's index within the form, not its id.
    EXPECT_EQ(rebuilt, (std::vector<int32_t>{frElIndex(kKindCombo, FormsTable[1])}));
    EXPECT_EQ(shown, 1);

    // Type 1: the list of the base field's value.
    edit(kSubCombo, record_);
    EXPECT_EQ(labels.back(), "5490/0 [*] Ann");
    EXPECT_EQ(ParGet(props(kSubCombo), "liststr_Ann"), "x\r\ny");
    EXPECT_EQ(shown, 2);
}

TEST_F(ComboLists, AnEmptyBaseValueEditsTheBareKey) {
    RecordRec empty = load(11);
    // With field 1 blank, the suffix taken from its value is empty but the underscore stays, so
    // the key is "liststr_" and not "liststr".
    adSetData(empty, 1, "");
    edit(kSubCombo, empty);
    EXPECT_EQ(labels, (std::vector<std::string>{"5490/0 [*] "}));
    EXPECT_EQ(ParGet(props(kSubCombo), "liststr_"), "x\r\ny");
}

TEST_F(ComboLists, CancelStoresNothingButShowsTheValueAgain) {
    cancel = true;
    edit(kKindCombo, record_);
    EXPECT_EQ(ParGet(props(kKindCombo), "liststr"), "a\r\nb");
    EXPECT_TRUE(rebuilt.empty());
    EXPECT_EQ(shown, 1);
    // Type 2 edits nothing but rebuilds; a missing element does nothing.
    edit(9, record_);
    // The single entry is left from the cancelled edit above. cancel is still true here, so the
    // one rebuild does not depend on the text dialog's reply.
    EXPECT_EQ(edited.size(), 1u);
    EXPECT_EQ(rebuilt.size(), 1u);
    EXPECT_EQ(shown, 2);
    edit(99, record_);
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace kzmtest
