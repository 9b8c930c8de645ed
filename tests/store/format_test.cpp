// The database file's bytes: a new file, the head words, scrambling and the
// joined content of a chained element; the open modes of head words.
#include <array>
#include <cstring>
#include <fstream>
#include <vector>

#include "format.h"
#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

uint32_t word(const std::string& bytes, size_t offset) {
    return getU32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
}

// Builds the expected new file from the format's description, byte by byte.
std::string expectedNewFile() {
    std::string f;
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) f.push_back(static_cast<char>(v >> (8 * i)));
    };
    f.append(144, '\0');
    put(256);
    put(0);
    put(1);
    f.append(4120 - 12, '\0');
    // Slot 0: element 0 at 11,432, block size 1.
    put(0);
    put(11432);
    put(0);
    put(1);
    put(0);
    put(0);
    put(0);
    for (int i = 1; i < 256; ++i) {
        put(0xFFFFFFFF);
        for (int k = 0; k < 6; ++k) put(0);
    }
    put(0);
    f.push_back('d');
    put(0);
    return f;
}

TEST_F(StoreTest, NewFileIsExactlyTheEmptyDatabase) {
    ffCreate(path_.c_str());
    ffClose();
    std::string bytes = fileBytes();
    ASSERT_EQ(bytes.size(), 11441u);
    EXPECT_TRUE(bytes == expectedNewFile());
    EXPECT_EQ(openDatabase(), 3) << "zero head words are not a database yet";
}

TEST_F(StoreTest, HeadWordsAreWrittenInPlace) {
    ffCreate(path_.c_str());
    // Bytes 16..143 of the head must survive a head-word write.
    {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(16);
        for (int i = 16; i < 144; ++i) f.put(static_cast<char>(i));
    }
    int32_t w0 = 200, w1 = 101, w2 = -5, w3 = 123;
    ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    ffClose();
    std::string bytes = fileBytes();
    const uint8_t golden[16] = {200, 0, 0, 0, 101, 0, 0, 0, 0xFB, 0xFF, 0xFF, 0xFF, 123, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), golden, 16), 0);
    for (int i = 16; i < 144; ++i) EXPECT_EQ(static_cast<uint8_t>(bytes[i]), i);

    int32_t r2 = 0, r3 = 0, mode = 0;
    ffOpen(path_.c_str(), &r2, &r3, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(r2, -5);
    EXPECT_EQ(r3, 123);
    int32_t h[4] = {};
    ffReadHeadBytes(&h[0], &h[1], &h[2], &h[3]);
    EXPECT_EQ(h[0], 200);
    EXPECT_EQ(h[1], 101);
    EXPECT_EQ(h[2], -5);
    EXPECT_EQ(h[3], 123);
}

TEST_F(StoreTest, OpenModesFollowTheHeadWords) {
    struct Case {
        int32_t w0, w1, mode;
    };
    const Case cases[] = {{200, 101, 1}, {200, 100, 4}, {200, 110, 5}, {200, 102, 3},
                          {200, 0, 3},   {199, 101, 3}, {0, 101, 3},   {-200, 100, 3}};
    for (const auto& c : cases) {
        ffCreate(path_.c_str());
        int32_t w0 = c.w0, w1 = c.w1, w2 = 11, w3 = 22;
        ffWriteHeadBytes(&w0, &w1, &w2, &w3);
        ffClose();
        int32_t r2 = 0, r3 = 0, mode = 0;
        ffOpen(path_.c_str(), &r2, &r3, &mode);
        EXPECT_EQ(mode, c.mode) << c.w0 << " " << c.w1;
        EXPECT_EQ(r2, 11);
        EXPECT_EQ(r3, 22);
        // Modes 3 to 5 leave the file open.
        EXPECT_TRUE(flIsOpen());
        ffClose();
    }
}

TEST_F(StoreTest, OpenOfAMissingOrShortFile) {
    int32_t r2 = 77, r3 = 88, mode = 0;
    std::string missing = dir_ + "/none.zqd";
    ffOpen(missing.c_str(), &r2, &r3, &mode);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(r2, 77) << "mode 2 leaves the outputs untouched";
    EXPECT_EQ(r3, 88);
    EXPECT_FALSE(flIsOpen());

    // A 6-byte file: the missing head bytes read as zero.
    {
        std::ofstream f(path_, std::ios::binary);
        const char head[6] = {char(200), 0, 0, 0, 101, 0};
        f.write(head, 6);
    }
    ffOpen(path_.c_str(), &r2, &r3, &mode);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(r2, 0);
    EXPECT_EQ(r3, 0);
}

TEST(StoreFormat, ScramblingFollowsTheKey) {
    // Scrambling zeros shows the mask: key byte i mod 32, except i mod 35 = 7.
    std::string zeros(1200, '\0');
    auto* p = reinterpret_cast<uint8_t*>(zeros.data());
    flScramble(p, zeros.size());
    const char* key = "302-61-47*0*0*0*0*0*0*219-04-96";
    for (size_t i = 0; i < zeros.size(); ++i) {
        uint8_t expected = (i % 35 == 7) ? 0 : static_cast<uint8_t>(key[i % 32]);  // key[31] is 0
        ASSERT_EQ(p[i], expected) << "byte " << i;
    }
    // Golden: "ABCDEFGHIJ" scrambled.
    std::string text = "ABCDEFGHIJ";
    flScramble(reinterpret_cast<uint8_t*>(text.data()), text.size());
    const uint8_t golden[10] = {'A' ^ '3', 'B' ^ '0', 'C' ^ '2', 'D' ^ '-', 'E' ^ '6',
                                'F' ^ '1', 'G' ^ '-', 'H',       'I' ^ '7', 'J' ^ '*'};
    EXPECT_EQ(std::memcmp(text.data(), golden, 10), 0);
    // Twice restores; two calls scramble as one.
    std::string content = pattern(3000, 9);
    std::string whole = content;
    flScramble(reinterpret_cast<uint8_t*>(whole.data()), whole.size());
    std::string split = content;
    flScramble(reinterpret_cast<uint8_t*>(split.data()), 1001, 0);
    flScramble(reinterpret_cast<uint8_t*>(split.data()) + 1001, 1999, 1001);
    EXPECT_TRUE(whole == split);
    flScramble(reinterpret_cast<uint8_t*>(whole.data()), whole.size());
    EXPECT_TRUE(whole == content);
    // Bytes 7, 42, 77 and 31, 63 stay as they are.
    std::string ones(100, '\x55');
    flScramble(reinterpret_cast<uint8_t*>(ones.data()), ones.size());
    for (size_t i : {7u, 42u, 77u, 31u, 63u, 95u}) EXPECT_EQ(ones[i], '\x55') << i;
}

// The word-at-a-time scrambling and byte sum against the plain byte loops,
// at every alignment, across the mask's period and with all-0xFF bytes (the
// sum's lanes at their fullest).
TEST(StoreFormat, WordLoopsMatchTheByteLoops) {
    const char* key = "302-61-47*0*0*0*0*0*0*219-04-96";
    auto maskAt = [&](uint64_t i) { return (i % 35 == 7) ? uint8_t(0) : static_cast<uint8_t>(key[i % 32]); };
    std::vector<uint8_t> source(5000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 131 + i / 7);
    const std::vector<uint8_t> full(5000, 0xFF);
    for (const std::vector<uint8_t>* bytes : std::array<const std::vector<uint8_t>*, 2>{&source, &full}) {
        for (size_t offset : {0u, 1u, 3u, 7u}) {
            for (size_t n : {0u, 1u, 7u, 8u, 9u, 63u, 1023u, 1024u, 1025u, 1119u, 1120u, 1121u, 2241u, 4900u}) {
                for (uint64_t start : {uint64_t(0), uint64_t(5), uint64_t(1115), uint64_t(1120 * 3 + 17),
                                        (uint64_t(1) << 33) + 5}) {
                    std::vector<uint8_t> data(bytes->begin(), bytes->begin() + long(offset + n));
                    std::vector<uint8_t> expected = data;
                    for (size_t k = 0; k < n; ++k) expected[offset + k] ^= maskAt(start + k);
                    flScramble(data.data() + offset, n, start);
                    ASSERT_TRUE(data == expected) << "n " << n << " offset " << offset << " start " << start;
                }
                uint32_t sum = 0;
                for (size_t k = 0; k < n; ++k) sum += (*bytes)[offset + k];
                ASSERT_EQ(flByteSum(bytes->data() + offset, n), sum) << "n " << n << " offset " << offset;
            }
        }
    }
    // A sum past 2^32 wraps as the byte loop's does.
    const std::vector<uint8_t> huge(size_t(17) << 20, 0xFF);
    EXPECT_EQ(flByteSum(huge.data(), huge.size()), uint32_t(uint64_t(huge.size()) * 255));
}

TEST_F(StoreTest, StoredElementBytesAreScrambledAndFramed) {
    createDatabase();
    const std::string content("\x03\x00\x00\x30hello, stored world", 23);
    int32_t id = createEl(content);
    ASSERT_EQ(id, 1);
    ffClose();
    std::string bytes = fileBytes();
    // The new element follows element 0 at the end of the file.
    const size_t at = 11441;
    ASSERT_EQ(bytes.size(), at + 8 + content.size());
    EXPECT_EQ(word(bytes, at), 1u);
    EXPECT_EQ(word(bytes, at + 4 + content.size()), 1u);
    std::string stored = bytes.substr(at + 4, content.size());
    std::string expected = content;
    flScramble(reinterpret_cast<uint8_t*>(expected.data()), expected.size());
    EXPECT_TRUE(stored == expected);
    EXPECT_EQ(stored[7], content[7]);
    // Its slot is slot 1: id 1, address, size, free 0, next 0, parent 0.
    EXPECT_EQ(word(bytes, 4264 + 28), 1u);
    EXPECT_EQ(word(bytes, 4264 + 28 + 4), at);
    EXPECT_EQ(word(bytes, 4264 + 28 + 8), 0u);
    EXPECT_EQ(word(bytes, 4264 + 28 + 12), content.size());
    EXPECT_EQ(word(bytes, 144 + 8), 2u) << "next id";
}

TEST_F(StoreTest, TwoPartElementJoinsItsParts) {
    createDatabase();
    const std::string first = pattern(40, 1);
    int32_t id = createEl(first);
    int32_t other = createEl("other");  // keeps the first block from being the last one
    const std::string longer = pattern(100, 2);
    updateEl(id, longer);
    // The element now has a head part of 40 bytes and a continuation of 60.
    LayoutFields head, cont;
    ASSERT_TRUE(flGetLayout(id, head));
    ASSERT_NE(head.next, 0);
    ASSERT_TRUE(flGetLayout(head.next, cont));
    EXPECT_EQ(head.blockSize, 40u);
    EXPECT_EQ(cont.blockSize, 60u);
    EXPECT_EQ(cont.parent, id);
    EXPECT_EQ(head.next, 3) << "the continuation takes the next id";
    // The stored bytes of the parts, joined, are the whole content scrambled
    // as one (not part by part).
    std::string bytes = fileBytes();
    std::string joined = bytes.substr(head.address + 4, 40) + bytes.substr(cont.address + 4, 60);
    std::string expected = longer;
    flScramble(reinterpret_cast<uint8_t*>(expected.data()), expected.size());
    EXPECT_TRUE(joined == expected);
    EXPECT_EQ(readEl(id), longer);
    EXPECT_EQ(readEl(other), std::string("other"));
    EXPECT_FALSE(readEl(head.next).has_value()) << "a continuation part is not an element";
    EXPECT_TRUE(verify().ok()) << verify().report();
}

}  // namespace
}  // namespace storetest
