// The packed record form: its exact bytes, binary texts, and refusal of
// damaged packings.
#include <gtest/gtest.h>

#include "persist/recordpack.h"
#include "persist_fixture.h"

namespace {

using kzmtest::makeRecord;

// The counter is an int because an eight-bit one could never reach 256 and would loop forever. The
// text starts with a zero byte, so code that treats it as a C string would see it as empty.
std::string allBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

}  // namespace

TEST(RecordPackTest, PacksHeaderIdsThenLengthPrefixedTexts) {
    const RecordRec r = makeRecord(12, 7, 3, {{-252, "a"}, {4, ""}, {9, "bcd"}});
    // Folder 7 comes before form 3, the reverse of the stored element. The header takes 14 bytes,
    // the ids 12, and the texts 5 + 4 + 7, as an empty text still has its length: 42 in all.
    const std::string expected = kzmtest::Bytes{}
                                     .i4(12).i4(7).i4(3).i2(3)
                                     .i4(-252).i4(4).i4(9)
                                     .i4(1).raw("a", 1).i4(0).i4(3).raw("bcd", 3)
                                     .b;
    EXPECT_EQ(netRecordToData(r), expected);
    EXPECT_EQ(netRecordToText(r), expected);
    // Only the first fieldCount fields count.
    RecordRec extra = r;
    extra.fieldIds.push_back(99);
    extra.texts.push_back("spare");
    EXPECT_EQ(netRecordToData(extra), expected);
}

TEST(RecordPackTest, EveryByteValueRoundTrips) {
    std::string links;
    // Raw ids put zero and 0xFF bytes into the text, and 0x00080700 also holds the byte 8, which
    // separates the parts of network messages.
    for (int32_t id : {0, 255, 256, -1, 0x00080700}) links.append(reinterpret_cast<const char*>(&id), 4);
    const RecordRec r = makeRecord(40, 3, 2, {{-200105, links}, {1, allBytes()}, {2, ""}});
    RecordRec back;
    // Both start off their defaults, so the last two checks prove that unpacking resets them.
    back.editSlot = 4;
    back.changed = -1;
    ASSERT_TRUE(netDataToRecord(netRecordToData(r), back));
    EXPECT_EQ(back.id, 40);
    EXPECT_EQ(back.folderId, 3);
    EXPECT_EQ(back.formId, 2);
    ASSERT_EQ(back.fieldCount, 3);
    EXPECT_EQ(back.texts[0], links);
    EXPECT_EQ(back.texts[1], allBytes());
    EXPECT_EQ(back.texts[2], "");
    EXPECT_EQ(back.fieldIds[0], -200105);
    EXPECT_EQ(back.editSlot, -1);
    EXPECT_EQ(back.changed, 0);
}

TEST(RecordPackTest, DamagedPackingsAreRefusedAndClearTheRecord) {
    const std::string good = netRecordToData(makeRecord(5, 3, 1, {{1, "xy"}}));
    // Eight zero bytes per field supply every id and an empty text's length, so only the field
    // count can cause the refusal.
    std::string tooManyFields = kzmtest::Bytes{}.i4(5).i4(3).i4(1).i2(10001).b;
    tooManyFields += std::string(10001 * 8, '\0');
    std::string negativeLength = kzmtest::Bytes{}.i4(5).i4(3).i4(1).i2(1).i4(1).i4(-1).b;
    std::string lengthPastEnd = kzmtest::Bytes{}.i4(5).i4(3).i4(1).i2(1).i4(1).i4(50).raw("xy", 2).b;
    const std::string cases[] = {
        good.substr(0, 13),                      // header cut short
        good.substr(0, good.size() - 1),         // text cut short
        good + "z",                              // bytes left over
        kzmtest::Bytes{}.i4(5).i4(3).i4(1).i2(-1).b,
        tooManyFields, negativeLength, lengthPastEnd,
    };
    for (const std::string& data : cases) {
        // Starts filled, so a refusal that left the record untouched would fail.
        RecordRec r = makeRecord(77, 9, 9, {{1, "old"}});
        EXPECT_FALSE(netDataToRecord(data, r)) << data.size();
        EXPECT_EQ(r.id, 0);
        EXPECT_EQ(r.folderId, 3);
        EXPECT_EQ(r.fieldCount, 0);
        // Cleared whole, also where the fields were being written when the
        // damage showed.
        EXPECT_TRUE(r == RecordRec{}) << data.size();
    }
}
