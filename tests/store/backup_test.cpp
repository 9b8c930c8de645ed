// The backup stream: its head block, element records written from one
// database and recreated in another, and streams whose lengths do not fit.
#include <fstream>
#include <iterator>

#include "format.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Streams are written either through the backup calls or as raw bytes with writeStream, which lets
// a test build a damaged stream that the writer would not produce. Both use the same file in the
// test's directory, so one test can write it, compare its bytes and read it back.
class BackupTest : public StoreTest {
protected:
    // A failed ASSERT leaves a test early with its stream still open, so the stream is closed here
    // before the base fixture cleans up. Tests that closed it themselves come through here too.
    void TearDown() override {
        bfClose();
        StoreTest::TearDown();
    }
    std::string streamPath() const { return dir_ + "/backup.bin"; }
    std::string streamBytes() const {
        std::ifstream in(streamPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream is flushed and closed at the end of the statement, so an openRead that
    // follows sees all the bytes.
    void writeStream(const std::string& bytes) const {
        std::ofstream(streamPath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    int32_t openRead() {
        // Starts at -1 so that a returned 0 must have come from the open call.
        int32_t error = -1;
        bfOpenRead(streamPath().c_str(), &error);
        return error;
    }
};

TEST_F(BackupTest, HeadBlockIsStoredLittleEndianAndReadsBack) {
    int32_t error = -1;
    bfOpenWrite(streamPath().c_str(), &error);
    ASSERT_EQ(error, 0);
    bfStartHeadW();
    int32_t seven = 7;
    int16_t three = 3;
    bfWrite4(&seven);
    bfWrite2(&three);
    bfStopHeadW();
    bfClose();
    // The length 6 is the 4-byte and the 2-byte value together, without the length field itself.
    // The explicit 10 keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(streamBytes(), std::string("\x06\0\0\0\x07\0\0\0\x03\0", 10));

    ASSERT_EQ(openRead(), 0);
    bfStartHeadR();
    int32_t a = 0;
    int16_t b = 0;
    bfRead4(&a);
    bfRead2(&b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 3);
    int32_t past = -1;
    bfRead4(&past);
    EXPECT_EQ(past, 0) << "values past the head block read as zero";
}

TEST_F(BackupTest, HeadBlockStopsAtItsCapacity) {
    int32_t error = -1;
    bfOpenWrite(streamPath().c_str(), &error);
    bfStartHeadW();
    for (int32_t i = 0; i < 1100; ++i) bfWrite4(&i);  // 4400 bytes asked
    bfStopHeadW();
    bfClose();
    const std::string bytes = streamBytes();
    ASSERT_EQ(bytes.size(), 4u + 4048u);
    EXPECT_EQ(bytes.substr(0, 4), le32(4048));
    // 4048 bytes hold 1012 whole values, 0 to 1011, so the last one kept starts at 4044 behind the
    // length field.
    EXPECT_EQ(bytes.substr(4 + 4044, 4), le32(1011));
}

TEST_F(BackupTest, ElementsAreRecreatedInAnotherDatabase) {
    createDatabase();
    int32_t a = createEl("first element");
    int32_t b = createEl(pattern(3000, 7));
    updateEl(b, pattern(5000, 8));  // spread over two parts
    int32_t error = -1;
    bfOpenWrite(streamPath().c_str(), &error);
    ASSERT_EQ(error, 0);
    bfStartHeadW();
    int32_t count = 3;
    bfWrite4(&count);
    bfStopHeadW();
    bfWriteEl(&a);
    bfWriteEl(&b);
    // An id that was never created still gets a record, so the count of 3 in the head matches what
    // the reader finds.
    int32_t missing = 4711;
    bfWriteEl(&missing);
    bfClose();
    ffClose();

    path_ = dir_ + "/other.zqd";
    createDatabase();
    // Takes an id first, so the recreated elements cannot simply keep their old ids and the
    // returned pairs have to map old to new.
    int32_t existing = createEl("already here");
    ASSERT_EQ(openRead(), 0);
    bfStartHeadR();
    int32_t n = 0;
    bfRead4(&n);
    ASSERT_EQ(n, 3);
    std::vector<std::pair<int32_t, int32_t>> ids;
    for (int32_t i = 0; i < n; ++i) {
        int32_t newId = 0, oldId = 0;
        bfReadEl(&newId, &oldId);
        ids.emplace_back(newId, oldId);
    }
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0], std::make_pair(existing + 1, a));
    EXPECT_EQ(ids[1], std::make_pair(existing + 2, b));
    EXPECT_EQ(ids[2], std::make_pair(existing + 3, missing));
    EXPECT_EQ(readEl(ids[0].first), "first element");
    EXPECT_EQ(readEl(ids[1].first), pattern(5000, 8));
    EXPECT_EQ(readEl(ids[2].first), std::string()) << "an unreadable element comes back empty";

    int32_t newId = -1, oldId = -1;
    bfReadEl(&newId, &oldId);
    EXPECT_EQ(newId, 0) << "the end of the stream";
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(BackupTest, LengthsThatDoNotFitTheStreamCreateNothing) {
    createDatabase();
    struct Case {
        const char* name;
        std::string stream;
        const char* message;
    };
    // An empty head block: the records start right after its four length bytes.
    const std::string head = le32(0);
    // A record is its content size, its old id, then the content. The -8 is followed by eight
    // bytes, so only its sign is wrong; the cut header has six of its eight bytes.
    const Case cases[] = {
        {"record size beyond the stream", head + le32(100) + le32(5) + "short", "does not fit"},
        {"negative record size", head + le32(-8) + le32(5) + "12345678", "does not fit"},
        {"cut record header", head + le32(4) + "ab", "ends inside a record"},
    };
    int32_t before = 0;
    ffProGetElN(&before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeStream(c.stream);
        ASSERT_EQ(openRead(), 0);
        bfStartHeadR();
        // newId becomes 0, as at the normal end of a stream, while oldId stays untouched; the
        // message is what tells a damaged stream from a finished one.
        int32_t newId = -1, oldId = -1;
        bfReadEl(&newId, &oldId);
        EXPECT_EQ(newId, 0);
        EXPECT_EQ(oldId, -1);
        auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
        bfClose();
    }
    int32_t after = 0;
    ffProGetElN(&after);
    EXPECT_EQ(after, before) << "no element was created";

    // The 5000 bytes of the second case are all present, so it is the 4048-byte capacity that
    // refuses them.
    const Case heads[] = {
        {"head length past the stream", le32(40) + "1234", "does not fit"},
        {"head length past its capacity", le32(5000) + std::string(5000, 'x'), "does not fit"},
        {"negative head length", le32(-4) + "1234", "does not fit"},
        {"no head length", "ab", "ends before its head block"},
    };
    for (const auto& c : heads) {
        SCOPED_TRACE(c.name);
        writeStream(c.stream);
        // Opening succeeds even for these streams; the damage is reported once the head block is
        // read.
        ASSERT_EQ(openRead(), 0);
        bfStartHeadR();
        int32_t v = -1;
        bfRead4(&v);
        EXPECT_EQ(v, 0);
        auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
        bfClose();
    }

    int32_t error = -1;
    // Taken before the call, since opening the database's own path for writing could truncate it.
    const std::string database = fileBytes();
    bfOpenWrite(path_.c_str(), &error);
    EXPECT_EQ(error, 1) << "the open database is never a stream";
    EXPECT_TRUE(fileBytes() == database);
    bfOpenRead((dir_ + "/missing.bin").c_str(), &error);
    EXPECT_EQ(error, 1);
    bfOpenWrite((dir_ + "/no/such/dir/x.bin").c_str(), &error);
    EXPECT_EQ(error, 1);
}

}  // namespace
}  // namespace storetest
