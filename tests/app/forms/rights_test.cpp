// Element rights: groups, modes outside the table, rule rights compiled
// once per record (the cache follows the last record), and a visibility
// rule hiding its control.
#include "core/partext.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/rights.h"
#include "forms_fixture.h"
#include "persist/lookups.h"
#include "records/rulesets.h"
#include "records_fixture.h"
#include "testhost.h"

namespace kzmtest {
namespace {

constexpr int32_t kName = 1;

// Chains the pairs through ParSet in the order given, so the result is one property text of the
// kind an element carries.
std::string props(const std::vector<std::pair<std::string, std::string>>& kv) {
    std::string s;
    for (const auto& [k, v] : kv) ParSet(s, k, v);
    return s;
}


class RightsTest : public FormsTest {
protected:
    void SetUp() override {
        // The base fixture is set up before the form and records are added. The rule on element 2
        // compares field 1 of form 10 with "Ann", so ann passes it and bob fails it.
        FormsTest::SetUp();
        form = addSizedForm(10, "People", 6000, 4000,
                            {element(kName, kElText, "Name", 100, 100, 2000, 300),
                             element(2, kElText, "Secret", 100, 500, 2000, 300,
                                     {{"visible_i", "2"}, {"visible_rule", ruleFieldIs(10, 1, "Ann")}})});
        ann = makeRecord(5, 3, 10, {{kName, "Ann"}});
        bob = makeRecord(6, 3, 10, {{kName, "Bob"}});
    }
    int32_t form = 0;
    RecordRec ann, bob;
};

// A right comes back as -1 when granted and 0 when refused. With mode 3 the user's group must be
// in the list "4 7": group 7 gets -1, group 5 gets 0.
TEST_F(RightsTest, GroupsModesAndAbsentKeys) {
    const std::string groups = props({{"edit_i", "3"}, {"edit_groups", "4 7"}});
    lookupHooks().userGroupId = [] { return 7; };
    EXPECT_EQ(frElementRight(ann, groups, 0, "edit"), -1);
    lookupHooks().userGroupId = [] { return 5; };
    EXPECT_EQ(frElementRight(ann, groups, 0, "edit"), 0);
    EXPECT_EQ(frElementRight(ann, props({{"edit_i", "5"}}), 0, "edit"), 0) << "a mode outside 0..3";
    EXPECT_EQ(frElementRight(ann, props({{"edit_i", "1"}}), 0, "edit"), 0);
    EXPECT_EQ(frElementRight(ann, "", 0, "edit"), -1) << "no key: always";
    EXPECT_EQ(frCanEditEl(ann, form, 0, 0), -1);
}

TEST_F(RightsTest, RuleRightsFollowTheLastRecord) {
    const std::string& p = formAt(form).elements[1].props;
    // The compile count is taken as a starting value, so that the checks below measure differences
    // and do not depend on rules compiled earlier.
    const int64_t before = frRuleCompileCount();
    EXPECT_EQ(frElementRight(ann, p, 3, "visible"), -1);
    EXPECT_EQ(frElementRight(ann, p, 3, "visible"), -1);
    EXPECT_EQ(frRuleCompileCount() - before, 1) << "asked again for the same record: reused";
    EXPECT_EQ(frElementRight(bob, p, 3, "visible"), 0);
    EXPECT_EQ(frElementRight(ann, p, 3, "visible"), -1);
    // One compile for ann, none for her second question, one for bob, and one more for ann because
    // bob had taken her place: 3.
    EXPECT_EQ(frRuleCompileCount() - before, 3) << "A, B, A compiles three times";
}

TEST_F(RightsTest, AVisibilityRuleHidesTheControl) {
    TestHost host;
    host.FormFormI = form;
    Control* secret = frElObj(host, 1);
    // frShowEl returns the right and also sets the control's visibility. Asking for bob first and
    // ann second shows that a hidden control comes back.
    EXPECT_EQ(frShowEl(host, bob, secret, 1), 0);
    EXPECT_FALSE(secret->Visible());
    EXPECT_EQ(frShowEl(host, ann, secret, 1), -1);
    EXPECT_TRUE(secret->Visible());
    // The designer shows every element of the page, whatever its rule.
    TestHost designer(HostKind::Designer);
    designer.FormFormI = form;
    Control* figure = frElObj(designer, 1);
    // bob is the record that hid the control above, so -1 here comes from the kind of host and not
    // from the rule.
    EXPECT_EQ(frShowEl(designer, bob, figure, 1), -1);
}

}  // namespace
}  // namespace kzmtest
