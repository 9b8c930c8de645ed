// The special and export-template actions on the record action tests'
// database: "exportto" keeps only the records of its template's form,
// "change_field_list" edits the combo element named by p1, and the expanded
// texts of "pause" and "review_pause" go through the record's expander.
#include <gtest/gtest.h>

#include "act2_fixture.h"
#include "actions/fieldrefs.h"
#include "actions/reportactions.h"
#include "actions/reporthooks.h"
#include "actions/specialactions.h"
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
        reportHooksReset();
        specialHooksReset();
        for (const char* key : {"exportto", "special"}) {
            ActionDef def;
            def.key = key;
            def.name = std::string("DBX: ") + key;
            ActionCatalog.push_back(def);
        }
        bbInstallReportActions();
        bbInstallSpecialActions();
        // Template 3 of the Person form writes a document.
        TextOutTemplate t;
        t.number = 3;
        t.kind = kTextOutKindDoc;
        FormRec& person = FormsTable[1];
        person.templates = {t};
        person.templateCount = 1;
        reportHooks().runTextOutTemplate = [this](const std::string& key, const std::vector<RecordRec>& records,
                                                  int32_t count, const std::string& path,
                                                  const VarFrame&) {
            runs.push_back(key + " " + path);
            for (int32_t i = 0; i < count; ++i) exported.push_back(records[static_cast<size_t>(i)].id);
        };
    }
    void TearDown() override {
        reportHooksReset();
        specialHooksReset();
        Actions2Test::TearDown();
    }
    std::vector<std::string> runs;
    std::vector<int32_t> exported;
};

TEST_F(SpecialDbTest, ExportToKeepsTheTemplatesForm) {
    // Main holds 10, 11, 12 (Person) and 13, 14 (Item).
    EXPECT_EQ(run("exportto", {"1*3", "9 F 3", "", ""}), "0");
    EXPECT_EQ(exported, (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(ExportRecordCount, 3);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], "1*3 " + folders_.sessionTempFolder().toStdString() + "out.odt");

    // Other holds 15 (Person) and 16 (Item); a path is used as stored.
    exported.clear();
    EXPECT_EQ(run("exportto", {"1*3", "9 F 5", "/x/letters.doc", ""}), "0");
    EXPECT_EQ(runs.back(), "1*3 /x/letters.doc");
    EXPECT_EQ(exported, (std::vector<int32_t>{15}));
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
