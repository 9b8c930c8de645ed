// Finding fields by position kept per field-id table: the same texts as the
// search in every record, whatever the order of layouts, damaged tables
// (unsorted, repeated ids) and tables too long to keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "query/record_view.h"
#include "storefix.h"

using namespace storefix;
using namespace strovane;

TEST(FieldLocator, GivesTheSearchesTextsInEveryLayout) {
    const std::vector<int32_t> wanted = {-201, 10, 12, 13, 99, 10, -100002, 500};
    std::mt19937 rng(77);
    std::vector<std::string> contents;
    for (int i = 0; i < 400; ++i) {
        std::vector<Field> fields;
        // Nine layouts in turn (more than are kept), then random ones.
        const unsigned shape = i < 200 ? static_cast<unsigned>(i % 9) : static_cast<unsigned>(rng());
        for (int32_t id : {-100002, -201, -200, 10, 11, 12, 13, 14, 15})
            if ((shape >> static_cast<unsigned>((id + 300) % 9)) & 1u || id == 10)
                fields.emplace_back(id, "v" + std::to_string(id) + "_" + std::to_string(i));
        if (i % 50 == 7) fields.emplace_back(12, std::string("a\0b", 3));  // a zero byte inside
        const bool damaged = i % 13 == 5;
        if (damaged) {
            std::shuffle(fields.begin(), fields.end(), rng);
            fields.push_back(fields.front());  // a repeated id
        }
        if (i % 40 == 3)  // a table longer than the kept ones
            for (int32_t id = 1000; id < 1400; ++id) fields.emplace_back(id, "x");
        contents.push_back(recordContent(i + 1, 7, 12, fields, damaged));
    }
    FieldLocator locator(wanted);
    for (size_t i = 0; i < contents.size(); ++i) {
        RecordView rec;
        ASSERT_TRUE(rec.parse(contents[i]));
        locator.locate(rec);
        for (size_t k = 0; k < wanted.size(); ++k) {
            const std::string_view want = rec.flRecFieldText(wanted[k]);
            ASSERT_EQ(locator.text(k), want) << "record " << i << " field " << wanted[k];
            // The bytes before the cut begin with the text.
            ASSERT_EQ(locator.bytes(k).substr(0, want.size()), want);
        }
    }
}

TEST(FieldLocator, KeepsNoStaleTextsAcrossRecordsOfOneLayout) {
    // Same field-id table, different offsets: positions are shared, texts
    // are read from each record.
    const std::string a = recordContent(1, 7, 12, {{10, "short"}, {11, "x"}});
    const std::string b = recordContent(2, 7, 12, {{10, "a longer text"}, {11, "yz"}});
    FieldLocator locator({11, 10});
    RecordView ra, rb;
    ASSERT_TRUE(ra.parse(a) && rb.parse(b));
    locator.locate(ra);
    EXPECT_EQ(locator.text(0), "x");
    locator.locate(rb);
    EXPECT_EQ(locator.text(0), "yz");
    EXPECT_EQ(locator.text(1), "a longer text");
}
