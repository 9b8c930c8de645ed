// Two-way streaming primitives, checked reads, and the wrappers of the open
// database, element deletion, temporary copies and opened files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fake_services.h"
#include "persist/f2dll.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Stores elements as raw bytes in a test database and reads them back through the f2 stream calls,
// checking the values, the bytes left over and the damage flag. A read runs in a fixed order:
// begin, set the direction, read the type word, read the fields, end. The f2 calls take no stream
// handle, so position, direction and damage are shared state, and a begin must be paired with its
// end even when the element is missing or damaged. Later tests cover what goes with elements
// outside the stream: cached facts, the open database, the list of opened files and temporary
// copies.
class StreamTest : public PersistDbTest {
protected:
    // Opens element id for reading (direction read); the caller ends it.
    int32_t beginRead(int32_t id) {
        const int32_t ok = f2ReadElBegin(id);
        // The direction is set even when the begin gave 0, because the f2Do calls serve both
        // reading and writing and would otherwise keep the direction of an earlier use.
        f2SetDirection(kStreamRead);
        return ok;
    }
};

// Chooses which f2Do call reads the field, and so whether text or number holds the expected
// result.
enum class Kind { str, flag, i4 };

struct ReadCase {
    const char* name;
    std::string stored;       // bytes of the field, a marker int16 0x1234 follows
    Kind kind;
    std::string text;         // expected string (Kind::str)
    int32_t number;           // expected value (flag, i4)
    const char* message;      // fragment of the expected message, or nullptr
    bool damaged;
};

// Gives the four-byte length alone, so that a case can announce a length its bytes do not match,
// such as len(5) + "abc".
std::string len(int32_t n) { return Bytes().i4(n).b; }

TEST_F(StreamTest, ReadPrimitivesTable) {
    // The explicit length 3 keeps the zero byte; built from the literal alone, the string would
    // end after "a".
    const std::string nul("a\0b", 3);
    // Flags are two bytes wide and any stored value but 0 must read as -1. 0x100 has a zero low
    // byte, so it catches a reader that looks at one byte only.
    const ReadCase cases[] = {
        {"empty string", len(0), Kind::str, "", 0, nullptr, false},
        {"plain string", len(3) + "abc", Kind::str, "abc", 0, nullptr, false},
        {"binary string", len(3) + nul, Kind::str, nul, 0, nullptr, false},
        {"flag 0", Bytes().i2(0).b, Kind::flag, "", 0, nullptr, false},
        {"flag 1 of an older writer", Bytes().i2(1).b, Kind::flag, "", -1, nullptr, false},
        {"flag -1", Bytes().i2(-1).b, Kind::flag, "", -1, nullptr, false},
        {"flag 0x100", Bytes().i2(0x100).b, Kind::flag, "", -1, nullptr, false},
        {"int32", Bytes().i4(-70000).b, Kind::i4, "", -70000, nullptr, false},
        // At the limit the length is accepted; its bytes are not there.
        {"length 64,000,000", len(64000000), Kind::str, "", 0, nullptr, true},
        {"length 64,000,001", len(64000001), Kind::str, "", 0, "a text of one of its elements cannot be read", true},
        {"negative length", len(-1), Kind::str, "", 0, "a text of one of its elements cannot be read", true},
        {"string past the end", len(5) + "abc", Kind::str, "", 0, nullptr, true},
        {"int32 past the end", std::string(), Kind::i4, "", 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessageBox box;
        if (c.message) box.expect(c.message, vbOK);
        // The past-the-end cases have no marker: the element ends there.
        const bool atEnd = c.damaged && !c.message;
        // The marker shows that a field read took exactly its own bytes. It must be left out of
        // "string past the end": its two bytes would complete the five announced after "abc", and
        // the read would succeed.
        writeEl(1, Bytes().i4(0x10000016).b + c.stored + (atEnd ? "" : Bytes().i2(0x1234).b));
        ASSERT_EQ(beginRead(1), 1);
        int32_t type = 0;
        f2Do4(type);
        EXPECT_EQ(type, 0x10000016);
        // These start values differ from every expected result, so a read that leaves its variable
        // untouched is noticed.
        std::string text = "old";
        int16_t flag = 7;
        int32_t number = 7;
        switch (c.kind) {
            case Kind::str: f2DoStr(text); EXPECT_EQ(text, c.text); break;
            case Kind::flag: f2DoBool(flag); EXPECT_EQ(flag, c.number); break;
            case Kind::i4: f2Do4(number); EXPECT_EQ(number, c.number); break;
        }
        int16_t marker = 0;
        f2Do2(marker);
        EXPECT_EQ(marker, c.damaged ? 0 : 0x1234) << "after damage every read gives zero";
        EXPECT_EQ(f2ReadDamaged(), c.damaged);
        f2ReadElEnd();
        box.verifyAllConsumed();
    }
}

// Runs the same f2Do calls as the reads, now with the direction set to write, so values go from
// the variables to the element. Strings get a four-byte length, flags and int16 take two bytes,
// and f2DoArr adds no length: 4 + 4 + 2 + 2 + 6 + 2 + 3 = 23 bytes.
TEST_F(StreamTest, WritesEncodings) {
    api().ffUpdateElBegin();
    f2SetDirection(kStreamWrite);
    int32_t type = 0x10000016;
    f2Do4(type);
    std::string empty, ab = "ab";
    int16_t yes = -1, no = 0, small = 513;
    f2DoStr(empty);
    f2DoBool(yes);
    f2DoBool(no);
    f2DoStr(ab);
    f2Do2(small);
    char raw[3] = {'x', 'y', 'z'};
    f2DoArr(raw, 3);
    // The element is named only here, at the end; neither the begin nor the writes know which id
    // they are for.
    int32_t id = 1;
    api().ffUpdateElEnd(&id);
    const std::string expected =
        Bytes().i4(0x10000016).str("").i2(-1).i2(0).str("ab").i2(513).raw("xyz", 3).b;
    EXPECT_EQ(readEl(1), expected);
}

TEST_F(StreamTest, LongStringsPassTheSizeProbe) {
    const std::string big(300000, 'q');
    writeEl(1, Bytes().i4(1).str(big).i4(99).b);
    // The size counts the type word, the length, the text and the tail: 300012 bytes. Reading 99
    // after the string then proves that the long read stopped at the right byte.
    EXPECT_EQ(f2ElementSize(1), 4 + 4 + 300000 + 4);
    ASSERT_EQ(beginRead(1), 1);
    int32_t type = 0, tail = 0;
    std::string s;
    f2Do4(type);
    f2DoStr(s);
    f2Do4(tail);
    EXPECT_EQ(s, big);
    EXPECT_EQ(tail, 99);
    EXPECT_EQ(f2BytesLeft(), 0);
    EXPECT_FALSE(f2ReadDamaged());
    f2ReadElEnd();
}

TEST_F(StreamTest, MissingElementIsEndedAndReadsAsDamaged) {
    ASSERT_EQ(beginRead(999), 0);
    int32_t v = 5;
    f2Do4(v);
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(f2ReadDamaged());
    f2ReadElEnd();
    // The lock was released: the next read begins normally.
    writeEl(1, Bytes().i4(3).b);
    ASSERT_EQ(beginRead(1), 1);
    f2Do4(v);
    EXPECT_EQ(v, 3);
    // Damage belongs to one read: the begin of element 1 clears what the missing element set.
    EXPECT_FALSE(f2ReadDamaged());
    f2ReadElEnd();
}

TEST_F(StreamTest, CountsAreCheckedAgainstCapacityAndBytesLeft) {
    writeEl(1, Bytes().i4(1).i4(0).i4(0).b);  // 8 bytes after the type word
    // With 8 bytes left, two items of 4 bytes fit and three, needing 12, do not. The rows with
    // each = 0 need no bytes, so 11 fails on the capacity of 10 alone, and -1 for being negative.
    struct Row {
        int32_t count, capacity, each;
        bool ok;
    } rows[] = {{0, 10, 8, true}, {1, 10, 8, true}, {2, 10, 4, true}, {3, 10, 4, false},
                {11, 10, 0, false}, {-1, 10, 0, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.count);
        ASSERT_EQ(beginRead(1), 1);
        int32_t type = 0;
        f2Do4(type);
        int32_t count = r.count;
        // The count is passed by reference: a refused one becomes 0, so a loop bounded by it does
        // not run, and the read is marked damaged.
        EXPECT_EQ(f2CheckCount(count, r.capacity, r.each), r.ok);
        EXPECT_EQ(count, r.ok ? r.count : 0);
        EXPECT_EQ(f2ReadDamaged(), !r.ok);
        f2ReadElEnd();
    }
    f2SetDirection(kStreamWrite);
    int32_t over = 11;
    EXPECT_FALSE(f2CheckCount(over, 10, 0));
    EXPECT_EQ(over, 11) << "a writer's count is not changed";
}

// One buffer kept across whole-content reads, as the record read keeps it:
// each read leaves exactly the element's bytes in it, whatever it held
// before (longer, shorter, empty), and a read that cannot be whole leaves it
// empty.
TEST_F(StreamTest, WholeReadsInAKeptBufferGiveExactlyTheElementsBytes) {
    struct Row {
        const char* name;
        size_t size;  // content bytes after the type word
        char fill;
    } rows[] = {
        {"large", 700, 'a'}, {"shorter than what the buffer holds", 9, 'b'},
        {"type word only", 0, 'c'}, {"longer again, partly over old bytes", 300, 'd'},
        {"with zero bytes", 40, '\0'}, {"same size, other bytes", 40, 'e'},
    };
    // The order of the rows matters, as each read starts with what the last one left. The buffer
    // goes from 1000 bytes to 704, 13, 4, 304, 44 and 44, type word included; the last two differ
    // in their bytes alone.
    std::string kept(1000, 'x');
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string content = Bytes().i4(0x10000016).b + std::string(r.size, r.fill);
        writeEl(1, content);
        ASSERT_EQ(beginRead(1), 1);
        // Nothing is read before this call, so the whole read includes the type word.
        ASSERT_TRUE(f2ReadWhole(kept));
        EXPECT_TRUE(kept == content);
        EXPECT_EQ(f2BytesLeft(), 0);
        EXPECT_FALSE(f2ReadDamaged());
        f2ReadElEnd();
    }
    // A missing element has nothing to read: the buffer holds nothing.
    ASSERT_EQ(beginRead(999), 0);
    // True with an empty buffer is also the answer for a missing element, so the result alone does
    // not prove that the element exists.
    EXPECT_TRUE(f2ReadWhole(kept));
    EXPECT_TRUE(kept.empty());
    f2ReadElEnd();
    // After damage no whole read is made and the buffer is emptied.
    kept.assign(50, 'y');
    ASSERT_EQ(beginRead(1), 1);
    // Element 1 itself is intact; the mark alone makes the whole read fail.
    f2MarkDamaged();
    EXPECT_FALSE(f2ReadWhole(kept));
    EXPECT_TRUE(kept.empty());
    f2ReadElEnd();
}

TEST_F(StreamTest, DeleteForgetsTheElementInTheCaches) {
    const int32_t id = createEl(Bytes().i4(0x30000003).b);
    // The three entries stand for facts learned while the element existed. Left behind, they would
    // describe an element that can no longer be read.
    txtIdMapSet(CacheSlotMap, id, 4);
    txtIdMapSet(ElementTypeCache, id, 0x30000003);
    txtIdMapSet(RecordReadableCache, id, 1);
    f2DeleteEl(id);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, id), -1);
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, id), -1);
    EXPECT_EQ(txtIdMapGet(RecordReadableCache, id), 0);
    EXPECT_EQ(f2ReadElBegin(id), 0);
    f2ReadElEnd();

    api().ffCreateElBegin();
    int32_t newId = 0;
    // Plants a stale slot at id + 1, the number the new element gets if ids run on. f2CreateElEnd
    // has to clear it, or the new element would seem to be cached already.
    txtIdMapSet(CacheSlotMap, id + 1, 2);
    f2CreateElEnd(newId);
    EXPECT_GT(newId, 0);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, newId), -1);
}

TEST_F(StreamTest, CloseDbClosesOnlyWhatOpenDbOpened) {
    // The fixture's database is closed first, so that f2OpenDB does the opening itself and
    // f2CloseDB has something of its own to close.
    api().ffClose();
    f2OpenDB(QString::fromStdString(path_));
    EXPECT_EQ(DbFile.open, -1);
    EXPECT_EQ(DbFile.mode, 1);
    EXPECT_EQ(DbFile.headWord2, 7);
    EXPECT_EQ(DbFile.headWord3, 123);
    f2CloseDB();
    EXPECT_EQ(DbFile.open, 0);
    // Opened again directly: a second f2CloseDB must leave it open.
    int32_t w2 = 0, w3 = 0, mode = 0;
    api().ffOpen(path_.c_str(), &w2, &w3, &mode);
    f2CloseDB();
    // Element 1 can be read only while the database is open, which shows that the second f2CloseDB
    // did nothing.
    EXPECT_EQ(f2ReadElBegin(1), 1);
    f2ReadElEnd();
}

TEST(OpenedFiles, ForgetRemovesOneEntryKeepingTheOrder) {
    OpenedFilesList = {};
    for (int i = 0; i < 3; ++i) {
        OpenedFilesList.entries[static_cast<size_t>(i)].elementId = 10 + i;
        OpenedFilesList.entries[static_cast<size_t>(i)].path = QString("p%1").arg(i);
    }
    OpenedFilesList.count = 3;
    OpenedFilesList.next = 3;
    // Taking out the middle entry moves the last one from index 2 to 1, and both count and next
    // drop from 3 to 2. The unknown id 99 below changes nothing.
    f2ForgetOpenedFile(11);
    EXPECT_EQ(OpenedFilesList.count, 2);
    EXPECT_EQ(OpenedFilesList.next, 2);
    EXPECT_EQ(OpenedFilesList.entries[0].elementId, 10);
    EXPECT_EQ(OpenedFilesList.entries[1].elementId, 12);
    EXPECT_EQ(OpenedFilesList.entries[1].path, "p2");
    f2ForgetOpenedFile(99);
    EXPECT_EQ(OpenedFilesList.count, 2);
    // Lowering next along with count would give -1 here, which is no valid index.
    OpenedFilesList.next = 0;  // wrapped: the position stays
    f2ForgetOpenedFile(10);
    EXPECT_EQ(OpenedFilesList.count, 1);
    EXPECT_EQ(OpenedFilesList.next, 0);
    EXPECT_EQ(OpenedFilesList.entries[0].elementId, 12);
}

TEST(TempCopy, CopiesUnderTheElementIdAndDeletesOldCopies) {
    FakeFolders folders;
    const QString src = folders.writeProgramFile("doc.file.txt", "hello");
    QDir temp(folders.sessionTempFolder());
    QFile old(temp.filePath("f5.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    // "f50" begins with "f5", so the deletion must match the whole id up to the dot.
    QFile other(temp.filePath("f50.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // The copy is named from the id and the last suffix, so doc.file.txt becomes f5.txt. Earlier
    // copies of element 5 go whatever their suffix, here f5.pdf.
    f2TempCopy(5, src);
    EXPECT_FALSE(temp.exists("f5.pdf"));
    EXPECT_TRUE(temp.exists("f5.txt"));
    EXPECT_TRUE(temp.exists("f50.txt")) << "another element's copy stays";
    // An empty source makes no new copy but still deletes the old one.
    f2TempCopy(5, "");
    EXPECT_FALSE(temp.exists("f5.txt"));
}

}  // namespace
}  // namespace kzmtest
