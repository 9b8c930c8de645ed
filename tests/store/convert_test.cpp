// Conversion of old-layout files (20-byte slots indexed by id), built here
// byte by byte, into the current layout: ids, contents and the next id kept,
// damaged elements reported and left out, looping chains ended.
#include <fstream>
#include <map>

#include "format.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Builder of an old-layout file. Parts are appended as framed blocks; slots
// are indexed by id.
class OldFile {
public:
    explicit OldFile(uint32_t slots, int32_t nextId) : slots_(slots) {
        bytes_.assign(kLayoutStart + size_t(slots) * 20, '\0');
        put(0, 200);
        put(4, 100);
        put(8, 7);
        put(12, 123);
        put(kControlOffset, static_cast<int32_t>(slots));
        put(kControlOffset + 8, nextId);
    }
    // Appends one framed block for id and returns its address.
    uint32_t block(int32_t id, const std::string& content, uint32_t freeBytes = 0) {
        const auto at = static_cast<uint32_t>(bytes_.size());
        bytes_ += le32(id) + content + std::string(freeBytes, '\x5A') + le32(id);
        return at;
    }
    void slot(int32_t id, uint32_t address, uint32_t blockSize, uint32_t freeBytes, int32_t next,
              int32_t parent) {
        const size_t at = kLayoutStart + size_t(id) * 20;
        put(at, static_cast<int32_t>(address));
        put(at + 4, static_cast<int32_t>(blockSize));
        put(at + 8, static_cast<int32_t>(freeBytes));
        put(at + 12, next);
        put(at + 16, parent);
    }
    // An element of one or more parts: `parts` are the part ids (the first is
    // the element), `content` is split across them as given. The stored
    // bytes are scrambled as a whole, as the library stores them.
    void element(const std::vector<int32_t>& parts, const std::vector<std::string>& pieces,
                 uint32_t freeBytes = 0) {
        std::string whole;
        for (const auto& p : pieces) whole += p;
        if (parts[0] != 0)
            flScramble(reinterpret_cast<uint8_t*>(whole.data()), whole.size());
        size_t offset = 0;
        for (size_t i = 0; i < parts.size(); ++i) {
            const std::string piece = whole.substr(offset, pieces[i].size());
            offset += pieces[i].size();
            const uint32_t at = block(parts[i], piece, freeBytes);
            slot(parts[i], at, static_cast<uint32_t>(piece.size()) + freeBytes, freeBytes,
                 i + 1 < parts.size() ? parts[i + 1] : 0, i == 0 ? 0 : parts[i - 1]);
        }
    }
    void put(size_t at, int32_t v) {
        putI32(reinterpret_cast<uint8_t*>(bytes_.data()) + at, v);
    }
    void save(const std::string& path) const {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes_;
    }
    static std::string le32(int32_t v) {
        std::string s(4, '\0');
        putI32(reinterpret_cast<uint8_t*>(s.data()), v);
        return s;
    }
    std::string bytes_;
    uint32_t slots_;
};

class ConvertTest : public StoreTest {
protected:
    // Opens the old file as the program does (mode 4) and converts it to path_.
    void convert(const OldFile& old) {
        const std::string oldPath = path_ + "-old";
        old.save(oldPath);
        int32_t w2 = 0, w3 = 0, mode = 0;
        ffOpen(oldPath.c_str(), &w2, &w3, &mode);
        ASSERT_EQ(mode, 4);
        ffConvertToV9(path_.c_str());
        EXPECT_FALSE(flIsOpen()) << "no database is open afterwards";
    }
};

TEST_F(ConvertTest, TenElementsConvertWithTheirIdsAndTheNextId) {
    OldFile old(40, 31);
    old.element({0}, {"d"});
    for (int32_t id = 1; id <= 9; ++id) old.element({id}, {"content " + std::to_string(id)}, id % 3);
    convert(old);

    auto check = flVerifyFile(path_);
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.slotCount, 272u);
    EXPECT_EQ(check.nextId, 31);
    std::ifstream in(path_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 19216u + 9);
    auto word = [&](size_t at) { return getI32(reinterpret_cast<const uint8_t*>(bytes.data()) + at); };
    EXPECT_EQ(word(4), 101) << "current layout";
    EXPECT_EQ(word(8), 7) << "the program's head words are kept";
    EXPECT_EQ(word(kControlOffset + 4), 7336) << "gap of 262 slots";
    EXPECT_EQ(word(19216), 0) << "element 0 lies behind table and gap";
    EXPECT_EQ(bytes[19220], 'd');

    ASSERT_EQ(openDatabase(), 1);
    for (int32_t id = 1; id <= 9; ++id) EXPECT_EQ(readEl(id), "content " + std::to_string(id));
    int32_t n = 0;
    ffProGetElN(&n);
    EXPECT_EQ(n, 31);

    // The converted file takes writes: the gap is absorbed by layout growth.
    std::vector<int32_t> added;
    for (int i = 0; i < 200; ++i) added.push_back(createEl(pattern(30 + i, i)));
    EXPECT_EQ(added.front(), 31);
    for (int i = 0; i < 200; i += 37) EXPECT_EQ(readEl(added[i]), pattern(30 + i, i));
    EXPECT_EQ(readEl(5), "content 5");
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(ConvertTest, ElementOfThreePartsBecomesOneBlock) {
    OldFile old(16, 12);
    old.element({0}, {"d"});
    old.element({1}, {"solo"});
    old.element({2, 7, 4}, {"first part, ", "second part, ", "third part"}, 2);
    convert(old);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(readEl(2), "first part, second part, third part");
    EXPECT_EQ(readEl(1), "solo");
    EXPECT_EQ(readEl(7), std::nullopt) << "continuation parts are no longer there";
    int32_t id = 2, bs = 0, fb = 0, parent = -1, next = -1, exists = 0;
    ffProGetLayoutEl(&id, &bs, &fb, &parent, &next, &exists);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(bs, 35);
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(ConvertTest, DamagedElementsAreReportedAndLeftOut) {
    OldFile old(20, 20);
    old.element({0}, {"d"});
    old.element({1}, {"good one"});
    // 2: its block starts with another id.
    const uint32_t at2 = old.block(99, "wrong frame");
    old.slot(2, at2, 11, 0, 0, 0);
    // 3: block size not larger than its free bytes.
    const uint32_t at3 = old.block(3, "abc");
    old.slot(3, at3, 3, 3, 0, 0);
    // 4: a part whose frame names another id.
    old.element({4, 5}, {"head", "tail"});
    old.put(kLayoutStart + 5 * 20, static_cast<int32_t>(at2));
    // 6 -> 8 -> 6: a loop of parts.
    old.element({6, 8}, {"loop", "ing"});
    old.put(kLayoutStart + 8 * 20 + 12, 6);
    old.put(kLayoutStart + 6 * 20 + 16, 0);
    // 9: a block beyond the end of the file.
    old.slot(9, 1000000, 50, 0, 0, 0);
    // 10: a next part id outside the table.
    old.element({10}, {"next outside"});
    old.put(kLayoutStart + 10 * 20 + 12, 5000);
    old.element({11}, {"good two"});
    convert(old);

    auto messages = takeMessages();
    std::vector<std::string> texts;
    for (const auto& m : messages) {
        EXPECT_EQ(m.title, "Protection system");
        texts.push_back(m.text);
    }
    const std::vector<std::string> expected = {
        "ffConvertToV9(). Inconsistensy between layout and data (Elem 2 Value 99). Cancelled. ",
        "ffConvertToV9(). Wrong layout element 3. Cancelled. ",
        "ffConvertToV9(). Inconsistensy between layout and data (Elem 4, Part 5, Value 99). "
        "Block skipped. ",
        "ffConvertToV9(). The parts of element 6 form a loop. Block skipped. ",
        "ffConvertToV9(). Wrong layout element 9. Cancelled. ",
        "ffConvertToV9(). Wrong layout of part 5000 of element 10. Block skipped. ",
    };
    EXPECT_EQ(texts, expected);

    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(readEl(1), "good one");
    EXPECT_EQ(readEl(11), "good two");
    for (int32_t id : {2, 3, 4, 6, 9, 10}) EXPECT_EQ(readEl(id), std::nullopt) << id;
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(ConvertTest, ConvertedFileWithItsGapCompactsAndCopies) {
    OldFile old(16, 6);
    old.element({0}, {"d"});
    old.element({1}, {"one"});
    old.element({2, 3}, {"two, ", "and more"});
    convert(old);
    ASSERT_EQ(openDatabase(), 1);
    const std::string copy = dir_ + "/copy.zqd";
    int32_t result = -1;
    ffProDefragment2(copy.c_str(), nullptr, nullptr, &result);
    EXPECT_EQ(result, 0);
    auto checked = flVerifyFile(copy);
    EXPECT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents.at(2), "two, and more");
    ffProMakeCopy((dir_ + "/bytes.zqd").c_str(), nullptr, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(flVerifyFile(dir_ + "/bytes.zqd").ok());
    ffCheckWholeFile();
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 2u) << "only Begin and End";
}

TEST_F(ConvertTest, NextIdBelowAKeptIdIsRaised) {
    OldFile old(16, 3);  // claims 3 while element 9 exists
    old.element({0}, {"d"});
    old.element({9}, {"nine"});
    convert(old);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(createEl("new"), 10);
    EXPECT_EQ(readEl(9), "nine");
}

TEST_F(ConvertTest, FilesThatCannotBeConvertedAreLeftAlone) {
    // A table that passes the end of the file.
    OldFile cut(1000, 5);
    cut.bytes_.resize(kLayoutStart + 100);
    convert(cut);
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("passes the end of the file"), std::string::npos);
    EXPECT_FALSE(std::ifstream(path_).good()) << "no target was written";

    // A current-layout file: closed, nothing written.
    createDatabase();
    createEl("x");
    ffConvertToV9((dir_ + "/target.zqd").c_str());
    EXPECT_FALSE(flIsOpen());
    EXPECT_FALSE(std::ifstream(dir_ + "/target.zqd").good());

    // A target that cannot be created leaves the old file open.
    OldFile old(16, 2);
    old.element({0}, {"d"});
    old.element({1}, {"one"});
    old.save(dir_ + "/old.zqd");
    int32_t w2 = 0, w3 = 0, mode = 0;
    ffOpen((dir_ + "/old.zqd").c_str(), &w2, &w3, &mode);
    ASSERT_EQ(mode, 4);
    ffConvertToV9((dir_ + "/no/such/dir/new.zqd").c_str());
    EXPECT_TRUE(flIsOpen());
    // Nor is the open file itself a target.
    ffConvertToV9((dir_ + "/old.zqd").c_str());
    EXPECT_FALSE(flIsOpen());
    std::ifstream in(dir_ + "/old.zqd", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_TRUE(bytes == old.bytes_) << "the old file is untouched";
}

}  // namespace
}  // namespace storetest
