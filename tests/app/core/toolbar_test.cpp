// The text form of user tool bars: exact texts, round trips, version 1 and
// malformed texts.
#include "core/toolbar.h"

#include <gtest/gtest.h>

#include <string>

#include "core/txtutil.h"
#include "fake_services.h"

namespace {

// Checks the writer glToolbarToText and the reader glTextToToolbar against each other and against
// texts put together by hand. A text holds a version, a button count and then seven fields per
// button: encoded action, caption, hot key, icon, tip, kind and options. Each field is ended, not
// just separated, by the character in S, so an empty field shows as two of them in a row. Version
// 1 lacks the options field. Tests of faulty input create a FakeDbLog before the call and then
// look in it for a warning.
const std::string S(1, '\x05');

// Looks only at the category, so tests that use it do not depend on the wording of a message.
bool hasWarning(const kzmtest::FakeDbLog& log) {
    for (const auto& line : log.lines())
        if (line.category == "warning") return true;
    return false;
}

TEST(ToolbarText, EmptyBarWritesExactlyVersionAndZero) {
    ToolbarRec bar;
    EXPECT_EQ(glToolbarToText(bar), "2" + S + "0" + S);
    const ToolbarRec back = glTextToToolbar("2" + S + "0" + S);
    EXPECT_EQ(back.count, 0);
}

TEST(ToolbarText, OneButtonBarWritesExactly) {
    ToolbarRec bar;
    bar.count = 1;
    // The literal is split after "\x08" because a hex escape takes in every hex digit that
    // follows: "\x08ACT" would read A and C as part of the number.
    bar.buttons[0].action = "\x08" "ACTshow" "\x08" "hi";
    bar.buttons[0].caption = "Go";
    bar.buttons[0].tip = "Tip";
    // The action is the one field expected in encoded form. Caption and tip stand in the text as
    // they are.
    const std::string e = txtEncode(bar.buttons[0].action);
    EXPECT_EQ(glToolbarToText(bar),
              "2" + S + "1" + S + e + S + "Go" + S + "0" + S + S + "Tip" + S + "0" + S + S);
    EXPECT_EQ(glTextToToolbar(glToolbarToText(bar)).buttons[0], bar.buttons[0]);
}

// The remainders of i vary the fields independently, so filled and empty values meet in many
// combinations at every position up to the last slot.
TEST(ToolbarText, FullBarOf129ButtonsRoundTrips) {
    ToolbarRec bar;
    bar.count = kToolbarSlots;
    for (int i = 0; i < kToolbarSlots; ++i) {
        ToolbarButton& b = bar.buttons[static_cast<size_t>(i)];
        b.caption = "Button " + std::to_string(i);
        b.tip = i % 2 ? "tip \"quoted\"\r\nline" : "";
        b.icon = i % 3 ? "<ico>star" : "";
        // Multiples of five get 0x841, the others their negative index, so 7 gives -7. Negative
        // hot keys must survive the round trip too.
        b.hotKey = static_cast<int16_t>(i % 5 == 0 ? 0x841 : -i);
        b.kind = static_cast<int16_t>(i % 3);
        b.action = "\x08" "ACTrun" "\x08" + std::to_string(i) + "\x07" "\x06" "x";
        b.options = i % 4 ? "only_for_groups\x08" "1\x07groups\x08" "2" : "";
    }
    const std::string text = glToolbarToText(bar);
    EXPECT_EQ(text.find('\x08'), std::string::npos);  // control bytes travel encoded
    const ToolbarRec back = glTextToToolbar(text);
    // Stops here on a wrong count, before the loop compares slots that were never read.
    ASSERT_EQ(back.count, kToolbarSlots);
    for (size_t i = 0; i < kToolbarSlots; ++i) EXPECT_EQ(back.buttons[i], bar.buttons[i]) << i;
}

TEST(ToolbarText, HotKeyWritesAsDecimal) {
    ToolbarRec bar;
    bar.count = 1;
    bar.buttons[0].hotKey = 0x841;
    const std::string text = glToolbarToText(bar);
    // 0x841 is 8*256 + 4*16 + 1 = 2113. The separators on both sides make sure that it is a whole
    // field and not part of a longer number.
    EXPECT_NE(text.find(S + "2113" + S), std::string::npos);
    EXPECT_EQ(glTextToToolbar(text).buttons[0].hotKey, 0x841);
}

// An empty text counts as no bar stored yet and gives one ready-made button. It differs from the
// text with version 2 and count 0, which reads as a bar without buttons.
TEST(ToolbarText, EmptyTextGivesTheDefaultButton) {
    const ToolbarRec bar = glTextToToolbar("");
    ASSERT_EQ(bar.count, 1);
    EXPECT_EQ(bar.buttons[0].caption, "Show Message");
    EXPECT_EQ(bar.buttons[0].action,
              "\x08" "ACTshow" "\x08"
              "This is a simple button. You can create your own buttons with single actions or "
              "scripts." "\x08" "Message Box" "\x08" "\x08");
    EXPECT_EQ(bar.buttons[0].tip, "");
    EXPECT_EQ(bar.buttons[0].kind, 0);
}

TEST(ToolbarText, VersionOneReadsWithoutOptionsAndWritesBackAsVersionTwo) {
    const std::string act = txtEncode("\x08" "ACTx");
    // Six fields per button here: the kind is followed directly by the next button's action.
    // Reading seven would take the second button's empty action as the first one's options and
    // shift everything after it.
    const std::string v1 = "1" + S + "2" + S + act + S + "A" + S + "256" + S + "<ico>a" + S + "ta" +
                           S + "1" + S + S + "B" + S + "0" + S + S + S + "2" + S;
    const ToolbarRec bar = glTextToToolbar(v1);
    ASSERT_EQ(bar.count, 2);
    EXPECT_EQ(bar.buttons[0].action, "\x08" "ACTx");
    EXPECT_EQ(bar.buttons[0].caption, "A");
    EXPECT_EQ(bar.buttons[0].hotKey, 256);
    EXPECT_EQ(bar.buttons[0].icon, "<ico>a");
    EXPECT_EQ(bar.buttons[0].tip, "ta");
    EXPECT_EQ(bar.buttons[0].kind, 1);
    EXPECT_EQ(bar.buttons[1].caption, "B");
    EXPECT_EQ(bar.buttons[1].kind, 2);
    EXPECT_EQ(bar.buttons[0].options, "");
    const std::string v2 = glToolbarToText(bar);
    EXPECT_EQ(v2.substr(0, 2), "2" + S);
    // Each button ends with an empty options field.
    EXPECT_EQ(v2.substr(v2.size() - 3), "2" + S + S);
}

// The kind is read as a number with a point or a comma. Halves go to the even neighbour, so "0.5"
// gives 0 and "1,5" gives 2, and text that is no number gives 0.
TEST(ToolbarText, KindIsReadTolerantlyAndRounded) {
    struct Case {
        std::string field;
        int16_t kind;
    };
    for (const Case& c : {Case{"2.6", 3}, Case{"x", 0}, Case{"0.5", 0}, Case{"1,5", 2}}) {
        const std::string text = "2" + S + "1" + S + S + "C" + S + "0" + S + S + S + c.field + S + S;
        EXPECT_EQ(glTextToToolbar(text).buttons[0].kind, c.kind) << c.field;
    }
}

TEST(ToolbarText, MalformedTextsAreCutToWhatTheyHoldWithAWarning) {
    // The leading separator ends an empty action, so this piece can be appended directly after the
    // count or after another button.
    const std::string button = S + "C" + S + "0" + S + S + S + "0" + S + S;  // 7 fields
    struct Case {
        std::string text;
        int16_t count;
    };
    const Case cases[] = {
        {"2" + S + "3" + S + button, 1},                  // announces more than it holds
        {"2" + S + "1" + S + S + "C" + S, 0},             // a button cut short
        {"2" + S + "-4" + S + button, 0},                 // negative count
        {"2" + S + "30000" + S + button + button, 2},     // far too many
        {"2" + S, 0},                                     // no count at all
        {"7" + S + "1" + S + button, 0},                  // unknown version
        {"garbage", 0},
    };
    for (const Case& c : cases) {
        // A new log for each row keeps the warning of an earlier text from satisfying the check of
        // a later one.
        kzmtest::FakeDbLog log;
        const ToolbarRec bar = glTextToToolbar(c.text);
        EXPECT_EQ(bar.count, c.count) << c.text;
        EXPECT_TRUE(hasWarning(log)) << c.text;
    }
    // More than 129 complete buttons: only 129 are read.
    std::string many = "2" + S + "200" + S;
    // 200 complete buttons match the announced count, so the number of slots is the only thing
    // that can stop the reader.
    for (int i = 0; i < 200; ++i) many += button;
    kzmtest::FakeDbLog log;
    EXPECT_EQ(glTextToToolbar(many).count, kToolbarSlots);
    EXPECT_TRUE(hasWarning(log));
}

// The hot key is read strictly, unlike the kind: "12x" is not taken as 12, and 40000 does not fit
// 16 bits. The button itself is kept, with its caption and no hot key.
TEST(ToolbarText, BadHotKeyReadsAsNoneWithAWarning) {
    for (const std::string hot : {"abc", "12x", "40000", ""}) {
        kzmtest::FakeDbLog log;
        const std::string text = "2" + S + "1" + S + S + "C" + S + hot + S + S + S + "0" + S + S;
        const ToolbarRec bar = glTextToToolbar(text);
        ASSERT_EQ(bar.count, 1) << hot;
        EXPECT_EQ(bar.buttons[0].hotKey, 0) << hot;
        EXPECT_EQ(bar.buttons[0].caption, "C");
        EXPECT_TRUE(hasWarning(log)) << hot;
    }
    const std::string ok = "2" + S + "1" + S + S + "C" + S + "-5" + S + S + S + "0" + S + S;
    EXPECT_EQ(glTextToToolbar(ok).buttons[0].hotKey, -5);
}

// A separator kept inside a field would end it early and move all later fields by one. The second
// button's caption shows that the fields after the replaced characters still line up.
TEST(ToolbarText, Chr5InCaptionTipOrIconIsWrittenAsABlank) {
    ToolbarRec bar;
    bar.count = 2;
    bar.buttons[0].caption = "a" + S + "b";
    bar.buttons[0].tip = S + "t";
    bar.buttons[0].icon = "<ico>" + S;
    bar.buttons[1].caption = "next";
    const ToolbarRec back = glTextToToolbar(glToolbarToText(bar));
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back.buttons[0].caption, "a b");
    EXPECT_EQ(back.buttons[0].tip, " t");
    EXPECT_EQ(back.buttons[0].icon, "<ico> ");
    EXPECT_EQ(back.buttons[1].caption, "next");
}

TEST(ToolbarText, WriterCutsACountOutsideTheSlots) {
    kzmtest::FakeDbLog log;
    ToolbarRec bar;
    bar.count = 300;
    // The count 300 must be cut before the slots are walked, since there are only kToolbarSlots of
    // them. A negative count below is written as zero.
    EXPECT_EQ(glTextToToolbar(glToolbarToText(bar)).count, kToolbarSlots);
    bar.count = -1;
    EXPECT_EQ(glToolbarToText(bar), "2" + S + "0" + S);
    EXPECT_TRUE(hasWarning(log));
}

}  // namespace
