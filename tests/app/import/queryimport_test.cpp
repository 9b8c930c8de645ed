// Importing stored queries from the source of source_fixture.h, which the
// tests give queries first: one picked query with its own rule set for the
// mapped form, and the whole queries and rule-set tables.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "dialogs/inputdlg.h"
#include "dialogs/selectfield.h"
#include "import/formimport.h"
#include "import/queryimport.h"
#include "import/source.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/importmaps.h"
#include "persist/model.h"
#include "records/queries.h"
#include "records/rulesets.h"
#include "source_fixture.h"
#include "ui/dialogs.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// The source's queries: ids 5 (Customers), 9 (Translators) and 11 (Projects,
// a form the target lacks), each with a named rule set, and a colour rule
// set of no query.
constexpr int32_t kClientsQuery = 5;
constexpr int32_t kProjectsQuery = 11;

// Fixture whose source database holds queries with rule sets of their own, while the target is the
// open database when a test starts. The helpers queue the dialog answers and look up queries and
// rule sets by id in the open database.
class QueryImportTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check keeps
        // the rest from running on databases that were not made.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(neCloseDB());
        neLoadDB(source_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // The source is the open database here, so FormsTable, Head and RuleSetList are the
        // source's own.
        addQuery(kClientsQuery, "Big clients", FormsTable[1].id);
        addQuery(9, "Cheap translators", FormsTable[static_cast<size_t>(formAt("Translators"))].id);
        addQuery(kProjectsQuery, "Late projects", sourceProjectsId_);
        // Counts the queries the source had already as well as the three added ones.
        sourceQueries_ = Head.queryCount;
        const int32_t colour = frNewRuleSet(FormsTable[1].id);
        RuleSetList.items[static_cast<size_t>(frRuleSetIndex(colour))].name = "source colours";
        // Closing comes after the save, since the import later reads the source from its file.
        ASSERT_TRUE(neSaveAll());
        ASSERT_TRUE(neCloseDB());
        neLoadDB(target_, 0, "", "");
        ASSERT_FALSE(NoDatabaseOpen);
        // Runs with the target open: it pairs the source's forms with the target's, and the import
        // of a single query relies on that map.
        ieMapFormsBySignature(source_.toStdString());
    }
    int16_t sourceQueries_ = 0;
    static void addQuery(int32_t id, const std::string& name, int32_t formId) {
        const int32_t set = frNewRuleSet(formId);
        ASSERT_GT(set, 0);
        RuleSet& rs = RuleSetList.items[static_cast<size_t>(frRuleSetIndex(set))];
        rs.name = name + " rules";
        // Only one rule counts although four places are made, so the imported set must report 1 as
        // well.
        rs.ruleCount = 1;
        rs.rules.resize(4);
        rs.rules[0].value = "0big";
        QueryRec q;
        q.id = id;
        q.name = name;
        q.formId = formId;
        q.ruleSetId = set;
        Head.queries[static_cast<size_t>(Head.queryCount++)] = q;
        // The next id stays above every id in use: after 5, 9 and 11 it is at least 12.
        Head.nextQueryId = std::max(Head.nextQueryId, id + 1);
    }
    void pickQuery(int32_t id) {
        // Queues the answer for the list of the source's queries, so it must be called before
        // ieImportQuery, and before answerTwoOptions where a question follows.
        modals.expect("SelectFieldForm", [id](QWidget& d) {
            auto& f = static_cast<SelectFieldForm&>(d);
            f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(id)));
            f.OkButt.Press();
        });
    }
    void answerTwoOptions(int option) {
        modals.expect("InputForm", [option](QWidget& d) {
            auto& f = static_cast<InputForm&>(d);
            // -1 stands for Cancel; any other value is an index into TValOpt.
            if (option == -1) {
                f.CancelButt.Press();
                return;
            }
            f.TValOpt[static_cast<size_t>(option)]->setChecked(true);
            f.OkButt.Press();
        });
    }
    static const QueryRec* query(int32_t id) {
        // The result points into Head and is null for an unknown id. Fetch it again after an
        // import, which may change the slots.
        const int16_t at = adQueryIndexById(id, true);
        return at < 0 ? nullptr : &Head.queries[static_cast<size_t>(at)];
    }
    static const RuleSet* ruleSet(int32_t id) {
        const int16_t at = frRuleSetIndex(id);
        return at < 0 ? nullptr : &RuleSetList.items[static_cast<size_t>(at)];
    }
};

TEST_F(QueryImportTest, OneQueryComesWithItsOwnRuleSetAsAnswered) {
    const int32_t clientsForm = FormsTable[1].id;
    ASSERT_EQ(txtIdMapGet(ImportIdMaps.FormIdMap, clientsForm), clientsForm);
    const int16_t base = Head.queryCount;  // the demo's own queries
    // Id 5 must be free in the target, or the first case would already bring the question.
    ASSERT_EQ(adQueryIndexById(kClientsQuery, true), -1);
    struct Case {
        const char* name;
        int32_t pick;
        int option;            // -2: no question
        bool result;
        int16_t added;         // queries added so far
        int32_t madeId;        // the query that must hold the import
    };
    // The cases build on one another. The first brings in query 5, so the next three find the id
    // taken and are asked. Option 0 makes query 6, because the first import moved the next id to
    // 6; option 1 overwrites query 5, so the count stays at base + 2.
    const Case cases[] = {
        {"a free id is kept", kClientsQuery, -2, true, 1, kClientsQuery},
        {"cancel changes nothing", kClientsQuery, -1, false, 1, 0},
        {"option 0 takes the next id", kClientsQuery, 0, true, 2, kClientsQuery + 1},
        {"option 1 replaces in place", kClientsQuery, 1, true, 2, kClientsQuery},
        {"an unmapped form warns", kProjectsQuery, -2, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t sets = RuleSetList.count;
        const QueryRec* old = query(c.madeId);
        // Copied before the import, because option 1 overwrites the slot that old points to.
        const int32_t oldSet = old ? old->ruleSetId : 0;
        const size_t messages = box().messages().size();
        pickQuery(c.pick);
        if (c.option != -2) answerTwoOptions(c.option);
        EXPECT_EQ(ieImportQuery(source_.toStdString()), c.result);
        EXPECT_EQ(Head.queryCount, base + c.added);
        if (c.pick == kProjectsQuery) {
            ASSERT_EQ(box().messages().size(), messages + 1);
            EXPECT_EQ(box().messages().back().text, txtGet(1820, 0));
        }
        if (!c.result) {
            // A cancelled or refused import must not leave behind a rule set that no query uses.
            EXPECT_EQ(RuleSetList.count, sets);
            continue;
        }
        const QueryRec* q = query(c.madeId);
        ASSERT_NE(q, nullptr);
        EXPECT_EQ(q->name, "Big clients");
        EXPECT_EQ(q->formId, clientsForm);
        // The form id stands in the query's props as well as in formId, and both must carry the
        // target's id.
        EXPECT_EQ(ParGetNum(q->props, "ts_form_id"), clientsForm);
        EXPECT_GT(Head.nextQueryId, q->id);
        const RuleSet* rs = ruleSet(q->ruleSetId);
        ASSERT_NE(rs, nullptr);
        EXPECT_EQ(rs->name, "Big clients rules");
        EXPECT_EQ(rs->ruleCount, 1);
        EXPECT_EQ(rs->rules[0].value, "0big");
        if (c.option == 1) {
            EXPECT_EQ(ruleSet(oldSet), nullptr) << "the replaced query's rule set is deleted";
            // One rule set is made and the replaced one deleted, so the count is level; in the
            // other successful cases it grows by one.
            EXPECT_EQ(RuleSetList.count, sets);
        } else {
            EXPECT_EQ(RuleSetList.count, sets + 1);
        }
    }
    // Replacing a query deletes its rule set, so a set shared by two queries would be lost to the
    // other one. insert gives false in second for an id seen before.
    std::set<int32_t> used;
    for (int16_t i = 0; i < Head.queryCount; ++i)
        EXPECT_TRUE(used.insert(Head.queries[static_cast<size_t>(i)].ruleSetId).second) << "shared rule set";
}

TEST_F(QueryImportTest, TheWholeTablesReplaceTheTargetsAfterYes) {
    const int32_t mine = frNewRuleSet(FormsTable[1].id);
    RuleSetList.items[static_cast<size_t>(frRuleSetIndex(mine))].name = "target colours";
    // A full copy, so that the comparison after No covers the contents of the rule sets and not
    // just their number.
    const auto before = RuleSetList;
    const int16_t queries = Head.queryCount;
    // Cleared so that wasOpen can only come from the import under test.
    SavedDatabase = {};  // the form map of the set-up opened the source

    box().expect(txtGet(338, 1), vbNo);
    ieImportAllQueries(source_.toStdString(), false);
    EXPECT_EQ(RuleSetList, before);
    EXPECT_EQ(Head.queryCount, queries);
    EXPECT_FALSE(SavedDatabase.wasOpen) << "the source was not opened";

    box().expect(txtGet(338, 1), vbYes);
    ieImportAllQueries(source_.toStdString(), false);
    // Reads RuleSetList anew at each call, so it serves both right after the import and after the
    // reload.
    auto names = [] {
        std::set<std::string> n;
        for (int16_t i = 0; i < RuleSetList.count; ++i) n.insert(RuleSetList.items[static_cast<size_t>(i)].name);
        return n;
    };
    // The count equals the source's alone: the target's own queries are replaced, not added to.
    EXPECT_EQ(Head.queryCount, sourceQueries_);
    EXPECT_TRUE(names().count("source colours"));
    EXPECT_FALSE(names().count("target colours"));
    // The test calls no neSaveAll before closing, so what is loaded next was written by the import
    // itself.
    ASSERT_TRUE(neCloseDB());
    neLoadDB(target_, 0, "", "");
    ASSERT_FALSE(NoDatabaseOpen);
    EXPECT_EQ(Head.queryCount, sourceQueries_) << "saved";
    // The whole table brings this query along although its form is missing in the target, whereas
    // the import of a single query refuses it.
    EXPECT_NE(query(kProjectsQuery), nullptr);
    EXPECT_TRUE(names().count("source colours"));
}

}  // namespace
