// The readers of old value texts (dates, times, record links, attachments)
// and of the two old record element layouts.
#include "persist/oldvalues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/f2dll.h"
#include "persist_fixture.h"

namespace {

using kzmtest::Bytes;

const std::string M(1, '\x08');

TEST(OldValues, DateTexts) {
    struct Case {
        std::string text;
        OldDateParts parts;  // {year, day, month}
    } cases[] = {
        {M + "*d:5*m:12*y:2003", {2003, 5, 12}},
        {"38000", {2004, 14, 1}},              // a whole-number date serial
        {"38000.5", {0, -1, 0}},               // no whole number, no date text
        {"0", {0, -1, 0}},                     // 0 goes to the date parser
        {"2004-01-14", {2004, 14, 1}},         // the platform's date parser
        {M + "*y:2003*m:12*d:5", {0, -1, 0}},  // tags out of order: unreadable
        {M + "*d:x*m:*y:2003", {2003, 0, 0}},  // unreadable numbers read 0
        {"", {0, -1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ieOldDateParts(c.text), c.parts) << c.text;
    EXPECT_TRUE(ieIsOldDateText(M + "*d:5*m:12*y:2003"));
    EXPECT_FALSE(ieIsOldDateText("*d:5*m:12*y:2003"));
}

TEST(OldValues, TimeTexts) {
    struct Case {
        std::string text;
        OldTimeParts parts;  // {hour, minute, second}
    } cases[] = {
        {M + "*h:14*m:30*s:0", {14, 30, 0}},
        {M + "*h:0*m:30*s:0", {0, 30, 0}},  // the first hour is a valid time
        {"14:30:05", {14, 30, 5}},           // glIsTimeText's form
        {M + "*s:0*m:30*h:14", {-1, 0, 0}},  // tags out of order
        {"nonsense", {-1, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(ieOldTimeParts(c.text), c.parts) << c.text;
}

TEST(OldValues, LinkTexts) {
    EXPECT_EQ(ieOldLinkRecordId(M + "*recid:123*realid:45*name:Client"), 123);
    EXPECT_EQ(ieOldLinkRecordId(""), -1);
    EXPECT_EQ(ieOldLinkRecordId("123"), 0);                        // no tags
    EXPECT_EQ(ieOldLinkRecordId("*realid:45" + M + "*recid:123"), 0);  // out of order
}

TEST(OldValues, AttachmentTexts) {
    const std::string full = M + "*comment:Photo*addedfrom:C:\\a.jpg*fileid:77*modified:2003-05-01";
    const std::string noMod = M + "*comment:Photo*addedfrom:C:\\a.jpg*fileid:77";
    EXPECT_TRUE(ieIsOldAttachmentText(full));
    EXPECT_TRUE(ieIsOldAttachmentText(noMod));
    EXPECT_FALSE(ieIsOldAttachmentText(M + "*comment:Photo*fileid:77"));
    using V = std::vector<std::string>;
    EXPECT_EQ(ieOldAttachmentParts(full), (V{"Photo", "C:\\a.jpg", "77", "2003-05-01"}));
    EXPECT_EQ(ieOldAttachmentParts(noMod), (V{"Photo", "C:\\a.jpg", "77", ""}));
    // Tags in any letter case; further parts dropped.
    EXPECT_EQ(ieOldAttachmentParts(M + "*COMMENT:a*AddedFrom:b*FILEID:3*Modified:d*fileid:9"),
              (V{"a", "b", "3", "d"}));
    EXPECT_EQ(ieOldAttachmentText(full), 77);
    EXPECT_EQ(ieOldAttachmentText(noMod), 77);
    EXPECT_EQ(ieOldAttachmentText("no tags"), 0);
}

class OldRecordTest : public kzmtest::PersistDbTest {
protected:
    // An old record element: type word, the extra text of the second
    // layout, ids, spare, the field count as given and the fields.
    int32_t storeOld(int32_t type, int16_t count, const std::vector<std::pair<int32_t, std::string>>& fields) {
        int32_t next = 0;
        api().ffProGetElN(&next);
        Bytes b;
        b.i4(type);
        if (type >= kTypeOldRecord2) b.str("extra");
        b.i4(next).i4(7).i4(3).i4(99).i2(count);
        for (const auto& f : fields) b.i4(f.first).str(f.second);
        return createEl(b.b);
    }
};

TEST_F(OldRecordTest, BothLayoutsReadTheirFields) {
    for (int32_t type : {kTypeOldRecord1, kTypeOldRecord2}) {
        const int32_t id = storeOld(type, 3, {{-25, "!o1"}, {0, ""}, {12, "hello"}});
        RecordRec r;
        ASSERT_TRUE(ieReadOldRecord(id, r)) << type;
        EXPECT_EQ(r.id, id);
        EXPECT_EQ(r.formId, 7);
        EXPECT_EQ(r.folderId, 3);
        EXPECT_EQ(r.fieldCount, 3);
        EXPECT_EQ(r.fieldIds, (std::vector<int32_t>{-25, 0, 12}));
        EXPECT_EQ(r.texts, (std::vector<std::string>{"!o1", "", "hello"}));
        EXPECT_EQ(r.editSlot, -1);
        EXPECT_NE(r.changed, 0);
    }
}

TEST_F(OldRecordTest, BadCountsAndIdsGiveNoFieldsAndEndTheRead) {
    struct Case {
        const char* name;
        int16_t count;
        std::vector<std::pair<int32_t, std::string>> fields;
    } cases[] = {
        {"count 10001", 10001, {{1, "a"}}},
        {"count -1", -1, {{1, "a"}}},
        {"field id 1000001", 2, {{1, "a"}, {1000001, "b"}}},
        {"field id -1000001", 1, {{-1000001, "b"}}},
        {"count past the end", 5, {{1, "a"}}},
    };
    for (const Case& c : cases) {
        const int32_t id = storeOld(kTypeOldRecord2, c.count, c.fields);
        RecordRec r;
        EXPECT_FALSE(ieReadOldRecord(id, r)) << c.name;
        EXPECT_EQ(r.fieldCount, 0) << c.name;
        EXPECT_TRUE(r.fieldIds.empty()) << c.name;
        // The read was ended: the next read begins cleanly.
        const int32_t good = storeOld(kTypeOldRecord1, 1, {{5, "x"}});
        RecordRec g;
        EXPECT_TRUE(ieReadOldRecord(good, g)) << c.name;
        EXPECT_EQ(g.texts, std::vector<std::string>{"x"}) << c.name;
    }
}

TEST_F(OldRecordTest, OtherElementsAreNoOldRecords) {
    RecordRec r;
    EXPECT_FALSE(ieReadOldRecord(createEl(Bytes().i4(0x40000001).i4(0).b), r));
    EXPECT_FALSE(ieReadOldRecord(99999, r));
}

}  // namespace
