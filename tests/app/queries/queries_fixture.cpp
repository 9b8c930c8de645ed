// The query window tests' fixture.
#include "queries_fixture.h"

#include <QImage>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist_fixture.h"
#include "queries/queryform.h"
#include "queries/rulegrid.h"
#include "queries/sortform.h"
#include "records/ruleedit.h"
#include "testpaths.h"

namespace kzmtest {
namespace {

ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Takes the elements by value and moves them into the record, so the count must be read from
// f.elements, not from the emptied parameter.
FormRec form(int32_t id, const char* name, std::vector<ElementRec> elements) {
    FormRec f;
    f.id = id;
    f.name = name;
    f.icon = "<ico>record";
    f.elements = std::move(elements);
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

}  // namespace

void QueriesTest::SetUp() {
    // The static runs the load once per test process; later tests only check its stored result.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    resetPersistModel();
    dialogTargetsReset();
    ruleEditHooksReset();
    ruleBuffer() = {};
    // Slot 0 stays a blank record and the forms start at slot 1, so formCount is 2 while the table
    // holds kFormSlots entries.
    FormsTable.assign(kFormSlots, FormRec{});
    FormsTable[1] = form(10, "Clients", {element(1, ekText, "Name"), element(2, ekText, "City"),
                                          element(3, ekLabel, "Caption")});
    FormsTable[2] = form(20, "Orders", {element(1, ekText, "Item")});
    Head.formCount = 2;
    lookupHooks().databaseReady = [] { return true; };
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    for (const char* key : {"query", "<ico>record", "arsel", "new", "del"}) images_.Add(key, pic);
    uiSetMenuImages(&images_);
    messages_ = std::make_unique<FakeMessageBox>();
    inputs_ = std::make_unique<FakeInputBox>();
    // The opening is counted before ruleDialog is consulted, so a cancelled dialog counts too. The
    // lambda captures this, so TearDown must reset the hooks before the fixture dies.
    ruleEditHooks().editRule = [this](Rule& r, int32_t, const std::string&, const std::string&) {
        ++ruleDialogOpened;
        return ruleDialog ? ruleDialog(r) : false;
    };
}

void QueriesTest::TearDown() {
    qrUnloadQueryEditor();
    qrUnloadSortForm();
    messages_->verifyAllConsumed();
    inputs_->verifyAllConsumed();
    inputs_.reset();
    messages_.reset();
    // The registered pointer refers to a member of this fixture and would dangle in the next test.
    uiSetMenuImages(nullptr);
    ruleEditHooksReset();
    lookupHooksReset();
    dialogTargetsReset();
    resetPersistModel();
}

Rule QueriesTest::rule(const std::string& value, std::initializer_list<std::pair<const char*, const char*>> props) {
    Rule r;
    r.op = 3;
    r.leftId = 1;
    // The text is stored behind a "0" prefix: rule("a") holds "0a", which is what tests compare
    // with.
    r.value = "0" + value;
    for (const auto& [k, v] : props) ParSet(r.props, k, v);
    return r;
}

// Rule 0 is the comment rule, so the caller's first rule lands at index 1 and ruleCount includes
// both: 31 rules passed give 32. A "br_o" among commentProps opens brackets before the first rule.
RuleSet QueriesTest::clientsSet(std::initializer_list<std::pair<const char*, const char*>> commentProps,
                                std::vector<Rule> rules) {
    RuleSet set;
    set.id = 1;
    set.formId = 10;
    Rule comment;
    ParSet(comment.props, "comment", "1");
    for (const auto& [k, v] : commentProps) ParSet(comment.props, k, v);
    set.rules.push_back(comment);
    for (Rule& r : rules) set.rules.push_back(std::move(r));
    set.ruleCount = static_cast<int16_t>(set.rules.size());
    return set;
}

}  // namespace kzmtest
