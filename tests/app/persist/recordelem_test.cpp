// Record elements read whole and checked in memory: every element, sound or
// damaged, reads as the field-by-field reader reads it (same answer, same
// record, same damage mark), a record read from the store and the same
// record read again from the record cache are equal, and the packed form
// made from the element's bytes is the packing of the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persist/f2dll.h"
#include "persist/lookups.h"
#include "persist/recordelem.h"
#include "persist/recordpack.h"
#include "persist/records.h"
#include "persist_fixture.h"

namespace {

using kzmtest::Bytes;

// The element bytes of a record: type word, id, form, folder, count, the
// field ids, the end offsets (each case's own, so that they can be wrong),
// the texts, then any extra bytes.
struct RecElement {
    int32_t form = 2;
    int32_t folder = 3;
    std::vector<int32_t> ids;
    std::vector<std::string> texts;
};

std::string recElementBytes(int32_t id, const RecElement& e) {
    Bytes b;
    b.i4(kTypeRecord).i4(id).i4(e.form).i4(e.folder).i2(static_cast<int16_t>(e.ids.size()));
    for (int32_t f : e.ids) b.i4(f);
    int32_t end = 0;
    for (const std::string& t : e.texts) b.i4(end += static_cast<int32_t>(t.size()));
    for (const std::string& t : e.texts) b.b += t;
    return b.b;
}

// A sound record of n fields with ids 1..n and texts made from the field's
// number (every third one empty).
RecElement recFields(int n) {
    RecElement e;
    for (int k = 1; k <= n; ++k) {
        e.ids.push_back(k % 2 == 0 ? -k : k);
        e.texts.push_back(k % 3 == 0 ? std::string() : "text " + std::to_string(k));
    }
    return e;
}

std::string everyByteValue() {
    std::string s;
    for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
    return s;
}

void setI4(std::string& s, size_t at, int32_t v) { s.replace(at, 4, reinterpret_cast<const char*>(&v), 4); }
void setI2(std::string& s, size_t at, int16_t v) { s.replace(at, 2, reinterpret_cast<const char*>(&v), 2); }

// What a read gave: its answer, the damage mark and the record.
struct ReadOutcome {
    bool ok = false;
    bool damaged = false;
    RecordRec record;
};

class RecordElementTest : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        ASSERT_EQ(createEl("forms"), 2);
    }
    // The field-by-field reader over the store's record read.
    ReadOutcome streamed(int32_t id) {
        ReadOutcome o;
        EXPECT_EQ(f2ReadRecBegin(id, 0, 0), 2);
        f2SetDirection(kStreamRead);
        f2Do4(ReadTypeWord);
        o.ok = neSerializeRecord(kStreamRead, o.record, id);
        o.damaged = f2ReadDamaged();
        f2ReadElEnd();
        return o;
    }
    // neLoadAdRec from the store (the cache bypassed).
    ReadOutcome loaded(int32_t id) {
        ReadOutcome o;
        neLoadAdRec(id, o.record, true, false);
        o.ok = !RecordLoadFailed;
        o.damaged = f2ReadDamaged();
        return o;
    }
};

// The first fieldCount fields and the header of two records agree, and both
// hold the three spare entries.
void expectSameFields(const RecordRec& a, const RecordRec& b, const std::string& name) {
    EXPECT_EQ(a.id, b.id) << name;
    EXPECT_EQ(a.formId, b.formId) << name;
    EXPECT_EQ(a.folderId, b.folderId) << name;
    ASSERT_EQ(a.fieldCount, b.fieldCount) << name;
    const auto n = static_cast<size_t>(a.fieldCount);
    ASSERT_GE(a.fieldIds.size(), n + 3) << name;
    ASSERT_GE(b.fieldIds.size(), n + 3) << name;
    ASSERT_GE(a.texts.size(), n + 3) << name;
    ASSERT_GE(b.texts.size(), n + 3) << name;
    for (size_t k = 0; k < n; ++k) {
        EXPECT_EQ(a.fieldIds[k], b.fieldIds[k]) << name << " field " << k;
        EXPECT_EQ(a.texts[k], b.texts[k]) << name << " field " << k;
    }
}

}  // namespace

TEST_F(RecordElementTest, EveryElementReadsAsTheFieldByFieldReaderReadsIt) {
    // Byte offsets: type 0, id 4, form 8, folder 12, count 16, tables from 18.
    struct Case {
        const char* name;
        bool ok;         // the record reads
        bool damaged;    // the element is marked damaged
        std::string (*bytes)(int32_t id);
    };
    const Case cases[] = {
        // records of every shape
        {"no fields", true, false, [](int32_t id) { return recElementBytes(id, recFields(0)); }},
        {"one empty text", true, false,
         [](int32_t id) { return recElementBytes(id, RecElement{4, 5, {7}, {""}}); }},
        {"empty texts between others", true, false, [](int32_t id) { return recElementBytes(id, recFields(9)); }},
        {"many fields", true, false, [](int32_t id) { return recElementBytes(id, recFields(3000)); }},
        {"a large text", true, false,
         [](int32_t id) { return recElementBytes(id, RecElement{1, 3, {1, 2}, {std::string(300000, 'x'), "y"}}); }},
        {"every byte value and zeros", true, false,
         [](int32_t id) { return recElementBytes(id, RecElement{1, 3, {-200102, 1}, {std::string(8, '\0'), everyByteValue()}}); }},
        {"bytes after the texts are ignored", true, false,
         [](int32_t id) { return recElementBytes(id, recFields(2)) + "tail"; }},
        // wrong or out-of-range values
        {"another record's id", false, false,
         [](int32_t id) { return recElementBytes(id + 1000, recFields(2)); }},
        {"count below zero", false, false,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); setI2(s, 16, -1); return s; }},
        {"count above 10000", false, false,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(0)); setI2(s, 16, 10001); return s; }},
        {"decreasing ends", false, false,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); setI4(s, 30, 1); return s; }},
        {"first end below zero", false, false,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); setI4(s, 26, -1); return s; }},
        // elements that end too soon
        {"ends past the texts", false, true,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); setI4(s, 30, 5000); return s; }},
        {"texts cut short", false, true,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); return s.substr(0, s.size() - 1); }},
        {"field tables cut short", false, true,
         [](int32_t id) { return recElementBytes(id, recFields(2)).substr(0, 30); }},
        {"count larger than the tables", false, true,
         [](int32_t id) { std::string s = recElementBytes(id, recFields(2)); setI2(s, 16, 900); return s; }},
        {"no count", false, true, [](int32_t id) { return recElementBytes(id, recFields(0)).substr(0, 17); }},
        {"no folder", false, true, [](int32_t id) { return recElementBytes(id, recFields(0)).substr(0, 14); }},
        {"type word and id only", false, true, [](int32_t id) { return recElementBytes(id, recFields(0)).substr(0, 8); }},
        {"part of the id", false, true, [](int32_t id) { return recElementBytes(id, recFields(0)).substr(0, 6); }},
    };
    const int32_t id = createEl("x");
    for (const Case& c : cases) {
        writeEl(id, c.bytes(id));
        neClearRecordCache();
        const ReadOutcome before = streamed(id);
        const ReadOutcome now = loaded(id);
        EXPECT_EQ(before.ok, c.ok) << c.name;
        EXPECT_EQ(now.ok, c.ok) << c.name;
        EXPECT_EQ(before.damaged, c.damaged) << c.name;
        EXPECT_EQ(now.damaged, c.damaged) << c.name;
        EXPECT_EQ(ReadTypeWord, kTypeRecord) << c.name;
        if (c.ok) {
            expectSameFields(before.record, now.record, c.name);
        } else {
            // A record that does not read is cleared, keeps its id, and stays
            // out of the cache.
            EXPECT_EQ(now.record.id, id) << c.name;
            EXPECT_EQ(now.record.fieldCount, 0) << c.name;
            EXPECT_EQ(now.record.formId, 0) << c.name;
            EXPECT_EQ(RecordCache.used, 0) << c.name;
        }
    }
}

TEST_F(RecordElementTest, DamagedCopiesOfASoundElementReadAsTheFieldByFieldReaderReadsThem) {
    // Copies of one sound record with the header or the field tables
    // overwritten at a random byte, or cut at a random length.
    const int32_t id = createEl("x");
    const std::string sound = recElementBytes(id, recFields(3));
    uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1103515245u + 12345u, state >> 8; };
    for (int round = 0; round < 400; ++round) {
        std::string bytes = sound;
        const uint32_t r = next();
        if (r % 3 == 0) {
            bytes.resize(next() % sound.size());
        } else {
            // Not the type word: the store answers only for records.
            const size_t at = 4 + next() % (18 + 3 * 8 - 4);
            bytes[at] = static_cast<char>(next() % 4 == 0 ? 0xFF : next() & 0xFF);
        }
        if (bytes.size() < 4) continue;
        writeEl(id, bytes);
        const ReadOutcome before = streamed(id);
        const ReadOutcome now = loaded(id);
        const std::string name = "round " + std::to_string(round);
        ASSERT_EQ(before.ok, now.ok) << name;
        ASSERT_EQ(before.damaged, now.damaged) << name;
        if (now.ok) expectSameFields(before.record, now.record, name);
    }
}

TEST_F(RecordElementTest, RecordsReadTheSameFromTheStoreAndFromTheCache) {
    const std::vector<RecElement> shapes = {
        recFields(0), recFields(1), recFields(9), recFields(3000),
        RecElement{1, 3, {1, 2, 3}, {std::string(300000, 'x'), "", everyByteValue()}},
    };
    std::vector<int32_t> ids;
    for (const RecElement& e : shapes) {
        const int32_t id = createEl("x");
        writeEl(id, recElementBytes(id, e));
        ids.push_back(id);
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        const std::string name = "shape " + std::to_string(i);
        neClearRecordCache();
        RecordRec fromStore, fromCache;
        neLoadAdRec(ids[i], fromStore, false, false);
        ASSERT_FALSE(RecordLoadFailed) << name;
        ASSERT_EQ(RecordCache.used, 1) << name;
        neLoadAdRec(ids[i], fromCache, false, false);
        ASSERT_FALSE(RecordLoadFailed) << name;
        // The whole record, spare entries and flags included.
        EXPECT_TRUE(fromStore == fromCache) << name;
        EXPECT_EQ(fromStore.fieldCount, static_cast<int16_t>(shapes[i].ids.size())) << name;
        // The cache holds the packing of the record.
        EXPECT_EQ(RecordCache.entries[0], netRecordToData(fromStore)) << name;
    }
    // A caller's record that held more fields before reads as a fresh one.
    RecordRec reused;
    neLoadAdRec(ids[3], reused, true, false);
    neLoadAdRec(ids[1], reused, true, false);
    RecordRec fresh;
    neLoadAdRec(ids[1], fresh, true, false);
    EXPECT_TRUE(reused == fresh);
}

TEST(RecordElementParse, ShortOrForeignBytesAreRefusedAndSoundOnesPackAsTheirRecord) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t expectedId;
        bool ok;
        bool damaged;
    };
    const std::string sound = recElementBytes(40, recFields(4));
    const Case cases[] = {
        {"nothing", "", 40, false, true},
        {"a part of the type word", sound.substr(0, 3), 40, false, true},
        {"sound", sound, 40, true, false},
        {"any id when none is expected", sound, 0, true, false},
        {"another id", sound, 41, false, false},
    };
    for (const Case& c : cases) {
        RecordElementView view;
        EXPECT_EQ(neParseRecordElement(c.bytes, c.expectedId, view), c.ok) << c.name;
        EXPECT_EQ(view.damaged, c.damaged) << c.name;
        if (!c.ok) continue;
        RecordRec record;
        neRecordElementToRecord(view, record);
        EXPECT_EQ(record.id, 40) << c.name;
        EXPECT_EQ(neRecordElementPacked(view), netRecordToData(record)) << c.name;
        RecordRec unpacked;
        ASSERT_TRUE(netDataToRecord(neRecordElementPacked(view), unpacked)) << c.name;
        EXPECT_TRUE(unpacked == record) << c.name;
        // A record that held other values (more fields, fewer fields, filled
        // spare entries, slots and flags set) reads as a fresh one both ways.
        for (const size_t held : {size_t(0), size_t(2), size_t(40)}) {
            RecordRec used;
            used.id = 9;
            used.folderId = 8;
            used.formId = 7;
            used.fieldCount = static_cast<int16_t>(held);
            used.fieldIds.assign(held + 3, 66);
            used.texts.assign(held + 3, std::string(40, 'o'));
            used.editSlot = 2;
            used.ownSlot = 3;
            used.changed = -1;
            used.unavailable = -1;
            RecordRec again = used;
            neRecordElementToRecord(view, used);
            EXPECT_TRUE(used == record) << c.name << ", held " << held;
            ASSERT_TRUE(netDataToRecord(neRecordElementPacked(view), again)) << c.name;
            EXPECT_TRUE(again == record) << c.name << ", held " << held;
        }
    }
}
