// The record grid's column menu over the access tests' database (folder 3
// shown, Ann the current record, form 1 the shown form, an admin logged
// in): item states, sorting, the per-folder quick filter with a scripted
// rule editor, and the totals of a column over the main grid's selection.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/partext.h"
#include "core/varframe.h"
#include "forms/colmenu.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/formglobals.h"
#include "grids/gridview.h"
#include "persist/dbclose.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "records/ruleedit.h"
#include "records/selection.h"
#include "records_fixture.h"
#include "sheets/mainsurface.h"
#include "sheets/sheetgrid.h"
#include "sheets/tablesheet.h"

namespace kzmtest {
namespace {

using Ids = std::vector<int32_t>;

constexpr int32_t kName = 1, kBorn = 5;
constexpr int32_t kAnn = 10, kBob = 11, kCy = 12;

class ColMenuTest : public AccessDbTest {
  protected:
    void SetUp() override {
        AccessDbTest::SetUp();
        for (int16_t id : {kColumnMenuText}) {
            std::vector<std::string> lines;
            for (int l = 0; l <= kColumnFilterTitleLine; ++l)
                lines.push_back(std::to_string(id) + "/" + std::to_string(l) + " [*]");
            setText(id, lines);
        }
        setText(kColumnTotalsText, {"Totals of [*]", "Count", "Sum", "Average", "Minimum",
                       "A label longer than 22 chars"});
        becomeUser(2);
        NoDatabaseOpen = false;
        elInstallColumnMenu();
        ShownFormID = kPerson;
        ShownFormI = frFormIndex(kPerson);
        RecordNow = load(kAnn);
        showFolder(kMain);

        ruleEditHooks().editRule = [this](Rule& rule, int32_t formId, const std::string&, const std::string& title) {
            edited.push_back(rule);
            editedForms.push_back(formId);
            titles.push_back(title);
            if (answer.empty()) return false;  // cancelled
            rule.value = answer;
            return true;
        };
        elementMenuHooks().showTotals = [this](const std::string& text) { totals.push_back(text); };

        std::string sheet;
        std::string name = "S";
        tsSetDefaults(sheet, -1, 1, 1, name);
        tsSet(grid, sheet);
        for (int32_t id : {kAnn, kBob, kCy, 13, 14}) grid.Model().AddIdRow(id);
        mainSurface().MainGrid = &grid;
    }
    void TearDown() override {
        mainSurfaceReset();
        elementMenuHooksReset();
        ruleEditHooksReset();
        elementMenusUnload();
        FolderFilterTable = {};
        formGlobalsReset();
        NoDatabaseOpen = true;
        AccessDbTest::TearDown();
    }

    static void showFolder(int32_t id) {
        FolderRec folder;
        neLoadFolder(id, folder, false, true);
        folder.id = id;
        RootNow = folder;
    }
    // Edits column key's filter of folder id, the editor answering value
    // (empty: cancelled).
    void editFilter(int32_t folderId, int32_t key, const std::string& value) {
        RootNow.id = folderId;
        answer = value;
        elColumnCommand(7, key);
    }
    // The records of folder 3 the folder's filter lets through.
    static Ids shownIn(int32_t folderId) {
        const RuleSet* set = neFolderFilter(folderId);
        if (!set) return {};
        int32_t count = 0;
        Ids ids;
        adSelectRecords(kMain, false, *set, RecordNow, count, ids, VarFrame{}, 0);
        ids.resize(static_cast<size_t>(count));
        return ids;
    }
    static QAction& item(int i) { return elementMenus().mnuCombo.Item(i); }
    static std::string caption(int i) { return item(i).text().toStdString(); }
    Ids order() const {
        Ids ids;
        for (int32_t id : RootNow.recordIds)
            if (id == kAnn || id == kBob || id == kCy) ids.push_back(id);
        return ids;
    }

    Grid grid;
    std::string answer;
    std::vector<Rule> edited;
    std::vector<int32_t> editedForms;
    std::vector<std::string> titles;  // the rule dialog's title, per edit
    std::vector<std::string> totals;
};

TEST_F(ColMenuTest, SpecialColumnsOfferOnlySortingAndRunNoFilterOrTotals) {
    editFilter(kMain, kName, "1Ann");
    ASSERT_NE(neFolderFilter(kMain), nullptr);
    for (int32_t key : {0, -1, -3}) {
        item(8).setVisible(true);
        item(9).setVisible(true);
        elColumnMenuStates(elementMenus(), key);
        EXPECT_FALSE(item(8).isVisible()) << key;
        EXPECT_FALSE(item(9).isVisible()) << key;
        for (int command : {7, 8, 9, 11}) elColumnCommand(command, key);
    }
    EXPECT_EQ(edited.size(), 1u);
    ASSERT_NE(neFolderFilter(kMain), nullptr);
    EXPECT_EQ(neFolderFilter(kMain)->ruleCount, 2);
    EXPECT_EQ(views_.rootsSet, Ids{kMain});
    EXPECT_TRUE(totals.empty());
}

TEST_F(ColMenuTest, MenuStatesFollowTheShownFoldersFilter) {
    elColumnMenuStates(elementMenus(), kName);
    EXPECT_EQ(caption(7), "6442/2 Name");
    EXPECT_EQ(caption(11), "6442/6 [*]");
    EXPECT_FALSE(item(8).isVisible());
    EXPECT_FALSE(item(9).isVisible());

    editFilter(kMain, kName, "1Ann");
    elColumnMenuStates(elementMenus(), kName);
    EXPECT_EQ(caption(7), "6442/3 " + adRuleText(kPerson, neFolderFilter(kMain)->rules[1]));
    EXPECT_TRUE(item(8).isVisible());
    EXPECT_TRUE(item(9).isVisible());
    // Another column of the same folder: its own name, only "clear all".
    elColumnMenuStates(elementMenus(), kBorn);
    EXPECT_EQ(caption(7), "6442/2 Born");
    EXPECT_FALSE(item(8).isVisible());
    EXPECT_TRUE(item(9).isVisible());
    // Another folder has no filter.
    RootNow.id = 77;
    elColumnMenuStates(elementMenus(), kName);
    EXPECT_FALSE(item(8).isVisible());
    EXPECT_FALSE(item(9).isVisible());
}

TEST_F(ColMenuTest, FirstFilterMakesTheSetAndASecondColumnJoinsIt) {
    editFilter(kMain, kName, "1Ann");
    ASSERT_EQ(edited.size(), 1u);
    // The new rule: equals, the column's element, "1" + the shown value.
    EXPECT_EQ(edited[0].op, 3);
    EXPECT_EQ(edited[0].leftId, kName);
    EXPECT_EQ(edited[0].value, "1Ann");
    EXPECT_EQ(editedForms[0], kPerson);
    // The dialog's title names the task and the column, not the rule dialog.
    EXPECT_EQ(titles[0], "6442/7 Name");
    const RuleSet* set = neFolderFilter(kMain);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->formId, kPerson);
    EXPECT_EQ(set->ruleCount, 2);
    EXPECT_EQ(set->rules.at(0), Rule{});
    EXPECT_EQ(shownIn(kMain), Ids{kAnn});
    EXPECT_EQ(views_.rootsSet, Ids{kMain});

    editFilter(kMain, kBorn, "1x");
    ASSERT_EQ(FolderFilterTable.sets.size(), 1u);
    set = neFolderFilter(kMain);
    EXPECT_EQ(set->ruleCount, 3);
    EXPECT_EQ(set->rules.at(1).leftId, kName);
    EXPECT_EQ(set->rules.at(2).leftId, kBorn);
    EXPECT_EQ(set->rules.at(2).op, 3);
    EXPECT_EQ(views_.rootsSet, (Ids{kMain, kMain}));
}

TEST_F(ColMenuTest, EditingAColumnsRuleReplacesItInPlace) {
    editFilter(kMain, kName, "1Ann");
    editFilter(kMain, kBorn, "1x");
    editFilter(kMain, kName, "1Bob");
    // The editor was opened on the stored rule.
    ASSERT_EQ(edited.size(), 3u);
    EXPECT_EQ(edited[2].value, "1Ann");
    const RuleSet* set = neFolderFilter(kMain);
    EXPECT_EQ(set->ruleCount, 3);
    EXPECT_EQ(set->rules.at(1).value, "1Bob");
    EXPECT_EQ(set->rules.at(2).leftId, kBorn);

    // Alone in its set, the replaced rule lets the other record through.
    elColumnCommand(8, kBorn);
    EXPECT_EQ(shownIn(kMain), Ids{kBob});
}

TEST_F(ColMenuTest, ACancelledEditorChangesNothing) {
    editFilter(kMain, kName, "");
    EXPECT_EQ(neFolderFilter(kMain), nullptr);
    EXPECT_TRUE(FolderFilterTable.sets.empty());
    editFilter(kMain, kName, "1Ann");
    const RuleSet before = *neFolderFilter(kMain);
    editFilter(kMain, kName, "");
    editFilter(kMain, kBorn, "");
    EXPECT_EQ(*neFolderFilter(kMain), before);
    EXPECT_EQ(views_.rootsSet, Ids{kMain});
}

TEST_F(ColMenuTest, ClearingRulesAndTheOnlyRule) {
    editFilter(kMain, kName, "1Ann");
    editFilter(kMain, kBorn, "1x");
    views_.rootsSet.clear();
    // One of two: the last rule takes its place, the folder shown again.
    elColumnCommand(8, kName);
    const RuleSet* set = neFolderFilter(kMain);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->ruleCount, 2);
    EXPECT_EQ(set->rules.size(), 2u);
    EXPECT_EQ(set->rules[1].leftId, kBorn);
    EXPECT_EQ(views_.rootsSet, Ids{kMain});
    // A column without a rule: nothing.
    elColumnCommand(8, kName);
    EXPECT_EQ(views_.rootsSet, Ids{kMain});
    // The only rule: the folder's filter goes altogether.
    elColumnCommand(8, kBorn);
    EXPECT_EQ(neFolderFilter(kMain), nullptr);
    EXPECT_TRUE(FolderFilterTable.sets.empty());
    EXPECT_EQ(views_.rootsSet, (Ids{kMain, kMain}));
    // Without a set: nothing for 8, the folder shown again for 9.
    elColumnCommand(8, kBorn);
    elColumnCommand(9, kBorn);
    EXPECT_EQ(views_.rootsSet, (Ids{kMain, kMain, kMain}));
}

TEST_F(ColMenuTest, ClearingOneFoldersFilterKeepsTheOthersWorking) {
    editFilter(8, kName, "1Ann");
    editFilter(9, kName, "1Cy");
    editFilter(kMain, kName, "1Bob");
    ASSERT_EQ(FolderFilterTable.sets.size(), 3u);
    RootNow.id = 8;
    elColumnCommand(9, kName);
    EXPECT_EQ(neFolderFilter(8), nullptr);
    ASSERT_EQ(FolderFilterTable.sets.size(), 2u);
    // Folder 3's set moved into the freed place and is still found.
    ASSERT_NE(neFolderFilter(kMain), nullptr);
    EXPECT_EQ(neFolderFilter(kMain), &FolderFilterTable.sets[0]);
    EXPECT_EQ(shownIn(kMain), Ids{kBob});
    EXPECT_EQ(shownIn(9), Ids{kCy});
    // Its rules still change in place.
    RootNow.id = kMain;
    elColumnCommand(9, kName);
    EXPECT_EQ(neFolderFilter(kMain), nullptr);
    EXPECT_EQ(shownIn(9), Ids{kCy});
    ASSERT_EQ(FolderFilterTable.sets.size(), 1u);
}

TEST_F(ColMenuTest, SortTextsAndSortingWithoutASheetForm) {
    struct Case {
        int32_t form, key;
        bool descending;
        const char* text;
    } cases[] = {{12, 7, true, "12;7z"}, {12, 7, false, "12;7"}, {1, -3, false, "1;-3"}};
    for (const Case& c : cases) EXPECT_EQ(elColumnSortText(c.form, c.key, c.descending), c.text);

    // The grid's sheet names no form: the shown form's Name sorts.
    ASSERT_EQ(ParGetNum(grid.Tag, "ts_form_id"), -1);
    elColumnCommand(5, kName);
    EXPECT_EQ(order(), (Ids{kCy, kBob, kAnn}));
    elColumnCommand(4, kName);
    EXPECT_EQ(order(), (Ids{kAnn, kBob, kCy}));
}

TEST_F(ColMenuTest, TotalsOfTheSelectedRows) {
    putRecord(kAnn, kPerson, kMain, {{kName, "10"}});
    putRecord(kBob, kPerson, kMain, {{kName, "x"}});
    putRecord(kCy, kPerson, kMain, {{kName, "2.5"}});
    forgetCaches();
    const auto line = [](const std::string& label, const std::string& value) {
        return label + ": " + std::string(label.size() < 22 ? 22 - label.size() : 0, ' ') + value;
    };
    const std::string longLabel = "A label longer than 22 chars";
    grid.Model().ClearSelection();
    grid.Model().AddSelection(1, 3);
    elColumnCommand(11, kName);
    ASSERT_EQ(totals.size(), 1u);
    EXPECT_EQ(totals[0], "Totals of Name\r\n\r\n" + line("Count", "3") + "\r\n\r\n" +
                             line("Sum", "12.5") + "\r\n\r\n" +
                             line("Average", "4.16666666666667") + "\r\n\r\n" +
                             line("Minimum", "0") + "\r\n" + line(longLabel, "10"));

    // A row in two ranges counts twice; nothing selected gives 0 and blanks.
    grid.Model().AddSelection(1, 1);
    elColumnCommand(11, kName);
    EXPECT_NE(totals[1].find(line("Count", "4")), std::string::npos);
    EXPECT_NE(totals[1].find(line("Sum", "22.5")), std::string::npos);
    grid.Model().ClearSelection();
    elColumnCommand(11, kName);
    EXPECT_EQ(totals[2], "Totals of Name\r\n\r\n" + line("Count", "0") + "\r\n\r\n" +
                             line("Sum", "0") + "\r\n\r\n" + line("Average", "") + "\r\n\r\n" +
                             line("Minimum", "") + "\r\n" + line(longLabel, ""));
}

}  // namespace
}  // namespace kzmtest
