// Special elements and the pick lists of forms, fields and record sets, over
// a small forms model with list and combo boxes.
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/numtext.h"
#include "core/textable.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "fake_services.h"
#include "ui/controls.h"
#include "ui/picklists.h"

namespace {

// Value kinds of fields by (form index, element id), as the records layer
// would answer them after following relations.
class FakeFieldKinds final : public FieldKindService {
public:
    // The constructor registers the object and the destructor always clears the registration,
    // whichever service is set by then. Two of these alive at once would leave none registered as
    // soon as one of them goes.
    FakeFieldKinds() { setFieldKindService(this); }
    ~FakeFieldKinds() override { setFieldKindService(nullptr); }
    // A field missing from the map answers 1, a kind the number filter turns down, so only fields
    // listed by hand can pass as numbers.
    int fieldValueKind(int16_t formIndex, int32_t fieldId) override {
        auto it = kinds.find({formIndex, fieldId});
        return it == kinds.end() ? 1 : it->second;
    }
    // The first half of the key is the slot in FormsTable, not the form's id: {1, 3} is element 3
    // of the form in slot 1, whose id is 10.
    std::map<std::pair<int16_t, int32_t>, int> kinds;
};

// A systemFlag of -1 marks the element that the skipFlagged filter drops; the default 0 leaves it
// in.
ElementRec pickElement(int32_t id, int16_t kind, const char* name, int16_t systemFlag = 0) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    e.systemFlag = systemFlag;
    return e;
}

// A nonzero hidden value keeps the form out of the form list.
FormRec form(int32_t id, const char* name, std::vector<ElementRec> elements, int32_t hidden = 0) {
    FormRec f;
    f.id = id;
    f.name = name;
    f.hidden = hidden;
    f.elements = std::move(elements);
    // The count is taken from f.elements because the parameter has been moved from by now. It must
    // agree with the vector, so a test that adds an element later has to raise it by hand.
    f.elementCount = static_cast<int16_t>(f.elements.size());
    return f;
}

// Items of a list as (text, item data) pairs.
std::vector<std::pair<std::string, int32_t>> pickedItems(const ListItems& list) {
    std::vector<std::pair<std::string, int32_t>> out;
    for (int i = 0; i < list.ListCount(); ++i) out.emplace_back(list.List(i), list.ItemData(i));
    return out;
}

using Items = std::vector<std::pair<std::string, int32_t>>;

// Three listed forms and one unlisted, the texts 855 and 3990, and an open
// database as far as the lookups are concerned. Everything is put back.
class PickLists : public ::testing::Test {
protected:
    // The globals are saved before the first ASSERT. A failed ASSERT leaves SetUp early, yet
    // TearDown still runs and dereferences savedTexts.
    void SetUp() override {
        savedTexts = std::make_unique<TextTableRec>(TextTable);
        savedForms = FormsTable;
        savedFormCount = Head.formCount;
        ASSERT_TRUE(dir.isValid());
        QFile f(dir.path() + "/main_tst.txt");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Lines numbered 00000 continue the entry above them. Title and its twelve followers give
        // text 855 thirteen parts, one for each special element: index 0 is Title and index 12 is
        // Position.
        std::string texts = "[lang Test]\r\n00855  Title\r\n";
        for (const char* line : {"Icon", "Files", "Links", "Found", "Folder", "Owner", "Access",
                                 "Created", "Creator", "Changed", "Changer", "Position"})
            texts += std::string(" 00000 ") + line + "\r\n";
        // Here the position of a follower is the kind of record set it names: the first, Current
        // record, is kind 1, the fourth, Results, is kind 4, and the seventh, Result list, is kind
        // 7. Reordering these lines would break the expected texts.
        texts += "03990  Record sets\r\n";
        for (const char* line : {"Current record", "Current folder", "Selected rows", "Results",
                                 "Variable", "Report list", "Result list"})
            texts += std::string(" 00000 ") + line + "\r\n";
        f.write(texts.c_str());
        // Closing flushes the buffered text, which txtLoad then reads back through the file's
        // name.
        f.close();
        ASSERT_TRUE(txtLoad(f.fileName(), false));

        // Every slot starts out blank, and the forms are placed from slot 1 upwards, so slot 0
        // stays empty and formCount is also the last slot in use.
        FormsTable.assign(kFormSlots, FormRec{});
        // Each element is there for a filter: 2 is a label and holds no data, 3, 4 and 6 are
        // numbers by their kinds below, 5 is a number but flagged, and 7 is a grid that still
        // counts as data.
        FormsTable[1] = form(10, "Clients",
                             {pickElement(1, ekText, "Name"), pickElement(2, ekLabel, "Caption"),
                              pickElement(3, ekText, "Amount"), pickElement(4, ekText, "Total"),
                              pickElement(5, ekText, "Secret", -1), pickElement(6, ekLink, "Rate"),
                              pickElement(7, ekRelGrid, "Orders grid")});
        FormsTable[2] = form(20, "Internal", {pickElement(1, ekText, "X")}, 1);
        FormsTable[3] = form(30, "Orders", {pickElement(1, ekText, "Item")});
        // A form without elements is still listed.
        FormsTable[4] = form(40, "Products", {});
        Head.formCount = 4;
        // Kinds 8 and 109 both pass as numbers. Elements 1, 2 and 7 are left out and so answer 1.
        kinds.kinds = {{{1, 3}, 8}, {{1, 4}, 109}, {{1, 6}, 8}, {{1, 5}, 8}};
        lookupHooks().databaseReady = [] { return true; };
        // The hooks are global, so each test starts from the defaults and replaces only those it
        // needs.
        pickListHooksReset();
    }
    // The field kinds need no line here: the member kinds unregisters itself when the fixture is
    // destroyed, which happens after TearDown.
    void TearDown() override {
        TextTable = *savedTexts;
        FormsTable = savedForms;
        Head.formCount = savedFormCount;
        lookupHooksReset();
        pickListHooksReset();
    }

    std::unique_ptr<TextTableRec> savedTexts;
    std::vector<FormRec> savedForms;
    int32_t savedFormCount = 0;
    QTemporaryDir dir;
    FakeFieldKinds kinds;
};

TEST_F(PickLists, SpecialElementsByIndexAndById) {
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {-2, "Title"},     {-3, "Icon"},     {-41, "Files"},     {-51, "Links"},    {-6, "Found"},
        {-5, "Folder"},    {-26, "Owner"},   {-25, "Access"},    {-250, "Created"},
        {-251, "Creator"}, {-252, "Changed"}, {-253, "Changer"}, {-256, "Position"}};
    // Each index is checked both ways: the index gives id and name, and the id alone must lead
    // back to the same name.
    for (int16_t i = 0; i < 13; ++i) {
        int32_t id = 0;
        std::string name;
        GetSpecialElByI(i, id, name);
        EXPECT_EQ(id, expected[static_cast<size_t>(i)].first) << i;
        EXPECT_EQ(name, expected[static_cast<size_t>(i)].second) << i;
        EXPECT_EQ(glSpecialElName(id), name) << i;
    }
    // The record id, real fields and other negative ids are no special elements.
    for (int32_t id : {-7, -1, 0, 2, 250, -300000, -252000}) EXPECT_EQ(glSpecialElName(id), "") << id;
}

TEST_F(PickLists, SpecialElementIndexOutOfRangeIsReported) {
    kzmtest::FakeMessageBox box;  // fails the test on any box
    // 13 is one past the last valid index and -1 one before the first.
    for (int16_t bad : {int16_t{13}, int16_t{-1}}) {
        // A new log for each index lets the test demand exactly one line per call.
        kzmtest::FakeDbLog log;
        // The presets show what a failed call does to its outputs: the id keeps its 77, while the
        // name is emptied.
        int32_t id = 77;
        std::string name = "old";
        GetSpecialElByI(bad, id, name);
        EXPECT_EQ(id, 77) << bad;
        EXPECT_EQ(name, "") << bad;
        ASSERT_EQ(log.lines().size(), 1u) << bad;
        EXPECT_EQ(log.lines()[0].category, "error");
        // rfind with position 0 can match only at the start, so this is a prefix test and the rest
        // of the message is left open.
        EXPECT_EQ(log.lines()[0].text.rfind("GetSpecialElByI failed: index " + std::to_string(bad), 0), 0u)
            << log.lines()[0].text;
    }
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(PickLists, FormListSkipsUnlistedFormsAndSelectsById) {
    ComboBox combo;
    combo.AddItem("stale");
    // With false as the last argument the stale item goes. Form 20 is hidden, so form 30 from slot
    // 3 lands in row 1: rows follow the listed forms, not the slots.
    glFillFormList(combo, 30, false);
    EXPECT_EQ(pickedItems(combo), (Items{{"Clients", 10}, {"Orders", 30}, {"Products", 40}}));
    EXPECT_EQ(combo.ListIndex(), 1);

    // Unknown or unlisted id: nothing selected, the selection stays as it was.
    ListBox list;
    // Form 20 exists but has no row, so there is nothing to select.
    glFillFormList(list, 20, false);
    EXPECT_EQ(list.ListIndex(), -1);
    list.SetListIndex(2);
    glFillFormList(list, 999, false);
    EXPECT_EQ(list.ListCount(), 3);

    // Keeping items appends after them.
    ListBox kept;
    kept.AddItem("(none)");
    kept.SetItemData(0, 0);
    // The kept item holds row 0 and pushes each form down by one, which puts form 40 in row 3.
    glFillFormList(kept, 40, true);
    EXPECT_EQ(pickedItems(kept), (Items{{"(none)", 0}, {"Clients", 10}, {"Orders", 30}, {"Products", 40}}));
    EXPECT_EQ(kept.ListIndex(), 3);
}

// The filters add up. With all three on, the label goes as no data, 1 and 7 go as no numbers and 5
// goes as flagged, which leaves 3, 4 and 6.
TEST_F(PickLists, FieldListFilters) {
    struct Case {
        const char* what;
        bool dataOnly, numbersOnly, skipFlagged;
        std::vector<int32_t> ids;
    } cases[] = {
        {"all", false, false, false, {1, 2, 3, 4, 5, 6, 7}},
        {"data only", true, false, false, {1, 3, 4, 5, 6, 7}},
        {"numbers and formulas, also through a relation", false, true, false, {3, 4, 5, 6}},
        {"without flagged", false, false, true, {1, 2, 3, 4, 6, 7}},
        {"all filters", true, true, true, {3, 4, 6}},
    };
    for (const Case& c : cases) {
        ListBox list;
        list.AddItem("old");
        // The arguments after the form id are data only, keep items, id to select, numbers only
        // and skip flagged. No element has the id 0, so no row gets selected.
        glFillFieldList(list, 10, c.dataOnly, false, 0, c.numbersOnly, c.skipFlagged);
        std::vector<int32_t> ids;
        for (int i = 0; i < list.ListCount(); ++i) ids.push_back(list.ItemData(i));
        EXPECT_EQ(ids, c.ids) << c.what;
        EXPECT_EQ(list.ListIndex(), -1) << c.what;
    }
    // Without the records layer no field counts as a number.
    setFieldKindService(nullptr);
    ListBox none;
    glFillFieldList(none, 10, false, false, 0, true, false);
    EXPECT_EQ(none.ListCount(), 0);
    setFieldKindService(&kinds);
}

TEST_F(PickLists, FieldListPutsFieldsBeforeKeptItemsAndSelects) {
    ComboBox combo;
    combo.AddItem("(special)");
    combo.SetItemData(0, -2);
    // Kept items end up after the fields, the opposite of the form list, which appends after them.
    // Field 1 is therefore row 0.
    glFillFieldList(combo, 30, true, true, 1, false, false);
    EXPECT_EQ(pickedItems(combo), (Items{{"Item", 1}, {"(special)", -2}}));
    EXPECT_EQ(combo.ListIndex(), 0);

    // Selecting by id, not by name: two fields may share a name.
    FormsTable[3].elements.push_back(pickElement(9, ekText, "Item"));
    FormsTable[3].elementCount = 2;
    // Both rows read "Item". A search by text would stop at row 0; id 9 is in row 1.
    glFillFieldList(combo, 30, false, false, 9, false, false);
    EXPECT_EQ(combo.ListIndex(), 1);

    // An unknown form only clears the list (or leaves the kept items).
    glFillFieldList(combo, 99, false, true, 0, false, false);
    EXPECT_EQ(combo.ListCount(), 2);
    glFillFieldList(combo, 99, false, false, 0, false, false);
    EXPECT_EQ(combo.ListCount(), 0);
}

TEST_F(PickLists, RecordSetListBySource) {
    // The brackets show exactly what the hook was given: the source with its kind put in front, so
    // "F 12" arrives as "9 F 12" and "Q 4" as "10 Q 4".
    pickListHooks().recordSetDescription = [](const std::string& t) { return "<" + t + ">"; };
    struct Case {
        const char* source;
        // In the relation source, form id 10 and field id 6 are resolved to their names, giving
        // "Clients: Rate". When either is not found, the general list takes over, and with nothing
        // to offer it falls back to the current record.
        Items expected;
    } cases[] = {
        {"F 12", {{"<9 F 12>", 9}}},
        {"Q 4", {{"<10 Q 4>", 10}}},
        {"- ids", {{"Variable: [$ids]", 5}}},
        {"REL_FIELD FROMREL_FORM10;FROMREL_FIELD6;", {{"Clients: Rate", 8}}},
        // The relation field is gone: the general list.
        {"REL_FIELD FROMREL_FORM10;FROMREL_FIELD66;", {{"Current record", 1}}},
        {"REL_FIELD FROMREL_FORM77;FROMREL_FIELD6;", {{"Current record", 1}}},
        {"something else", {{"Current record", 1}}},
        {"", {{"Current record", 1}}},
    };
    for (const Case& c : cases) {
        ListBox list;
        list.AddItem("old");
        // A row is selected beforehand so that the -1 below proves that filling drops the
        // selection.
        list.SetListIndex(0);
        glFillRecordSetList(list, 0, c.source, "");
        EXPECT_EQ(pickedItems(list), c.expected) << c.source;
        EXPECT_EQ(list.ListIndex(), -1) << c.source;
    }
}

TEST_F(PickLists, GeneralRecordSetList) {
    pickListHooks().currentFolderName = [] { return std::string("Inbox"); };
    struct Case {
        const char* what;
        int32_t record;
        int32_t folderRecords;
        RecordGridState grids;
        const char* current;
        // The order matters: 1, 3, 2, then 4, then the report lists. Kind 1 also stands in when
        // nothing else would be offered.
        std::vector<int32_t> kinds;
    };
    RecordGridState selection;
    selection.lastGridExists = true;
    selection.lastGridSelected = 2;
    RecordGridState noSelection = selection;
    noSelection.lastGridSelected = 0;
    // Kind 4 stands for the results. The other list, kind 6, is offered for its rows alone, since
    // this state never sets reportListVisible.
    RecordGridState results;  // MReportList shows results, ReportList has rows too
    results.queryRows = 5;
    results.queryVisible = true;
    results.queryGrid = kSetMReportList;
    results.reportListRows = 3;
    RecordGridState hiddenResults = results;
    hiddenResults.queryVisible = false;
    // The roles are swapped: ReportList holds the results, so its rows no longer bring up kind 6,
    // and the four rows of MReportList bring up kind 7.
    RecordGridState reportResults = results;  // ReportList shows the results
    reportResults.queryGrid = kSetReportList;
    reportResults.mReportListRows = 4;
    // Without results each list needs both rows and visibility, and kind 7 comes before kind 6.
    RecordGridState lists;  // no results, both lists visible with rows
    lists.mReportListRows = 2;
    lists.mReportListVisible = true;
    lists.reportListRows = 1;
    lists.reportListVisible = true;
    RecordGridState hiddenLists = lists;
    hiddenLists.reportListVisible = false;
    const Case cases[] = {
        {"nothing at all", 0, 0, {}, "", {1}},
        {"current record", 12, 0, {}, "", {1}},
        {"grid selection", 0, 0, selection, "", {3}},
        {"grid without selection", 0, 0, noSelection, "", {1}},
        {"folder with records", 0, 4, {}, "", {2}},
        {"everything in order", 12, 4, selection, "", {1, 3, 2}},
        {"results beside a report list", 0, 0, results, "", {4, 6}},
        {"results not visible", 0, 0, hiddenResults, "", {1}},
        {"results in the report list", 0, 0, reportResults, "", {4, 7}},
        {"lists without results", 0, 0, lists, "", {7, 6}},
        {"a hidden list is not offered", 0, 0, hiddenLists, "", {7}},
        // The current kind is offered even where its condition fails.
        {"current kind 4", 0, 0, {}, "4", {4}},
        {"current kind 6 without results", 0, 0, {}, "6 x", {6}},
        {"current kind 7 without results", 0, 0, {}, "7", {7}},
        {"current kind 6 with results elsewhere", 0, 0, reportResults, "6", {4, 6, 7}},
        {"current kind 2", 0, 0, {}, "2", {2}},
        {"current kind 3", 0, 0, {}, "3", {3}},
        {"current kind 1", 0, 0, selection, "1", {1, 3}},
        // Only the first character is read: kind 10 reads as 1.
        {"current kind 10", 0, 0, selection, "10 Q 4", {1, 3}},
        {"no digit", 0, 0, {}, "x", {1}},
    };
    for (const Case& c : cases) {
        // The hooks refer to the loop's case, so they must be set anew in each round, and both are
        // replaced again before the last part calls the function.
        pickListHooks().recordGrids = [&c] { return c.grids; };
        pickListHooks().currentFolderRecordCount = [&c] { return c.folderRecords; };
        ComboBox combo;
        glFillRecordSetList(combo, c.record, "", c.current);
        std::vector<int32_t> kinds;
        for (int i = 0; i < combo.ListCount(); ++i) kinds.push_back(combo.ItemData(i));
        EXPECT_EQ(kinds, c.kinds) << c.what;
        EXPECT_EQ(combo.ListIndex(), -1) << c.what;
    }
    // The entry texts.
    pickListHooks().recordGrids = [&] { return results; };
    pickListHooks().currentFolderRecordCount = [] { return 1; };
    ListBox list;
    // Record 5 brings in kind 1 and the folder's single record kind 2. No grid selection is set in
    // this state, so kind 3 comes from the current value "3" alone.
    glFillRecordSetList(list, 5, "", "3");
    EXPECT_EQ(pickedItems(list), (Items{{"Current record", 1},
                                  {"Selected rows", 3},
                                  {"Current folder Inbox", 2},
                                  {"Results", 4},
                                  {"Report list", 6}}));
}

// No hook is replaced here, so the defaults set by SetUp are at work, and they take the folder's
// name and record count from RootNow.
TEST_F(PickLists, RecordSetListReadsTheCurrentFolder) {
    // TearDown does not restore RootNow, so the test does it itself. It uses only EXPECT, which
    // never leaves the function before the last line.
    const FolderRec saved = RootNow;
    RootNow = FolderRec{};
    RootNow.name = "Main";
    RootNow.recordCount = 3;
    ListBox list;
    glFillRecordSetList(list, 0, "", "");
    EXPECT_EQ(pickedItems(list), (Items{{"Current folder Main", 2}}));
    RootNow.recordCount = 0;
    glFillRecordSetList(list, 0, "", "");
    EXPECT_EQ(pickedItems(list), (Items{{"Current record", 1}}));
    RootNow = saved;
}

TEST_F(PickLists, SelectByItemData) {
    ListBox list;
    for (auto [text, data] : Items{{"a", 4}, {"same", 7}, {"b", 7}, {"c", -2}}) {
        list.AddItem(text);
        // NewIndex names the row just added, so the data stays with its text wherever the list
        // puts it.
        list.SetItemData(list.NewIndex(), data);
    }
    EXPECT_TRUE(glSelectByItemData(list, 7));
    EXPECT_EQ(list.ListIndex(), 1);  // the first of two
    EXPECT_TRUE(glSelectByItemData(list, -2));
    EXPECT_EQ(list.ListIndex(), 3);
    // A failed search must leave the earlier selection, row 3, alone.
    EXPECT_FALSE(glSelectByItemData(list, 5));
    EXPECT_EQ(list.ListIndex(), 3);

    // A list whose texts look like numbers is still selected by data.
    ComboBox combo;
    // Texts and data are crossed: the text "7" is in row 0 and the data 7 in row 1, so only a
    // search by data gives row 1.
    for (auto [text, data] : Items{{"7", 1}, {"1", 7}}) {
        combo.AddItem(text);
        combo.SetItemData(combo.NewIndex(), data);
    }
    EXPECT_TRUE(glSelectByItemData(combo, 7));
    EXPECT_EQ(combo.ListIndex(), 1);
    ComboBox empty;
    EXPECT_FALSE(glSelectByItemData(empty, 0));
}

}  // namespace
