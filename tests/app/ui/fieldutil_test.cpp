// Field references and type codes over a small forms table.
#include <gtest/gtest.h>

#include <map>

#include "core/numtext.h"
#include "persist/model.h"
#include "ui/fieldutil.h"

namespace {

ElementRec element(int32_t id, int16_t kind, const char* name) {
    ElementRec e;
    e.id = id;
    e.kind = kind;
    e.name = name;
    return e;
}

// Forms at positions 1 (id 40) and 2 (id 41); position 2 has no elements.
class FieldUtil : public ::testing::Test {
protected:
    void SetUp() override {
        savedForms_ = FormsTable;
        savedHead_ = Head;
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 2;
        FormRec& f = FormsTable[1];
        f.id = 40;
        f.elements = {element(2, ekLabel, "Price"),   element(3, ekText, "Price"),
                      element(4, ekCombo, "Name"),    element(5, ekRelGrid, "Orders"),
                      element(6, ekButton, "Go"),     element(7, ekText, "price"),
                      element(8, ekText, "Hidden")};
        f.elementCount = 6;  // the last element lies beyond the count
        FormsTable[2].id = 41;
    }
    void TearDown() override {
        FormsTable = savedForms_;
        Head = savedHead_;
        setFieldKindService(nullptr);
    }
    std::vector<FormRec> savedForms_;
    DbHead savedHead_;
};

TEST_F(FieldUtil, FieldIdByName) {
    struct Case {
        int32_t formIndex;
        const char* reference;
        int32_t id;
    };
    const Case cases[] = {
        {1, "Price", 3},          // the label of the same name holds no data
        {1, "[Price]", 3},
        {1, "|PRICE|", 3},        // first match in form order, case aside
        {1, "name", 4},
        {1, "Orders", 5},         // a relation grid counts (non-strict test)
        {1, "Go", -1},            // a button holds no data
        {1, "Hidden", -1},        // beyond the form's element count
        {1, "Nothing", -1},
        {1, "_id", -7},
        {1, "[_ROOT ID]", -8},
        {1, "|_Root|", -5},
        {1, "_root id ", -1},
        {1, "[", -1},
        {1, "", -1},
        {2, "Price", -1},         // a form without elements
        {0, "Price", -1},         // no form at these positions
        {300, "Price", -1},
        {300, "_id", -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.formIndex) + " " + c.reference);
        EXPECT_EQ(suFieldIdByName(c.formIndex, c.reference), c.id);
    }
}

// Value kinds by element id; records the form position asked for.
class FakeKinds final : public FieldKindService {
public:
    int fieldValueKind(int16_t formIndex, int32_t fieldId) override {
        askedIndex = formIndex;
        auto it = kinds.find(fieldId);
        return it == kinds.end() ? 0 : it->second;
    }
    std::map<int32_t, int> kinds;
    int16_t askedIndex = -1;
};

TEST_F(FieldUtil, TypeCodeFromValueKind) {
    EXPECT_EQ(glFieldTypeCode(41, 1), 100);  // no kind service registered

    FakeKinds kinds;
    kinds.kinds = {{1, 1}, {2, 8}, {3, 109}, {4, 3}, {5, 7}, {6, 6},
                   {7, 4}, {8, 5}, {9, 9}, {10, 0}, {11, 110}};
    setFieldKindService(&kinds);
    const std::pair<int32_t, int16_t> cases[] = {
        {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 4}, {6, 5},
        {7, 100}, {8, 100}, {9, 100}, {10, 100}, {11, 100},  // file, link, multi, none
    };
    for (const auto& [id, code] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(glFieldTypeCode(41, id), code);
    }
    EXPECT_EQ(kinds.askedIndex, 2);  // the form's position, not its id

    kinds.askedIndex = -1;
    EXPECT_EQ(glFieldTypeCode(99, 1), 100);  // a form not in the table
    EXPECT_EQ(kinds.askedIndex, -1);
}

}  // namespace
