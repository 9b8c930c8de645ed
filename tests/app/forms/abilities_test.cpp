// The abilities page over a small window that holds the two named controls,
// with its own language file: groups "recs" (even abilities) and "flds" (odd
// abilities), and a third group "none" that has no abilities.
#include <gtest/gtest.h>

#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "forms/abilities.h"
#include "grids/gridview.h"
#include "sheets/presets.h"
#include "ui/controls.h"

namespace {

// The page's window: the group list's Click fills the check list from the
// user group's string, as the properties window does.
struct AbilityPage {
    QWidget window;
    ListBox* groups = new ListBox(&window);
    Grid* features = new Grid(&window);
    std::string groupProps;

    AbilityPage() {
        groups->setObjectName(QStringLiteral("AbilitiesList"));
        features->setObjectName(QStringLiteral("FeaturesList"));
        QObject::connect(groups, &ListBox::Click, [this] { elFillAbilityList(window, groupProps); });
    }
    // What the window does after a key press in the check list.
    void pressKey(int32_t row, int keyAscii) {
        ASSERT_TRUE(features->SetRow(row));
        grChecklistKeyToggle(*features, keyAscii);
        elStoreAbilityList(window, groupProps);
    }
    std::vector<int> rowKeys(bool hidden) const {
        std::vector<int> keys;
        const GridStore& m = features->Model();
        for (int32_t r = 1; r <= m.DataRows(); ++r)
            if (m.RowHidden(r) == hidden) keys.push_back(std::stoi(m.CellText(r, m.ColumnNumber("key"))));
        return keys;
    }
    std::string check(int ability) const {
        const GridStore& m = features->Model();
        for (int32_t r = 1; r <= m.DataRows(); ++r)
            if (m.CellText(r, m.ColumnNumber("key")) == std::to_string(ability)) return m.CellText(r, 1);
        return "absent";
    }
};

class AbilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedEnabled = RightsEnabled;
        suInitRights();
    }
    void TearDown() override { RightsEnabled = savedEnabled; }

    // Writes and loads a language file; abilities 0..count-1 alternate
    // between the groups, and stopAt (when >= 0) holds "***".
    void loadTexts(int count = 100, int stopAt = -1) {
        std::string file = "[lang Test]\r\n";
        file += "2768   recs; Records\r\n";
        file += "       flds;   Fields  \r\n";
        file += "       none; Nothing here\r\n";
        for (int n = 0; n < count; ++n) {
            const std::string line = n == stopAt ? std::string("***** end")
                                                 : (n % 2 == 0 ? "recs" : "flds") + std::string("; Ability ") +
                                                       std::to_string(n);
            file += (n == 0 ? std::string("2770   ") : std::string(7, ' ')) + line + "\r\n";
        }
        const QString path = dir.filePath(QStringLiteral("main_tst.txt"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file.data(), static_cast<qint64>(file.size()));
        f.close();
        ASSERT_TRUE(txtLoad(path, false));
    }

    QTemporaryDir dir;
    std::array<uint8_t, kRightsEnabledCount> savedEnabled{};
};

std::vector<int> evenFrom(int from, int to, std::vector<int> skip = {}) {
    std::vector<int> v;
    for (int n = from; n <= to; n += 2)
        if (std::find(skip.begin(), skip.end(), n) == skip.end()) v.push_back(n);
    return v;
}

TEST_F(AbilitiesTest, SetupListsTheGroupsAndFillsTheFirst) {
    loadTexts();
    AbilityPage page;
    page.groups->AddItem("left over");
    elSetupAbilityList(page.window);
    ASSERT_EQ(page.groups->ListCount(), 6);
    EXPECT_EQ(page.groups->List(0), "Records");
    EXPECT_EQ(page.groups->List(1), "Fields");
    EXPECT_EQ(page.groups->List(2), "Nothing here");
    EXPECT_EQ(page.groups->List(5), "");
    EXPECT_EQ(page.groups->ListIndex(), 0);
    const GridStore& m = page.features->Model();
    EXPECT_EQ(m.HeaderRows(), 0);
    EXPECT_GT(m.ColumnNumber("chec"), 0);
    // The list's Click filled group "recs": captions from character 7.
    ASSERT_GT(m.DataRows(), 0);
    EXPECT_EQ(m.CellText(1, m.ColumnNumber("text")), "Ability 0");
    EXPECT_EQ(m.CellText(1, m.ColumnNumber("index")), "0");
}

TEST_F(AbilitiesTest, NoKeysShowsEveryOfferedAbilityUnchecked) {
    loadTexts();
    AbilityPage page;
    page.groupProps = "";
    elSetupAbilityList(page.window);
    // 40 and 50 are "recs" abilities that are never shown.
    EXPECT_EQ(page.rowKeys(false), evenFrom(0, 98, {40, 50}));
    for (int n : page.rowKeys(false)) EXPECT_EQ(page.check(n), "0") << n;
}

TEST_F(AbilitiesTest, NeverShownAndSwitchedOffAbilitiesAreHiddenButKept) {
    loadTexts();
    RightsEnabled[4] = 0;
    RightsEnabled[7] = 0;
    AbilityPage page;
    ParSet(page.groupProps, "ability40", "1");
    ParSet(page.groupProps, "ability4", "1");
    elSetupAbilityList(page.window);
    EXPECT_EQ(page.rowKeys(true), (std::vector<int>{4, 40, 50}));
    page.groups->SetListIndex(1);
    EXPECT_EQ(page.rowKeys(true), (std::vector<int>{7, 41, 49}));
    // Whatever the group, 40, 41, 49 and 50 are never among the shown rows.
    for (int group = 0; group < 2; ++group) {
        page.groups->SetListIndex(group);
        for (int n : {40, 41, 49, 50}) {
            const auto shown = page.rowKeys(false);
            EXPECT_EQ(std::find(shown.begin(), shown.end(), n), shown.end()) << n;
        }
    }
    // Storing writes hidden rows too, with the values they were filled with.
    page.groups->SetListIndex(0);
    page.pressKey(1, 32);  // ability 0 on
    EXPECT_EQ(ParGet(page.groupProps, "ability0"), "1");
    EXPECT_EQ(ParGet(page.groupProps, "ability40"), "1");
    EXPECT_EQ(ParGet(page.groupProps, "ability4"), "1");
    EXPECT_EQ(ParGet(page.groupProps, "ability50"), "0");
}

TEST_F(AbilitiesTest, SwitchingGroupsKeepsTheChecks) {
    loadTexts();
    AbilityPage page;
    ParSet(page.groupProps, "name", "Editors");
    elSetupAbilityList(page.window);
    page.pressKey(2, 32);  // ability 2 on
    page.pressKey(3, 13);  // ability 4 on
    page.pressKey(3, 13);  // ability 4 off again
    page.groups->SetListIndex(1);
    EXPECT_EQ(page.check(1), "0");
    page.pressKey(1, 32);  // ability 1 on
    page.groups->SetListIndex(0);
    EXPECT_EQ(page.check(2), "1");
    EXPECT_EQ(page.check(4), "0");
    page.groups->SetListIndex(1);
    EXPECT_EQ(page.check(1), "1");
    // Storing one group leaves the other group's keys and foreign keys alone.
    EXPECT_EQ(ParGet(page.groupProps, "ability2"), "1");
    EXPECT_EQ(ParGet(page.groupProps, "ability1"), "1");
    EXPECT_EQ(ParGet(page.groupProps, "name"), "Editors");
    // A new user group string refills the same ability group.
    page.groupProps.clear();
    elFillAbilityList(page.window, page.groupProps);
    EXPECT_EQ(page.check(1), "0");
}

TEST_F(AbilitiesTest, StarsOnLineTwentyEndTheList) {
    loadTexts(100, 20);
    AbilityPage page;
    elSetupAbilityList(page.window);
    EXPECT_EQ(page.rowKeys(false), evenFrom(0, 18));
    page.groups->SetListIndex(1);
    EXPECT_EQ(page.rowKeys(false), (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
}

TEST_F(AbilitiesTest, GroupsWithoutAbilitiesOrPrefixListNothing) {
    // Only 10 ability lines: lines past the text's end read "" and must not
    // turn into rows of a group line that has no prefix.
    loadTexts(10);
    AbilityPage page;
    elSetupAbilityList(page.window);
    for (int group : {2, 4}) {
        page.groups->SetListIndex(group);
        EXPECT_EQ(page.features->Model().DataRows(), 0) << group;
    }
    page.groups->SetListIndex(-1);
    elFillAbilityList(page.window, page.groupProps);
    EXPECT_EQ(page.features->Model().DataRows(), 0);
    elStoreAbilityList(page.window, page.groupProps);
    EXPECT_EQ(page.groupProps, "");
}

TEST_F(AbilitiesTest, AWindowWithoutTheControlsIsLeftAlone) {
    loadTexts();
    QWidget window;
    std::string props;
    ParSet(props, "ability3", "1");
    const std::string before = props;
    elSetupAbilityList(window);
    elFillAbilityList(window, props);
    elStoreAbilityList(window, props);
    EXPECT_EQ(props, before);
}

}  // namespace
