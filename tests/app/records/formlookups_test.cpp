// Form and element lookups, default values, signatures, lines and lists,
// and combo item lists of fixed and value-chosen lists.
#include <gtest/gtest.h>

#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/formlookups.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

// The tests share a small forms table: form 5 at position 1 with four elements and form 8, which
// has none, at position 2. Id 5 occurs twice in the first form, as the text element Name and the
// label Twin, to settle which of the two a lookup finds.
class FormLookups : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        addForm(5, "First",
                {makeElement(5, ekText, "Name"), makeElement(6, ekCombo, "Colour"),
                 makeElement(9, ekText, "City"), makeElement(5, ekLabel, "Twin")});
        addForm(8, "Second", {});
    }
    static std::vector<std::string> split(const std::string& text, int32_t mode) {
        // The list starts with an old item, so a split that added to it without clearing it would
        // be noticed.
        std::vector<std::string> items{"stale"};
        int32_t count = -1;
        frSplitList(text, mode, items, count);
        EXPECT_EQ(count, static_cast<int32_t>(items.size()));
        return items;
    }
};

using Items = std::vector<std::string>;

TEST_F(FormLookups, FormsAndElements) {
    EXPECT_EQ(frFormIndex(5), 1);   // the first form is at position 1
    EXPECT_EQ(frFormIndex(8), 2);
    EXPECT_EQ(frFormIndex(77), -1);

    const FormRec& form = FormsTable[1];
    // Elements count from 0, while forms count from 1.
    EXPECT_EQ(frElIndex(9, form), 2);
    EXPECT_EQ(frElIndex(5, form), 0);  // the first match
    EXPECT_EQ(frElIndex(77, form), -1);

    EXPECT_EQ(frElName(9, 5), "City");
    EXPECT_EQ(frElName(77, 5), "???");
    EXPECT_EQ(frElName(9, 77), "???");

    int16_t kind = 0, ctl = 0;
    frElKindCtl(9, form, kind, ctl);
    EXPECT_EQ(kind, ekText);
    EXPECT_EQ(ctl, 1);  // one text element before it; the combo between does not count
    frElKindCtl(6, form, kind, ctl);
    EXPECT_EQ(kind, ekCombo);
    EXPECT_EQ(ctl, 0);
    // Both outputs are set to -1 for an unknown element, so the values of the call before do not
    // remain.
    frElKindCtl(77, form, kind, ctl);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(ctl, -1);

    EXPECT_EQ(frGetEl(9, form).name, "City");
    // An unknown id gives an empty label element with id 0, so a caller that has to tell it from a
    // real one can look at the id.
    const ElementRec missing = frGetEl(77, form);
    EXPECT_EQ(missing.kind, ekLabel);
    EXPECT_EQ(missing.name, "");
    EXPECT_EQ(missing.id, 0);

    // Each element adds a star, its id, a digit for its kind, its name and its index. City gives
    // 9, then 2 as for the other text element, then City and 2.
    EXPECT_EQ(frFormSignature(form), "*52Name0*64Colour1*92City2*51Twin3");
    EXPECT_EQ(frFormSignature(FormsTable[2]), "");
}

TEST_F(FormLookups, DefaultSetTwiceKeepsOneEntry) {
    FormRec& form = FormsTable[1];
    frSetElDefault(form, 9, "Paris");
    frSetElDefault(form, 5, "Ann");
    // The second default for 9 replaces the text in place, so 9 keeps its first position and the
    // count stays at 2.
    frSetElDefault(form, 9, "Rome");
    ASSERT_EQ(form.defaultCount, 2);
    EXPECT_EQ(form.defaultIds[0], 9);
    EXPECT_EQ(form.defaultTexts[0], "Rome");
    EXPECT_EQ(form.defaultIds[1], 5);
    EXPECT_EQ(form.defaultTexts[1], "Ann");
}

TEST_F(FormLookups, LinesAndLists) {
    struct Line {
        std::string text;
        int32_t n;
        std::string line;
    };
    // Lines count from 0, and a line past the end reads as empty, just like a blank one in the
    // middle.
    const Line lines[] = {
        {"a\r\nb", 0, "a"}, {"a\r\nb", 1, "b"}, {"a\r\nb", 2, ""}, {"", 0, ""},
        {"a\r\n\r\nc", 1, ""}, {"a\r\n\r\nc", 2, "c"}, {"one", 0, "one"}, {"a\r\n", 1, ""},
    };
    for (const Line& l : lines) EXPECT_EQ(frGetLine(l.text, l.n), l.line) << l.text << " " << l.n;

    struct Split {
        std::string text;
        int32_t mode;
        Items items;
    };
    // A closing line break yields one more, empty item, but an empty text yields none. Mode 0
    // sorts upwards, mode 1 downwards, and mode 2 keeps the order.
    const Split splits[] = {
        {"a\r\nb", 2, {"a", "b"}},
        {"a\r\n", 2, {"a", ""}},
        {"", 0, {}},
        {"b\r\nA\r\na", 0, {"A", "a", "b"}},   // character codes: capitals first
        {"b\r\nA\r\na", 1, {"b", "a", "A"}},
        {"b\r\nA\r\na", 2, {"b", "A", "a"}},
        {"b\r\nA\r\na", 7, {"b", "A", "a"}},   // an unknown mode keeps the list
        {"a\nb", 2, {"a\nb"}},                 // a lone LF does not cut
    };
    for (const Split& s : splits) EXPECT_EQ(split(s.text, s.mode), s.items) << s.text << " " << s.mode;

    // The list is cut at its limit, but no text is lost: the items before the last take one line
    // each, and the last takes what remains, line breaks included.
    std::string many;
    for (int i = 0; i < 9000; ++i) many += "x\r\n";
    const Items cut = split(many, 2);
    ASSERT_EQ(cut.size(), static_cast<size_t>(kSplitListMaxItems));
    EXPECT_EQ(cut[0], "x");
    std::string rest;  // the last item holds the rest: 9 lines of the text
    for (int i = 0; i < 9000 - (kSplitListMaxItems - 1); ++i) rest += "x\r\n";
    EXPECT_EQ(cut.back(), rest);
}

TEST_F(FormLookups, ComboItemsOfFixedAndChosenLists) {
    FormRec& form = FormsTable[1];
    // A reference into the shared table, so each option set here is seen by the next lookup.
    ElementRec& combo = form.elements[1];
    ParSet(combo.props, "combo_type", "0");
    ParSet(combo.props, "combo_sort", "1");
    ParSet(combo.props, "liststr", "red\r\nblue\r\ngreen");
    RecordRec r;
    r.id = 3;
    r.formId = 5;
    Items items;
    int32_t count = 0;
    // The two numbers are positions, not ids: form 1 in the table and its element 1, the combo.
    // Sort 1 turns the three colours into descending order.
    frComboItems(1, 1, r, items, count);
    EXPECT_EQ(items, (Items{"red", "green", "blue"}));
    EXPECT_EQ(count, 3);

    // Type 1: the list under the value of the base_on field; an empty value
    // uses the key "liststr_" alone.
    ParSet(combo.props, "combo_type", "1");
    ParSet(combo.props, "combo_sort", "2");
    ParSet(combo.props, "base_on", "9");
    ParSet(combo.props, "liststr_Paris", "Louvre\r\nOrsay");
    ParSet(combo.props, "liststr_", "anything");
    // Field 9 holds Paris, so the list is read from the key "liststr_Paris".
    adStoreData(r, 9, "Paris", -1);
    frComboItems(1, 1, r, items, count);
    EXPECT_EQ(items, (Items{"Louvre", "Orsay"}));
    adStoreData(r, 9, "", -2);
    frComboItems(1, 1, r, items, count);
    EXPECT_EQ(items, (Items{"anything"}));

    // Another type, an unknown form or element: the caller's items stay.
    ParSet(combo.props, "combo_type", "5");
    // The items and the count are given known values first, to show that none of the three calls
    // clears them.
    items = {"kept"};
    count = 1;
    frComboItems(1, 1, r, items, count);
    frComboItems(9, 1, r, items, count);
    frComboItems(1, 40, r, items, count);
    EXPECT_EQ(items, (Items{"kept"}));
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace kzmtest
