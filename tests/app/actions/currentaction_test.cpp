// The shared current action's line conversions and the halves of a field
// reference.
#include <gtest/gtest.h>

#include "actions/actionline.h"
#include "actions/currentaction.h"

namespace {

TEST(CurrentAction, FieldReferenceHalves) {
    struct Case {
        const char* ref;
        int32_t field;
        int32_t form;
    };
    const Case cases[] = {
        {"12 3", 12, 3},
        {"12", 0, 0},        // no blank: neither half
        {"", 0, 0},
        {" 3", 0, 3},
        {"-7 40 9", -7, 40},    // the blank-separated pieces
        {" 12 3", 0, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bbFieldRefFieldId(c.ref), c.field) << c.ref;
        EXPECT_EQ(bbFieldRefFormId(c.ref), c.form) << c.ref;
    }
}

TEST(CurrentAction, LineRoundTrip) {
    CurrentActionRec rec;
    rec.key = "set";
    rec.p = {"a", "b", "", "d", "not stored"};
    const std::string line = bbActionRecLine(rec);
    EXPECT_EQ(line, bbBuildActionLine("set", {"a", "b", "", "d"}));

    CurrentActionRec back;
    back.p[4] = "stale";
    ASSERT_TRUE(bbActionRecFromLine(line, back));
    EXPECT_EQ(back.key, "set");
    EXPECT_EQ(back.p, (std::array<std::string, 5>{"a", "b", "", "d", ""}));

    // A text that is no action line empties the record.
    EXPECT_FALSE(bbActionRecFromLine("plain text", back));
    EXPECT_EQ(back.key, "");
    EXPECT_EQ(back.p, (std::array<std::string, 5>{}));
}

}  // namespace
