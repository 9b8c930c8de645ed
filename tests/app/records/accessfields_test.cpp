// A record's own access fields read into the access text and written back,
// with the groups of the access database (Staff 7, Editors 8, Admins 9).
#include "records/accessfields.h"

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "core/partext.h"
#include "persist/recvalues.h"
#include "records_fixture.h"

namespace kzmtest {
namespace {

class AccessFieldsTest : public AccessDbTest {
protected:
    static RecordRec withFields(std::vector<std::pair<int32_t, std::string>> fields) {
        RecordRec r;
        r.id = 50;
        r.formId = kPerson;
        for (auto& [id, text] : fields) adStoreData(r, id, text, -1);
        return r;
    }
    // The access text as (key, value) pairs in order.
    static std::vector<std::pair<std::string, std::string>> pairs(const std::string& access) {
        std::vector<std::string> names, values;
        const int n = ParParse(access, names, values);
        std::vector<std::pair<std::string, std::string>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(names[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
        return out;
    }
    using Pairs = std::vector<std::pair<std::string, std::string>>;
};

TEST_F(AccessFieldsTest, RecordToTextKeepsOwnerAndFlagAsStoredAndListsOnlyGrantedGroups) {
    struct Case {
        const char* why;
        std::vector<std::pair<int32_t, std::string>> fields;
        Pairs expected;
    } cases[] = {
        {"no access fields: owner and flag empty, no groups", {}, {{"!o", ""}, {"!c", ""}}},
        {"owner and restriction with two groups; level 0 left out",
         {{-100009, "0"}, {-100008, "3"}, {-100007, "1"}, {-201, "1"}, {-200, "101"}},
         {{"!o", "101"}, {"!c", "1"}, {"!g7", "1"}, {"!g8", "3"}}},
        {"a group field of a group no longer in the table is not read",
         {{-100042, "2"}, {-201, "1"}}, {{"!o", ""}, {"!c", "1"}}},
        {"a hand-edited level is read as a whole number", {{-100008, "2.4x"}},
         {{"!o", ""}, {"!c", ""}, {"!g8", "2"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(pairs(ieAccessRecordToPar(withFields(c.fields))), c.expected) << c.why;
}

TEST_F(AccessFieldsTest, TextToRecordWritesEveryFieldAndReadsBackTheSame) {
    becomeUser(-1);
    RecordRec r = withFields({});
    // A key for group 42 (not in the table) is ignored; Editors is absent.
    ieAccessParToRecord(propsText({{"!o", "101"}, {"!c", "1"}, {"!g7", "2"}, {"!g42", "3"}}), r, -1);
    EXPECT_EQ(adGetData(r, -200), "101");
    EXPECT_EQ(adGetData(r, -201), "1");
    EXPECT_EQ(adGetData(r, -100007), "2");
    EXPECT_EQ(adGetData(r, -100008), "0");
    EXPECT_EQ(adGetData(r, -100009), "0");
    EXPECT_EQ(adFieldIndex(r, -100042), -1);
    EXPECT_EQ(pairs(ieAccessRecordToPar(r)), (Pairs{{"!o", "101"}, {"!c", "1"}, {"!g7", "2"}}));

    // An empty text still writes every field, as 0.
    RecordRec blank = withFields({});
    ieAccessParToRecord(std::string(), blank, -1);
    EXPECT_EQ(pairs(ieAccessRecordToPar(blank)), (Pairs{{"!o", "0"}, {"!c", "0"}}));
    EXPECT_EQ(adGetData(blank, -100009), "0");
    EXPECT_NE(blank.changed, 0);
}

}  // namespace
}  // namespace kzmtest
