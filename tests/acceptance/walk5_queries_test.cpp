// Acceptance checks of queries on a yes/no field as a user makes and runs
// them. The Clients folder's "Regular client" column is a yes/no field
// (Nordlicht GmbH and Sol y Mar S.L. ticked, Atelier Lumière not):
// - its column filter offers Yes / No in place of a text box, and a typed
//   answer to an asked value ("Yes", "True", "1", "No", "False", "0")
//   finds what the list shows;
// - a stored query "Regular clients" made in the query editor with the rule
//   "equal to Yes" shows its two hits in the main list, or, set to the query
//   results pane, in the left pane titled with its name and hit count, also
//   after the database is closed and opened again;
// - Add > Special folder > Query results makes a folder that shows the
//   query's hits, kept after reopening.
// See docs/acceptance.md.
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/codec.h"
#include "dialogs/inputdlg.h"
#include "forms/elmenus.h"
#include "grids/gridview.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "queries/queryform.h"
#include "records/ruleedit.h"
#include "responder.h"
#include "sheets/gridlists.h"
#include "steps.h"
#include "views/panestate.h"
#include "wizards/querypage.h"
#include "wizards/rulepage.h"
#include "wizards/wizform.h"

namespace {

using acc::click;
using acc::idle;
using acc::shot;

const std::vector<std::string> kRegular = {"Nordlicht GmbH", "Sol y Mar S.L."};
const std::vector<std::string> kNotRegular = {"Atelier Lumière"};

int32_t clientsField(const std::string& name) {
    for (const ElementRec& e : FormsTable[1].elements)
        if (e.name == name) return e.id;
    return 0;
}

// The client names a grid lists, sorted.
std::vector<std::string> listedNames(const Grid& grid) {
    std::vector<std::string> out;
    for (int32_t id : grListedRecordIds(grid, false)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        out.push_back(codecToQString(adGetData(r, clientsField("Name"))).toStdString());
    }
    std::sort(out.begin(), out.end());
    return out;
}

int indexOfData(const ComboBox& list, int32_t data) {
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == data) return i;
    return -1;
}

void typeInto(TextBox& box, const QString& text) {
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClicks(&box, text);
    idle();
}

// The rule wizard's value modes.
constexpr int32_t kFixedValue = 1;
constexpr int32_t kAskedValue = 2;

// Fills the rule wizard: "Regular client" equal to, then either the Yes/No
// choice (fixed value) or an asked value with its question. Notes whether
// the page offered the choice in place of a text box.
struct FlagRule {
    int32_t mode = kFixedValue;
    bool yes = true;
    std::string sentence;
    bool choiceOffered = false;
};
std::function<void(QWidget&)> fillFlagRule(FlagRule& rule, const std::string& shotName) {
    return [&rule, shotName](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<RulePage*>(wizard.Page());
        idle();
        page.RuleField[0].SetListIndex(indexOfData(page.RuleField[0], clientsField("Regular client")));
        page.RuleField[1].SetListIndex(indexOfData(page.RuleField[1], 3));  // equal to
        page.RuleField[2].SetListIndex(indexOfData(page.RuleField[2], kFixedValue));
        idle();
        rule.choiceOffered = page.Rule2FlagCombo.isVisible() && !page.Rule2Text.isVisible() &&
                             page.Rule2FlagCombo.ListCount() == 2;
        if (rule.mode == kFixedValue) {
            // Chosen with the keyboard, as a user does.
            page.Rule2FlagCombo.setFocus();
            QTest::keyClick(&page.Rule2FlagCombo, rule.yes ? Qt::Key_Home : Qt::Key_End);
        } else {
            page.RuleField[2].SetListIndex(indexOfData(page.RuleField[2], kAskedValue));
            idle();
            typeInto(page.Rule2Text, QStringLiteral("Regular client?"));
        }
        idle();
        rule.sentence = page.RuleLab[5].Caption();
        shot(shotName);
        click(wizard.FinButt);
    };
}

// Types the answer into the input box that asks the rule's value.
std::function<void(QWidget&)> typeAnswer(const std::string& text, std::string& prompt) {
    return [text, &prompt](QWidget& w) {
        auto& input = static_cast<InputForm&>(w);
        prompt = codecFromQString(input.Label1.text());
        typeInto(input.Text1, QString::fromStdString(text));
        shot("w5-queries-asked-" + text);
        input.confirm();
    };
}

// Right-clicks the heading of the main grid's "Regular client" column.
bool rightClickRegularHeading() {
    Grid& grid = acc::mainWindow().MainGrid;
    const int col = grid.Model().ColumnNumber(std::to_string(clientsField("Regular client")));
    if (col <= 0) return false;
    const QRect cell = grid.CellRect(grid.Model().RowIndexOfNumber(1), col);
    if (cell.isEmpty()) return false;
    for (int y = 1; y < cell.top(); ++y) {
        const QPoint p(cell.center().x(), y);
        if (grid.HitTestPx(p).area != garHeading) continue;
        QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, p);
        return true;
    }
    return false;
}

TEST(Accept, W5QueriesFlagRuleFromColumnFilter) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    ASSERT_EQ(listedNames(m.MainGrid).size(), 3u);
    struct Case {
        bool yes;
        std::vector<std::string> listed;
        std::string sentence;
    };
    const Case cases[] = {
        {true, kRegular, "[Regular client] equal to \"Yes\"."},
        {false, kNotRegular, "[Regular client] equal to \"No\"."},
        {true, kRegular, "[Regular client] equal to \"Yes\"."},
    };
    for (const Case& c : cases) {
        const std::string what = c.yes ? "Yes" : "No";
        SCOPED_TRACE(what);
        FlagRule rule;
        rule.yes = c.yes;
        acc::PathResponder path({kWizardObjectName});
        path.expect("mnuElPopup", [&](QWidget& w) {
            QAction& filter = elementMenus().mnuCombo.Item(7);
            EXPECT_TRUE(ACC_EVENTUALLY(filter.isVisible()));
            filter.trigger();
            w.hide();
        });
        path.expect(kWizardObjectName, fillFlagRule(rule, "w5-queries-filter-" + what));
        ASSERT_TRUE(rightClickRegularHeading());
        idle();
        EXPECT_EQ(path.problems(), "");
        EXPECT_TRUE(rule.choiceOffered) << "a yes/no field offers Yes / No in place of a text box";
        EXPECT_EQ(rule.sentence, c.sentence);
        shot("w5-queries-filtered-" + what);
        EXPECT_EQ(listedNames(m.MainGrid), c.listed);
    }
}

// Makes the query "Regular clients" of Clients with the rule "[Regular
// client] equal to Yes" from the open query editor: New, the query wizard
// (display: listIndex of its second list), then the rule's add button and
// the rule wizard. Queued on path in the order the windows open.
void makeRegularClientsQuery(QueryForm& f, acc::PathResponder& path, int display, FlagRule& rule) {
    path.expect(kWizardObjectName, [display](QWidget& w) {
        auto& wizard = static_cast<WizardForm&>(w);
        auto& page = *static_cast<QueryPage*>(wizard.Page());
        idle();
        page.qCombo[0].SetListIndex(indexOfData(page.qCombo[0], FormsTable[1].id));
        typeInto(page.qText, QStringLiteral("Regular clients"));
        page.qCombo[1].SetListIndex(display);
        idle();
        shot("w5-queries-new-query");
        click(wizard.FinButt);
    });
    path.expect(kWizardObjectName, fillFlagRule(rule, "w5-queries-query-rule"));
    click(f.qButt0);
    idle();
    ASSERT_NE(f.ruleButt[0], nullptr);
    click(*f.ruleButt[0]);
    idle();
}

// The stored query's rule text, "" when there is none.
std::string storedRuleText(const std::string& queryName) {
    for (int16_t i = 0; i < Head.queryCount; ++i) {
        const QueryRec& q = Head.queries[static_cast<size_t>(i)];
        if (q.name != queryName) continue;
        for (const RuleSet& set : RuleSetList.items)
            if (set.id == q.ruleSetId && set.ruleCount > 1) return adRuleText(set.formId, set.rules[1]);
    }
    return {};
}

TEST(Accept, W5QueriesStoredQueryShowsItsHits) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);

    // Made as a table of records: its hits replace the folder's list.
    FlagRule rule;
    std::vector<std::string> tested;
    // The rule changed to an asked value: each typed answer, and what Test
    // then lists.
    struct Typed {
        std::string answer;
        std::vector<std::string> listed;
    };
    const Typed typed[] = {
        {"Yes", kRegular}, {"True", kRegular}, {"1", kRegular},
        {"No", kNotRegular}, {"False", kNotRegular}, {"0", kNotRegular},
    };
    FlagRule asked, back;
    asked.mode = kAskedValue;
    std::vector<std::string> prompts;
    std::vector<std::vector<std::string>> typedListed;
    acc::PathResponder path({kWizardObjectName});
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        makeRegularClientsQuery(f, path, 0, rule);
        shot("w5-queries-editor");
        click(f.TestButt);
        idle();
        tested = listedNames(m.MReportList);
        // Edit: an asked value.
        path.expect(kWizardObjectName, fillFlagRule(asked, "w5-queries-rule-asked"));
        grSelectRowByKey(f.RulesGrid, "rule1");
        click(*f.ruleButt[2]);
        idle();
        for (const Typed& t : typed) {
            std::string prompt;
            path.expect("InputForm", typeAnswer(t.answer, prompt));
            click(f.TestButt);
            idle();
            prompts.push_back(prompt);
            typedListed.push_back(listedNames(m.MReportList));
        }
        // Back to the fixed value Yes.
        path.expect(kWizardObjectName, fillFlagRule(back, "w5-queries-rule-back"));
        grSelectRowByKey(f.RulesGrid, "rule1");
        click(*f.ruleButt[2]);
        idle();
        click(f.CancelButt);
    });
    manage->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    EXPECT_TRUE(rule.choiceOffered);
    EXPECT_EQ(rule.sentence, "[Regular client] equal to \"Yes\".");
    EXPECT_EQ(tested, kRegular);
    ASSERT_EQ(typedListed.size(), std::size(typed));
    for (size_t i = 0; i < std::size(typed); ++i) {
        EXPECT_EQ(prompts[i], "Regular client?") << typed[i].answer;
        EXPECT_EQ(typedListed[i], typed[i].listed) << typed[i].answer;
    }
    EXPECT_EQ(back.sentence, "[Regular client] equal to \"Yes\".");
    EXPECT_EQ(storedRuleText("Regular clients"), "[Regular client] equal to \"Yes\"");

    // Run from the Reports menu: the main list shows the two hits.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* run = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Regular clients")});
    ASSERT_NE(run, nullptr);
    run->trigger();
    idle();
    shot("w5-queries-run-main-list");
    EXPECT_TRUE(ACC_EVENTUALLY(m.MReportList.isVisible()));
    EXPECT_EQ(listedNames(m.MReportList), kRegular);
    EXPECT_EQ(ResultPaneTitle[1], "Regular clients (2)");

    // Set to the query results pane: the left pane lists the hits under
    // the query's name and count, also after reopening.
    acc::PathResponder pane;
    pane.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        // The query chosen in the editor's tree.
        for (int i = 1; i <= f.RepList.NodeCount(); ++i)
            if (f.RepList.NodeAt(i).Text() == "Regular clients") f.RepList.SetSelectedItem(f.RepList.NodeAt(i));
        f.LoadQueryPage();
        EXPECT_EQ(f.NameText.Text(), "Regular clients");
        f.TabStrip1.SetSelectedKey("add2");
        idle();
        f.WndCombo.SetListIndex(0);
        idle();
        shot("w5-queries-result-pane-chosen");
        click(f.CancelButt);
    });
    manage->trigger();
    idle();
    EXPECT_EQ(pane.problems(), "");
    for (const char* when : {"before", "after reopening"}) {
        SCOPED_TRACE(when);
        if (std::string(when) != "before") {
            ASSERT_TRUE(acc::reopenDatabase());
            idle();
            EXPECT_EQ(storedRuleText("Regular clients"), "[Regular client] equal to \"Yes\"");
        }
        ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
        idle();
        QAction* again = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Regular clients")});
        ASSERT_NE(again, nullptr);
        again->trigger();
        idle();
        shot(std::string("w5-queries-run-left-pane-") + (when[0] == 'b' ? "before" : "reopened"));
        EXPECT_TRUE(ACC_EVENTUALLY(m.ReportList.isVisible()));
        EXPECT_EQ(listedNames(m.ReportList), kRegular);
        EXPECT_EQ(ResultPaneTitle[0], "Regular clients (2)");
        EXPECT_EQ(listedNames(m.MainGrid).size(), 3u) << "the folder's own list stays";
    }
}

TEST(Accept, W5QueriesSpecialFolderQueryResults) {
    MainForm& m = acc::mainWindow();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    QAction* item = acc::menuItem({QStringLiteral("Add"), QStringLiteral("Special folder"), QStringLiteral("Query results")});
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(item->toolTip().contains(QStringLiteral("not available")));

    // The query editor picks the query: a new one, then OK.
    FlagRule rule;
    acc::PathResponder path({kWizardObjectName});
    path.expect("ReportForm", [&](QWidget& w) {
        auto& f = static_cast<QueryForm&>(w);
        EXPECT_TRUE(ACC_EVENTUALLY(f.OkButt.isVisible()));
        makeRegularClientsQuery(f, path, 0, rule);
        shot("w5-queries-special-pick");
        click(f.OkButt);
    });
    item->trigger();
    idle();
    EXPECT_EQ(path.problems(), "");
    shot("w5-queries-special-made");
    const std::vector<QString> names = acc::folderNames();
    EXPECT_NE(std::find(names.begin(), names.end(), QStringLiteral("Regular clients")), names.end());
    EXPECT_EQ(listedNames(m.MReportList), kRegular);

    ASSERT_TRUE(acc::reopenDatabase());
    idle();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Regular clients")));
    idle();
    shot("w5-queries-special-reopened");
    EXPECT_TRUE(ACC_EVENTUALLY(m.MReportList.isVisible()));
    EXPECT_EQ(listedNames(m.MReportList), kRegular);
}

}  // namespace
