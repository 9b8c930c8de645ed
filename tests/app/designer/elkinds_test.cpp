// The display names of element kinds and the per-kind limit of a form.
#include <gtest/gtest.h>

#include "designer/elkinds.h"
#include "designer_fixture.h"
#include "fake_services.h"
#include "records_fixture.h"

namespace {

using kzmtest::DesignerTest;

// Checks the type name an element gets and the cap on elements of one kind in a form. Each row of
// the name table becomes a bare element with at most one property set, and its name is compared.
// The limit test fills a form to just below the cap, then adds the one element that reaches it.
struct NameCase {
    const char* what;
    int16_t kind;
    const char* key;    // sub-kind key ("" none)
    const char* value;  // its stored text
    const char* name;
};

// A kind or sub-kind with no entry gives "b0". The sub-kind is compared as a number without
// rounding: "2.0" matches 2, while "1.5" falls to neither 1 nor 2.
constexpr NameCase kNames[] = {
    // Kinds without a sub-kind.
    {"image", 0, "", "", "2Image"},
    {"label", 1, "", "", "0Label"},
    {"shape: the same word as the image, another category", 11, "", "", "0Image"},
    {"static image", 12, "", "", "0Static Image"},
    {"multi-relational grid", 9, "", "", "3Multi-Relational"},
    {"rich text", 13, "", "", "2RTF"},
    // Text fields by "ttype", read as a number.
    {"text without ttype", 2, "", "", "1Text"},
    {"formula", 2, "ttype", "2", "1Formula"},
    {"formula written 2.0", 2, "ttype", "2.0", "1Formula"},
    {"number", 2, "ttype", "5", "1Number"},
    {"ttype outside the table", 2, "ttype", "6", "b0"},
    {"ttype between the entries", 2, "ttype", "1.5", "b0"},
    // Link fields by "doing".
    {"link without doing", 3, "", "", "1Mail"},
    {"web address 1", 3, "doing", "1", "1Url"},
    {"web address 2", 3, "doing", "2", "1Url"},
    {"relational", 3, "doing", "3", "4Relational"},
    {"lookup", 3, "doing", "4", "0Relational Lookup"},
    {"folder, lower-case f", 3, "doing", "6", "1folder"},
    {"stored file", 3, "doing", "7", "2File"},
    {"doing outside the table", 3, "doing", "8", "b0"},
    // Kinds outside the table.
    {"kind 14", 14, "", "", "b0"},
    {"kind -1", -1, "", "", "b0"},
};

TEST(ElementTypeName, EachKindAndSubKind) {
    for (const NameCase& c : kNames) {
        ElementRec el;
        el.kind = c.kind;
        // An empty key leaves the property unset, so these rows test the default for a missing
        // sub-kind.
        if (*c.key) ParSet(el.props, c.key, c.value);
        EXPECT_EQ(edElementTypeName(el), c.name) << c.what;
    }
}

class ElementLimitTest : public DesignerTest {};

TEST_F(ElementLimitTest, AFormTakesTenThousandOfOneKindAndNoMore) {
    // The limit replaces [*], which is why the message is expected to contain "at most 10000
    // elements".
    kzmtest::setText(530, {"A form can hold at most [*] elements of one kind."});
    std::vector<ElementRec> labels;
    for (int i = 0; i < 9999; ++i) labels.push_back(kzmtest::element(i + 1, 1, "L", 0, 0, 100, 100));
    // A text on another sheet counts for its own kind only.
    labels.push_back(kzmtest::element(20000, 2, "T", 0, 0, 100, 100));
    labels.back().sheetId = 7;
    const int32_t f = kzmtest::addSizedForm(1, "F", 6000, 4000, labels);
    // The check asks whether one more element fits: 9999 labels still leave room, although the
    // form holds 10000 elements in total.
    EXPECT_TRUE(edCheckElementLimit(f, 1, false));
    EXPECT_TRUE(edCheckElementLimit(f, 2, false));

    kzmtest::formAt(f).elements.push_back(kzmtest::element(30000, 1, "L", 0, 0, 100, 100));
    // The 10000th label lies on sheet 7 and still counts, so the limit spans the sheets of a form.
    kzmtest::formAt(f).elements.back().sheetId = 7;
    // The count is stored apart from the vector, so push_back alone would leave it one short.
    kzmtest::formAt(f).elementCount++;
    EXPECT_FALSE(edCheckElementLimit(f, 1, true));  // quiet: no message
    kzmtest::FakeMessageBox box;
    box.expect("at most 10000 elements", 1);
    EXPECT_FALSE(edCheckElementLimit(f, 1, false));
    box.verifyAllConsumed();
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].buttons, 48);
}

}  // namespace
