// The id fixing of an import in the real main window on a copy of the demo
// database: the value fixers as a table of stored values before and after
// (with a small catalog of test actions), the formula buffer, and the
// driver on objects added the way the importers add them, with maps filled
// as an import fills them:
//
//   source folder 5050 -> the new folder "Imported"; 5051 not copied, its
//   source path that of the target's Orders/Open; 3 -> "Imported" (a key
//   that is also a target folder)
//   source record 90900 -> the new record R; 90901 -> 0 (refused); 90200
//   -> 90300 (a record the target lacks)
//   source form 12 -> Translators; 13 -> 123
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actions/actionline.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/scriptlines.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/textcodes.h"
#include "core/txtutil.h"
#include "dialogs/targets.h"
#include "import/idfix.h"
#include "import/valuefix.h"
#include "persist/folders.h"
#include "persist/importmaps.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/relations.h"
#include "persist/rellinks.h"
#include "records/folderops.h"
#include "records/recadd.h"
#include "records/rulesets.h"
#include "source_fixture.h"

namespace {

using kzmtest::formAt;
using kzmtest::SourceTest;

// Inputs and expected values are both built here, so the tests compare whole stored action lines,
// separators included.
std::string act(const std::string& key, const ActionParams& p) { return bbBuildActionLine(key, p); }

// Packs script lines into the first parameter of a "script" action. The second holds the
// variables; "x" and "y" only fill the last two, so that a test can see them being emptied.
std::string scriptOf(const ScriptLines& lines, const std::string& vars) {
    return bbBuildActionLine("script", {bbScriptToText(static_cast<int32_t>(lines.size()), lines), vars, "x", "y"});
}

// Makes a catalog entry with exactly four typed parameters. The kind decides how the fixer reads a
// parameter; kind 0 leaves it as it is.
ActionDef testAction(const std::string& key, std::array<int16_t, 4> kinds) {
    ActionDef def;
    def.key = key;
    def.paramCount = 4;
    for (size_t i = 0; i < 4; ++i) def.paramKind[i] = kinds[i];
    return def;
}

// Adds three test actions to the global catalog and fills the import maps before each test. The
// ids it keeps belong to the target database and are looked up at run time, so expected texts are
// built from them instead of being written out.
class IdFixTest : public SourceTest {
protected:
    void SetUp() override {
        SourceTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // asked for here before the database is used.
        if (HasFatalFailure()) return;
        catalog_ = ActionCatalog;
        // As the cases below show, 101 is a folder id, 102 a record id and 103 a form id. In the
        // next action 108 is a text ending in a blank and a form id, 116 a form id in the first
        // five columns, 120 a record set and 130 a sort text. Kind 109 is a formula held as
        // character codes.
        ActionCatalog.push_back(testAction("t_ids", {101, 102, 103, 0}));
        ActionCatalog.push_back(testAction("t_texts", {108, 116, 120, 130}));
        ActionCatalog.push_back(testAction("t_formula", {109, 0, 0, 0}));
        ieStartImportMaps();
        translators_ = FormsTable[static_cast<size_t>(formAt("Translators"))].id;
        std::string name = "Imported";
        imported_ = adNewFolder(3, CurrentUserIndex, 0, name, -1, "<ico>root");
        ASSERT_GT(imported_, 0);
        openOrders_ = folderAt("Orders/Open");
        ASSERT_GT(openOrders_, 0);
        txtIdMapSet(ImportIdMaps.FolderIdMap, 5050, imported_);
        txtIdMapSet(ImportIdMaps.FolderIdMap, 3, imported_);
        // Folder 5051 gets a path but no id pair. It can only be resolved in two steps: from the
        // id to its source path here, then from that path to a target id through FolderIdByPath,
        // which stays unfilled at this point.
        ParSet(ImportIdMaps.SourceFolderPaths, "5051", adFolderPath(openOrders_, 0));
        txtIdMapSet(ImportIdMaps.FormIdMap, 12, translators_);
        txtIdMapSet(ImportIdMaps.FormIdMap, 13, 123);
        txtIdMapSet(ImportIdMaps.RecordIdMap, 90200, 90300);
    }
    // The catalog is global, so the saved copy goes back before the base class tears down;
    // otherwise the test actions would still be there for later tests.
    void TearDown() override {
        ActionCatalog = catalog_;
        SourceTest::TearDown();
    }
    // The math value of a formula text.
    static std::string math(const std::string& formula) { return neMakeMathValue(formula, CompiledFormula{}); }

    // The catalog as it was before the test actions were added.
    std::vector<ActionDef> catalog_;
    int32_t translators_ = 0;
    int32_t imported_ = 0;
    int32_t openOrders_ = 0;
};

// Runs each stored action through txrImportRestoreAction and compares the whole result, so a
// parameter that should stay is checked as strictly as one that should change.
TEST_F(IdFixTest, ActionParametersAreMappedByTheirKinds) {
    // The path of folder 51 names the target's Orders/Open once rebuilt.
    ParSet(ImportIdMaps.FolderIdByPath, adFolderPath(openOrders_, 0), std::to_string(openOrders_));
    // Checks the two-step path lookup by itself first, so that a failure in the 5051 case below
    // points at the action fixer and not at the maps.
    ASSERT_EQ(ieMapFolderId(5051), openOrders_);
    const std::string t = std::to_string(translators_);
    // Kind 116 keeps the form id left-aligned in five columns with the text starting right after.
    // The new id is therefore filled up with blanks to five characters, just as 13 turns "13
    // rest" into "123  rest".
    std::string padded = t;
    padded.resize(5, ' ');
    struct Case {
        std::string in, out, why;
    };
    // The ids are picked to tell the rules apart: 12 and 13 have form pairs and 77 has none; 90200
    // has a record pair and 90999 has none. In a sort text only the number before the first
    // semicolon is a form id, so "12;3z" keeps its "3z".
    const std::vector<Case> cases = {
        {act("t_ids", {"5050", "90200", "12", "keep"}), act("t_ids", {std::to_string(imported_), "90300", t, "keep"}),
         "folder, record and form mapped; an untyped parameter kept"},
        {act("t_ids", {"3", "90999", "abc", ""}), act("t_ids", {std::to_string(imported_), "90999", "0", ""}),
         "a folder key is mapped even when the target has that folder; an unknown record stays; a form text "
         "that is no number reads 0"},
        {act("t_ids", {"5051", "0", "77", ""}), act("t_ids", {std::to_string(openOrders_), "0", "77", ""}),
         "a folder not copied finds the target folder of its path"},
        {act("t_ids", {"5052", "", "", ""}), act("t_ids", {"5052", "", "", ""}), "an unknown folder stays"},
        {act("t_texts", {"x 12", "12   rest", "9 F 5050", "12;3z"}),
         act("t_texts", {"x " + t, padded + "rest", "9 F " + std::to_string(imported_), t + ";3z"}),
         "text and form, five columns, folder record set, sort text"},
        {act("t_texts", {"x12", "13   rest", "10 Q 5", ""}), act("t_texts", {"x12", "123  rest", "10 Q 5", ""}),
         "no blank, a wider id, a query record set"},
        {act("t_texts", {"a 13", "12", "8 REL_FORM12 REL_FIELD3", ""}),
         act("t_texts", {"a 123", "12", "8 REL_FORM12 REL_FIELD3", ""}),
         "a wider form id; a short text stays; a related-records set stays"},
        {act("nosuch", {"5050", "12", "", ""}) + "\x08p4", act("nosuch", {"5050", "12", "", ""}) + "\x08p4",
         "an action the catalog lacks keeps its parameters (a fifth one joined to p3)"},
        {"", "", "an empty action"},
        {"plain text", "plain text", "not an action"},
    };
    for (const Case& c : cases) EXPECT_EQ(txrImportRestoreAction(c.in), c.out) << c.why;

    // Without any form pair, form parameters stay; without record pairs,
    // record parameters stay.
    txtIdMapClear(ImportIdMaps.FormIdMap);
    // The folder pairs stay in place, so 5050 must still be mapped below while the record and form
    // beside it are left alone.
    txtIdMapClear(ImportIdMaps.RecordIdMap);
    EXPECT_EQ(txrImportRestoreAction(act("t_ids", {"5050", "90200", "12", ""})),
              act("t_ids", {std::to_string(imported_), "90200", "12", ""}));
    // The form ids inside texts, in columns and in sort texts depend on the form pairs too, not
    // just those in plain form parameters.
    EXPECT_EQ(txrImportRestoreAction(act("t_texts", {"x 12", "12   rest", "", "12;3"})),
              act("t_texts", {"x 12", "12   rest", "", "12;3"}));
}

// Builds a script with a condition, an action, a nested script and a comment, fixes it as one
// action line, then unpacks the result level by level to check each part.
TEST_F(IdFixTest, AScriptHasItsLinesAndConditionsFixedAndItsOtherParametersEmptied) {
    RuleSet condition;
    condition.formId = 12;
    condition.ruleCount = 1;
    condition.rules.resize(1);
    // The second member is the left field id, the third the left text and the fourth the value.
    // This rule holds nothing to map, so the condition changes only in its form id.
    condition.rules[0] = {0, 1, "", "0big", ""};
    ScriptLines inner(1);
    inner[0] = {stAction, act("t_ids", {"5050", "", "", ""}), ""};
    ScriptLines lines(4);
    lines[0] = {stIf, frRuleSetToText(condition), ""};
    lines[1] = {stAction, act("t_ids", {"", "90200", "", ""}), ""};
    lines[2] = {stAction, scriptOf(inner, ""), ""};
    // The comment text equals a mapped form id on purpose: the text of a comment line must not be
    // taken for an id.
    lines[3] = {stComment, "12", ""};
    const std::string fixed = txrImportRestoreAction(scriptOf(lines, "vars"));
    std::string key;
    ActionParams p;
    ASSERT_TRUE(bbParseActionLine(fixed, key, p));
    EXPECT_EQ(key, "script");
    // All three went in non-empty, and the joined text is empty only if each of them is.
    EXPECT_EQ(p[1] + p[2] + p[3], "") << "p1 to p3 are emptied";
    ScriptLines now;
    ASSERT_TRUE(bbScriptFromText(p[0], now));
    ASSERT_EQ(now.size(), 4u);
    EXPECT_EQ(frRuleSetFromText(now[0].text)->formId, translators_);
    EXPECT_EQ(now[1].text, act("t_ids", {"", "90300", "", ""}));
    ActionParams nested;
    // The nested script is itself an action line with its script text in the first parameter, so
    // it takes the same two unpacking steps as the outer one.
    ASSERT_TRUE(bbParseActionLine(now[2].text, key, nested));
    ScriptLines innerNow;
    ASSERT_TRUE(bbScriptFromText(nested[0], innerNow));
    EXPECT_EQ(innerNow[0].text, act("t_ids", {std::to_string(imported_), "", "", ""})) << "fixed recursively";
    EXPECT_EQ(now[3].text, "12");
    // A script whose text yields no lines comes back as it was.
    const std::string broken = act("script", {"no lines", "v", "", ""});
    // Here the second parameter "v" survives as well: the emptying seen above applies only when
    // the script text can be read.
    EXPECT_EQ(txrImportRestoreAction(broken), broken);
}

// Calls the fixers for single values directly, without an action line around them. Each input
// holds 12 or 5050 where an id belongs, or a look-alike number that must stay.
TEST_F(IdFixTest, FormulasRuleSetsRecordSetsAndSortTexts) {
    const std::string t = std::to_string(translators_);
    const std::string formula = math("idsagg(|v|,12,1,|sum|)");
    const std::string fixed = txrImportRestoreMath(formula, kMathNoBuffer);
    // Compares the formula text taken out of the math value, not the whole stored value, so the
    // check does not depend on what else is stored with it.
    EXPECT_EQ(neMathValueText(fixed), "idsagg(|v|," + t + ",1,|sum|)");
    EXPECT_EQ(txrImportRestoreMath("12", kMathNoBuffer), "12") << "a plain number is no formula";
    // A coded formula parameter.
    std::string key;
    ActionParams p;
    // A formula parameter is kept as character codes inside the action line, so it is coded going
    // in and decoded again before its text is compared.
    ASSERT_TRUE(bbParseActionLine(txrImportRestoreAction(act("t_formula", {suTextToCodes(formula), "", "", ""})),
                                  key, p));
    EXPECT_EQ(neMathValueText(suCodesToText(p[0])), "idsagg(|v|," + t + ",1,|sum|)");

    // Rule sets: the form unless kept, mode-6 values keep their "6", formula
    // left sides; other values stay.
    RuleSet set;
    set.formId = 12;
    set.ruleCount = 3;
    set.rules.resize(3);
    set.rules[0] = {0, 1, "", "6" + txtEncode(formula), ""};
    // This rule has its formula on the left side, with -101 as the left id, and a plain value
    // "012" that must not be read as form 12.
    set.rules[1] = {0, -101, txtEncode(formula), "012", ""};
    set.rules[2] = {0, 12, "", "012", ""};
    // Copied before the first call changes the set, so the second call, with the flag that keeps
    // the form, also starts from form 12.
    RuleSet kept = set;
    txrImportRestoreRuleset(set, false);
    EXPECT_EQ(set.formId, translators_);
    // This must be an ASSERT: it proves the value has at least one character, without which
    // substr(1) on the next line could throw.
    ASSERT_EQ(set.rules[0].value.substr(0, 1), "6");
    EXPECT_EQ(neMathValueText(txtDecode(set.rules[0].value.substr(1))), "idsagg(|v|," + t + ",1,|sum|)");
    EXPECT_EQ(neMathValueText(txtDecode(set.rules[1].leftText)), "idsagg(|v|," + t + ",1,|sum|)");
    EXPECT_EQ(set.rules[1].value, "012");
    EXPECT_EQ(set.rules[2].leftId, 12) << "field ids are never mapped";
    txrImportRestoreRuleset(kept, true);
    EXPECT_EQ(kept.formId, 12);

    // Record-set specs: only the folder kind; sort texts in their full form.
    const std::vector<std::pair<std::string, std::string>> specs = {
        {"9 F 5050", "9 F " + std::to_string(imported_)}, {"9 F 5052", "9 F 5052"}, {"10 Q 5", "10 Q 5"},
        {"8 REL_FORM12 REL_FIELD3", "8 REL_FORM12 REL_FIELD3"}, {"", ""}, {"1", "1"}};
    for (const auto& [in, out] : specs) EXPECT_EQ(ieFixRecordSetSpec(in), out) << in;
    // An empty sort text becomes "0" here, whereas an empty sort parameter of an action stays
    // empty, as the t_texts cases above show.
    EXPECT_EQ(ieFixSortSpec(""), "0");
    EXPECT_EQ(ieFixSortSpec("12;3;5z"), t + ";3;5z");
    // Form 99 has no pair in the map, so its id stays.
    EXPECT_EQ(ieFixSortSpec("99;3"), "99;3");
}

// Counts conversions by wrapping the code editor target, which the formula fixer calls to convert
// a text. A repeated text must be answered from the buffer without another call.
TEST_F(IdFixTest, TheFormulaBufferConvertsATextOnce) {
    // A formula the conversion leaves as it is: one it gave back already.
    const std::string stays = txrImportRestoreMath(math("idsagg(|v|,77,1,|sum|)"), kMathNoBuffer);
    // The second pass must give back the same text, otherwise it could not serve below as the
    // formula without a change. Both passes run without the buffer and before the counter is
    // installed, so they do not affect the counts.
    ASSERT_EQ(txrImportRestoreMath(stays, kMathNoBuffer), stays);
    int conversions = 0;
    DialogTargets& targets = dialogTargets();
    const auto editor = targets.codeEditor;
    // The wrapper passes the request on to the real editor, so results are the same as without it.
    // It refers to local variables of this test and must be taken out again before the test ends.
    targets.codeEditor = [&](const CodeEditorRequest& request) {
        ++conversions;
        return editor(request);
    };
    const std::string changes = math("idsagg(|v|,12,1,|sum|)");
    const std::string first = txrImportRestoreMath(changes, kMathFillBuffer);
    EXPECT_EQ(txrImportRestoreMath(changes, kMathFillBuffer), first);
    EXPECT_EQ(txrImportRestoreMath(stays, kMathFillBuffer), txrImportRestoreMath(stays, kMathFillBuffer));
    // Four calls with two different texts: the first call for each converts, the second reads the
    // buffer. Only the text with form 12 came out changed, hence a fixed count of 1, while the
    // other one is listed in MathNoChange between bars.
    EXPECT_EQ(conversions, 2) << "each text is converted once";
    EXPECT_EQ(ImportIdMaps.MathFixedCount, 1);
    EXPECT_NE(ImportIdMaps.MathNoChange.find("|" + stays + "|"), std::string::npos);
    // Reading the buffer without filling it finds the first answer.
    EXPECT_EQ(txrImportRestoreMath(changes, kMathReadBuffer), first);
    EXPECT_EQ(conversions, 2);
    // The targets object outlives this test, but the counter and the saved editor that the wrapper
    // refers to do not.
    targets.codeEditor = editor;
}

// The driver on a folder, records, a query and a form the "import" added.
TEST_F(IdFixTest, TheDriverFixesWhatTheImportAdded) {
    const int32_t ordersSlot = formAt("Orders");
    const int32_t ordersForm = FormsTable[static_cast<size_t>(ordersSlot)].id;
    // Orders counts as added: a relational link field (kind 3, doing 3)
    // and a "rel_root" naming source folder 51.
    ImportIdMaps.FirstNewForm = ordersSlot - 1;
    // A reference into the table, so the checks after the driver has run see the changed form
    // without loading it again.
    FormRec& orders = FormsTable[static_cast<size_t>(ordersSlot)];
    // Starts as a copy of an existing field to get usable values for the members not set here. The
    // id must be new within the form, and the copied properties are cleared so that only the three
    // link settings remain.
    ElementRec link = orders.elements[0];
    link.id = orders.nextElementId++;
    link.kind = ekLink;
    link.name = "Client";
    link.props.clear();
    ParSet(link.props, "doing", "3");
    ParSet(link.props, "rel_rectype", "13");
    ParSet(link.props, "rel_root", "5051");
    const auto linkAt = static_cast<size_t>(orders.elementCount);
    // The vector may be longer than elementCount, which alone says how many elements are in use.
    // It therefore grows only when the slot is missing, and the count is raised separately.
    if (orders.elements.size() <= linkAt) orders.elements.resize(linkAt + 1);
    orders.elements[linkAt] = link;
    ++orders.elementCount;
    const int32_t linkField = link.id;
    size_t gridAt = 0;
    while (gridAt < linkAt && orders.elements[gridAt].kind != ekRelGrid) ++gridAt;
    ASSERT_LT(gridAt, linkAt);
    // Taken only after the resize above, which could have moved the elements and left an earlier
    // reference dangling.
    ElementRec& grid = orders.elements[gridAt];
    ParSet(grid.props, "rel_rectype", "12");
    ParSet(grid.props, "ts_form_id", "12");

    // Two imported records: one with links and a formula, one with an
    // empty link field.
    RecordRec r = adAddRecord(imported_, ordersForm, CurrentUserIndex, 1, 1, "", 0);
    RecordRec empty = adAddRecord(imported_, ordersForm, CurrentUserIndex, 1, 1, "", 0);
    ASSERT_GT(r.id, 0);
    ASSERT_GT(empty.id, 0);
    // Source record 90900 becomes r itself, so the link to 90900 added below turns into a link
    // from r to r.
    txtIdMapSet(ImportIdMaps.RecordIdMap, 90900, r.id);
    txtIdMapSet(ImportIdMaps.RecordIdMap, 90901, 0);
    txtIdMapSet(ImportIdMaps.RecordIdMap, 90902, empty.id);
    FolderRec translatorsFolder;
    neLoadFolder(folderAt("Translators"), translatorsFolder, false, true);
    const int32_t existing = translatorsFolder.recordIds[0];
    neLoadAdRec(r.id, r, false, true);
    // One link for each outcome: 90900 has a pair and is mapped, the existing Translators record
    // has none but is in the target and stays, and 99999 is neither and is dropped. Two of the
    // three remain.
    for (int32_t id : {90900, existing, 99999}) neRelLinkAdd(r, id, 0, translators_);
    adSetData(r, linkField, "90900", 0, 0);
    adSetData(r, orders.elements[0].id, math("idsagg(|v|,12,1,|sum|)"), 0, 0);
    int32_t user = -1;
    // The driver takes no arguments and works on what is stored, so the links and values must be
    // written before it runs.
    neWriteRecord(r, user);

    // The imported folder's chart source and script.
    FolderRec folder;
    neLoadFolder(imported_, folder, false, true);
    ParSet(folder.props, "cd_ds_src0", "9 F 5050");
    ParSet(folder.props, "xcal_recs", "10 Q 3");
    // Uses an action of the regular catalog: its first parameter is a folder id and its second a
    // record set. The 5051 inside the record set can only be resolved through its path.
    ParSet(folder.props, "root_script", act("moverec", {"5050", "9 F 5051", "", ""}));
    neSaveFolder(imported_, folder, false);

    // A query the target had before the import keeps its references; two
    // added queries: one on folder 5050 without a sort text, one without a
    // folder.
    const int16_t own = Head.queryCount;
    {
        QueryRec q;
        q.id = Head.nextQueryId++;
        q.name = "own";
        q.formId = ordersForm;
        ParSet(q.props, "actionss", act("t_ids", {"5050", "", "", ""}));
        ParSet(q.props, "folder", "5050");
        Head.queries[static_cast<size_t>(Head.queryCount++)] = q;
    }
    const int16_t q0 = Head.queryCount;
    for (int i = 0; i < 2; ++i) {
        QueryRec q;
        q.id = Head.nextQueryId++;
        q.name = "imported " + std::to_string(i);
        q.formId = ordersForm;
        if (i == 0) ParSet(q.props, "folder", "5050");
        ParSet(q.props, "actionss", act("t_ids", {"5050", "", "", ""}));
        Head.queries[static_cast<size_t>(Head.queryCount++)] = q;
    }
    // This is the slot of the first added query itself, whereas FirstNewForm above holds the slot
    // before Orders. The query "own" lies below it and must stay untouched.
    ImportIdMaps.FirstNewQuery = q0;

    // FolderIdByPath has not been filled in this test. The driver has to build it before it can
    // resolve folder 5051 in the link field and in the folder script.
    txrImportRestoreRelations();

    const std::string importedText = std::to_string(imported_);
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(q0)].props, "folder"), importedText);
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(q0)].props, "sort"), "0") << "no sort text gives \"0\"";
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(q0)].props, "actionss"), act("t_ids", {importedText, "", "", ""}));
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(q0 + 1)].props, "folder"), "") << "no folder stays none";
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(own)].props, "folder"), "5050") << "the target's own query is left alone";
    EXPECT_EQ(ParGet(Head.queries[static_cast<size_t>(own)].props, "actionss"), act("t_ids", {"5050", "", "", ""}));

    const ElementRec& fixedLink = orders.elements[linkAt];
    EXPECT_EQ(ParGet(fixedLink.props, "rel_root"), std::to_string(openOrders_)) << "mapped by its path";
    EXPECT_EQ(ParGet(fixedLink.props, "rel_rectype"), "123");
    const ElementRec& fixedGrid = orders.elements[gridAt];
    EXPECT_EQ(ParGet(fixedGrid.props, "rel_rectype"), std::to_string(translators_));
    EXPECT_EQ(ParGet(fixedGrid.props, "ts_form_id"), std::to_string(translators_));

    // Loaded afresh, because the local folder still holds the values from before the driver ran.
    FolderRec after;
    neLoadFolder(imported_, after, false, true);
    EXPECT_EQ(ParGet(after.props, "cd_ds_src0"), "9 F " + importedText);
    EXPECT_EQ(ParGet(after.props, "xcal_recs"), "10 Q 3");
    EXPECT_EQ(ParGet(after.props, "root_script"),
              act("moverec", {importedText, "9 F " + std::to_string(openOrders_), "", ""}));

    RecordRec fixed;
    neLoadAdRec(r.id, fixed, true, true);
    int32_t count = 0;
    std::vector<int32_t> ids;
    neGetRelatedIds(fixed, translators_, count, ids, 0, true);
    // The vector can hold more entries than count reports. The max keeps a negative count from
    // turning into a huge size.
    ids.resize(static_cast<size_t>(std::max(count, 0)));
    // Both lists are sorted because the order of the links is not part of what is checked.
    std::sort(ids.begin(), ids.end());
    std::vector<int32_t> expected = {existing, r.id};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << "90900 mapped, the target's record kept, the unknown one dropped";
    EXPECT_EQ(adGetData(fixed, linkField), std::to_string(r.id));
    EXPECT_EQ(neMathValueText(adGetData(fixed, orders.elements[0].id)),
              "idsagg(|v|," + std::to_string(translators_) + ",1,|sum|)");
    RecordRec blank;
    neLoadAdRec(empty.id, blank, true, true);
    EXPECT_EQ(adGetData(blank, linkField), "0") << "an empty link field becomes \"0\"";
}

// Runs the driver on freshly started maps to show that it rebuilds the path list even when there
// is nothing to fix.
TEST_F(IdFixTest, WithNothingImportedThePathsAreRebuiltAndTheLastFolderOfAPathWins) {
    std::string twin = "Twin";
    const int32_t first = adNewFolder(3, CurrentUserIndex, 0, twin, -1, "<ico>root");
    // The variable is set again so that both calls start from the same name.
    twin = "Twin";
    const int32_t second = adNewFolder(3, CurrentUserIndex, 0, twin, -1, "<ico>root");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    ieStartImportMaps();
    // If the old text were kept, the two lookups below would not find their paths.
    ImportIdMaps.FolderIdByPath = "stale";
    txrImportRestoreRelations();
    EXPECT_EQ(ParGetNum(ImportIdMaps.FolderIdByPath, adFolderPath(second, 0)), second);
    EXPECT_EQ(ParGetNum(ImportIdMaps.FolderIdByPath, adFolderPath(openOrders_, 0)), openOrders_);
}

}  // namespace
