// The special actions and the record sets of an export on the record action
// tests' database: a folder's records kept to one form in set order,
// "change_field_list" edits the combo element named by p1, and the expanded
// texts of "pause" and "review_pause" go through the record's expander.
#include <gtest/gtest.h>

#include "act2_fixture.h"
#include "actions/fieldrefs.h"
#include "actions/recactions.h"
#include "actions/recordsets.h"
#include "actions/specialactions.h"
#include "persist/records.h"
#include "actions/variables.h"
#include "core/waitservice.h"

namespace kzmtest {
namespace {

// Lets no real time pass; runs onWait after each wait.
class InstantWait final : public WaitService {
public:
    InstantWait() : previous_(waitService()) { setWaitService(this); }
    ~InstantWait() override { setWaitService(previous_); }
    InstantWait(const InstantWait&) = delete;
    InstantWait& operator=(const InstantWait&) = delete;
    void wait(int) override {
        if (onWait) onWait();
    }
    std::function<void()> onWait;

private:
    WaitService* previous_;
};

class SpecialDbTest : public Actions2Test {
protected:
    void SetUp() override {
        Actions2Test::SetUp();
        specialHooksReset();
        for (const char* key : {"special"}) {
            ActionDef def;
            def.key = key;
            def.name = std::string("DBX: ") + key;
            ActionCatalog.push_back(def);
        }
        bbInstallSpecialActions();
    }
    void TearDown() override {
        specialHooksReset();
        Actions2Test::TearDown();
    }
    // The ids of the first count records.
    static std::vector<int32_t> idsOf(const std::vector<RecordRec>& records, int32_t count) {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < count; ++i) ids.push_back(records[static_cast<size_t>(i)].id);
        return ids;
    }
};

TEST_F(SpecialDbTest, AFoldersRecordsKeptToOneForm) {
    // Main holds 10, 11, 12 (Person) and 13, 14 (Item); Other 15 (Person)
    // and 16 (Item).
    struct Case {
        const char* set;
        int32_t form;
        std::vector<int32_t> ids;
    };
    RecordRec person, item;
    neLoadAdRec(10, person, false, false);
    neLoadAdRec(13, item, false, false);
    ASSERT_NE(person.formId, item.formId);
    const Case cases[] = {{"9 F 3", person.formId, {10, 11, 12}},
                          {"9 F 3", item.formId, {13, 14}},
                          {"9 F 5", person.formId, {15}},
                          {"9 F 3", 999, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        bbLoadRecordSet(c.set, ActionRecords, ActionRecordCount, vars_, record_);
        std::vector<RecordRec> kept;
        int32_t keptCount = -1;
        bbFilterRecordsByForm(c.form, ActionRecords, ActionRecordCount, kept, keptCount);
        EXPECT_EQ(idsOf(kept, keptCount), c.ids);
    }
}

// change_field_list as the form runtime registers it, with a scripted
// list-text editor.
TEST_F(SpecialDbTest, ChangeFieldListEditsTheNamedCombo) {
    record_ = load(10);
    std::vector<std::string> edited;
    ComboListSteps steps;
    steps.editListText = [&](std::string& text, const std::string&) {
        edited.push_back(text);
        return false;
    };
    steps.rebuild = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    steps.show = [](ActionHost*, RecordRec&, int32_t, int32_t) {};
    bbRegisterSpecialOperation("change_field_list", [steps](ActionCall& call) { bbEditNamedComboList(call, steps); });
    EXPECT_EQ(run("special", {"change_field_list", "Kind", "", ""}), "0");
    EXPECT_EQ(edited, std::vector<std::string>{"a\r\nb"});
    // A name the form lacks edits nothing.
    EXPECT_EQ(run("special", {"change_field_list", "Nothing", "", ""}), "0");
    EXPECT_EQ(edited.size(), 1u);
    bbUnregisterSpecialOperation("change_field_list");
}

// An operation a library registers is asked before the engine's own, and
// one nobody registered does nothing.
TEST_F(SpecialDbTest, RegisteredOperationsComeFirst) {
    std::vector<std::string> ran;
    bbRegisterSpecialOperation("change_field_list", [&](ActionCall& call) { ran.push_back(call.p[1]); });
    bbRegisterSpecialOperation("saverec", [&](ActionCall&) { ran.push_back("saverec"); });
    EXPECT_TRUE(bbSpecialOperationRegistered("change_field_list"));
    EXPECT_EQ(run("special", {"change_field_list", "Kind", "", ""}), "0");
    EXPECT_EQ(run("special", {"saverec", "", "", ""}), "0");
    EXPECT_EQ(ran, (std::vector<std::string>{"Kind", "saverec"}));
    bbUnregisterSpecialOperation("change_field_list");
    bbUnregisterSpecialOperation("saverec");
    EXPECT_FALSE(bbSpecialOperationRegistered("change_field_list"));
    EXPECT_EQ(run("special", {"change_field_list", "Kind", "", ""}), "0");
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(SpecialDbTest, TextsAreExpanded) {
    InstantWait wait;
    FakeProgress progress;
    bbSetVar(vars_, "step", "totals");
    EXPECT_EQ(run("special", {"pause", "0", "Checking [$step]", ""}), "0");
    ASSERT_EQ(progress.calls().size(), 3u);
    EXPECT_EQ(progress.calls()[1].text, "Checking totals");

    struct Panel final : ReviewPausePanel {
        std::string tag() const override { return tag_; }
        void setTag(const std::string& t) override { tag_ = t; }
        void placeAtStart() override {}
        void showText(const std::string&) override {}
        void hide() override {}
        std::string tag_;
    } panel;
    specialHooks().reviewPausePanel = [&] { return static_cast<ReviewPausePanel*>(&panel); };
    wait.onWait = [&] { panel.setTag("1"); };
    TestErrorList.clear();
    EXPECT_EQ(run("special", {"review_pause", "Step [$step] of [Id]", "", ""}), "0");
    EXPECT_EQ(TestErrorList, "Error in: Step totals of -1");
}

}  // namespace
}  // namespace kzmtest
