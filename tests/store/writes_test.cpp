// Element writes keep the file packed: appends, rewrites in place with
// chained and split-off parts, deletes that fill the hole from the end of the
// file; and the refusals that protect a damaged file.
#include <fstream>

#include "cache.h"
#include "format.h"
#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

LayoutFields layoutOf(int32_t id) {
    LayoutFields f;
    EXPECT_TRUE(flGetLayout(id, f)) << "no layout for " << id;
    return f;
}

std::vector<int32_t> knownEmpty() { return flVerifyFile(st().file->path()).knownEmpty; }

// Overwrites bytes of the database file behind the library's back.
void patchWrittenFile(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(StoreTest, CreatesAppendWithConsecutiveIds) {
    createDatabase();
    int32_t a = createEl("first");
    int32_t b = createEl("second");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(layoutOf(a).address, 11441u);
    EXPECT_EQ(layoutOf(b).address, 11441u + 8 + 5);
    deleteEl(b);
    int32_t c = createEl("third");
    EXPECT_EQ(c, b + 1) << "a deleted id is never handed out again";
    EXPECT_EQ(createEl(""), c + 1) << "an empty element is an element";
    EXPECT_EQ(readEl(c + 1), std::string());
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoreTest, RewriteOneByteLongerChainsANewPart) {
    createDatabase();
    int32_t id = createEl(pattern(50, 1));
    int32_t other = createEl("x");
    std::string longer = pattern(51, 2);
    updateEl(id, longer);
    LayoutFields head = layoutOf(id);
    EXPECT_EQ(head.blockSize, 50u);
    EXPECT_EQ(head.freeBytes, 0u);
    EXPECT_EQ(head.next, other + 1) << "the new part's id comes from the counter";
    LayoutFields tail = layoutOf(head.next);
    EXPECT_EQ(tail.blockSize, 1u);
    EXPECT_EQ(tail.parent, id);
    EXPECT_EQ(tail.end(), fileSize()) << "appended at the end of the file";
    EXPECT_EQ(readEl(id), longer);
    // Rewriting it short again removes the continuation part.
    updateEl(id, "short");
    EXPECT_EQ(layoutOf(id).next, 0);
    EXPECT_EQ(readEl(id), std::string("short"));
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoreTest, ShorterRewriteKeepsSlackOrSplits) {
    createDatabase();
    struct Case {
        int32_t slack;
        uint32_t shorterBy;
        bool splits;
    };
    // A slack below 8 is raised to 8: a split-off tail needs room for its ids.
    const Case cases[] = {{10, 10, false}, {10, 11, true}, {400, 400, false}, {400, 401, true},
                          {0, 8, false},   {0, 9, true},   {-5, 9, true},     {10, 0, false}};
    for (const auto& c : cases) {
        int32_t slack = c.slack;
        ffSetMaxFreeSpaceAfterEl(&slack);
        int32_t id = createEl(pattern(1000, 3));
        int32_t after = createEl(pattern(300, 4));
        const uint64_t before = fileSize();
        std::string content = pattern(1000 - c.shorterBy, 5);
        updateEl(id, content);
        LayoutFields f = layoutOf(id);
        if (c.splits) {
            EXPECT_EQ(f.blockSize, content.size()) << c.slack << "/" << c.shorterBy;
            EXPECT_EQ(f.freeBytes, 0u);
            // The tail block (shorterBy bytes with its ids) is filled from the
            // end of the file; a tail smaller than the last block keeps its ids
            // as that block's new continuation part.
            EXPECT_LE(fileSize(), before - (c.shorterBy - 8)) << "the tail was filled from the end";
        } else {
            EXPECT_EQ(f.blockSize, 1000u) << c.slack << "/" << c.shorterBy;
            EXPECT_EQ(f.freeBytes, c.shorterBy);
            EXPECT_EQ(fileSize(), before);
        }
        EXPECT_EQ(readEl(id), content);
        EXPECT_EQ(readEl(after), pattern(300, 4));
        auto check = verify();
        ASSERT_TRUE(check.ok()) << check.report();
    }
}

TEST_F(StoreTest, DeletingTheLastElementCutsTheFile) {
    createDatabase();
    int32_t a = createEl(pattern(30, 1));
    int32_t b = createEl(pattern(70, 2));
    const uint64_t addr = layoutOf(b).address;
    deleteEl(b);
    EXPECT_EQ(fileSize(), addr);
    EXPECT_EQ(knownEmpty(), std::vector<int32_t>{b});
    EXPECT_FALSE(readEl(b).has_value());
    EXPECT_EQ(readEl(a), pattern(30, 1));
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoreTest, DeleteMovesTheLastBlocksIntoTheHole) {
    createDatabase();
    // A 40-byte element while the last block holds 100: the last block's
    // final 40 bytes fill the hole, which becomes its continuation part.
    int32_t small = createEl(pattern(40, 1));
    int32_t mid = createEl(pattern(500, 2));
    int32_t last = createEl(pattern(100, 3));
    const uint64_t hole = layoutOf(small).address;
    deleteEl(small);
    LayoutFields l = layoutOf(last);
    EXPECT_EQ(l.blockSize, 60u);
    EXPECT_EQ(l.next, small);
    LayoutFields h = layoutOf(small);
    EXPECT_EQ(h.address, hole);
    EXPECT_EQ(h.parent, last);
    EXPECT_EQ(h.blockSize, 40u);
    EXPECT_TRUE(knownEmpty().empty());
    EXPECT_FALSE(readEl(small).has_value()) << "the old id now names a continuation part";
    EXPECT_EQ(readEl(last), pattern(100, 3));
    EXPECT_TRUE(verify().ok()) << verify().report();

    // A large hole: whole blocks move in until the rest fits.
    int32_t e1 = createEl(pattern(20, 4));
    int32_t e2 = createEl(pattern(30, 5));
    deleteEl(mid);
    EXPECT_EQ(readEl(e1), pattern(20, 4));
    EXPECT_EQ(readEl(e2), pattern(30, 5));
    EXPECT_EQ(readEl(last), pattern(100, 3));
    EXPECT_TRUE(verify().ok()) << verify().report();

    // Hole equal to the last block, and hole 1..8 bytes larger.
    for (uint32_t extra = 0; extra <= 8; ++extra) {
        int32_t x = createEl(pattern(200 + extra, 6));
        int32_t y = createEl(pattern(77, 7));
        int32_t z = createEl(pattern(200, 8));
        const auto before = knownEmpty().size();
        deleteEl(x);
        LayoutFields zf = layoutOf(z);
        EXPECT_EQ(zf.blockSize, 200 + extra);
        EXPECT_EQ(zf.freeBytes, extra);
        EXPECT_EQ(knownEmpty().size(), before + 1);
        EXPECT_EQ(readEl(z), pattern(200, 8));
        EXPECT_EQ(readEl(y), pattern(77, 7));
        auto check = verify();
        ASSERT_TRUE(check.ok()) << extra << "\n" << check.report();
    }
}

TEST_F(StoreTest, CloneCopiesTheStoredBytes) {
    createDatabase();
    int32_t id = createEl(pattern(3000, 1));
    updateEl(id, pattern(5000, 2));  // two parts
    int32_t copy = cloneEl(id);
    EXPECT_EQ(copy, id + 2);
    EXPECT_EQ(layoutOf(copy).next, 0) << "the copy is one part";
    EXPECT_EQ(readEl(copy), pattern(5000, 2));
    EXPECT_EQ(readEl(cloneEl(999)), std::string()) << "an unreadable source gives an empty element";
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoreTest, DeleteRefusesAnUnregisteredTail) {
    createDatabase();
    int32_t a = createEl(pattern(100, 1));
    int32_t b = createEl(pattern(100, 2));
    ffClose();
    // Bytes left at the end by an interrupted append: not a registered block.
    {
        std::ofstream f(path_, std::ios::binary | std::ios::app);
        f << le32(55) << std::string(20, 'z') << le32(55);
    }
    ASSERT_EQ(openDatabase(), 1);
    const std::string before = fileBytes();
    deleteEl(a);
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].title, "Protection system");
    EXPECT_NE(msgs[0].text.find("not a registered element"), std::string::npos) << msgs[0].text;
    EXPECT_TRUE(fileBytes() == before) << "nothing is written";
    EXPECT_EQ(readEl(a), pattern(100, 1));
    EXPECT_EQ(readEl(b), pattern(100, 2));
}

TEST_F(StoreTest, DamagedChainsFail) {
    createDatabase();
    int32_t a = createEl(pattern(100, 1));
    updateEl(a, pattern(150, 2));  // part a -> part c
    int32_t b = createEl(pattern(10, 3));
    const int32_t c = layoutOf(a).next;
    const uint32_t slotC = flLayoutMap().at(c).slot;
    ffClose();
    const std::string sound = fileBytes();

    struct Case {
        const char* name;
        uint64_t offset;
        std::string bytes;
    };
    const Case cases[] = {
        {"cycle", slotOffset(slotC) + 20, le32(c)},                  // c's next is c
        {"beyond the file", slotOffset(slotC) + 4, le32(0x7FFFFFF0)},  // c's address
        {"free bytes above the block", slotOffset(slotC) + 16, le32(1000)},
        {"next without layout", slotOffset(slotC) + 20, le32(9999)},
        {"address of another block", slotOffset(slotC) + 4, le32(11441)},
    };
    for (const auto& k : cases) {
        {
            std::ofstream f(path_, std::ios::binary | std::ios::trunc);
            f << sound;
        }
        patchWrittenFile(path_, k.offset, k.bytes);
        ASSERT_EQ(openDatabase(), 1);
        EXPECT_FALSE(readEl(a).has_value()) << k.name;
        EXPECT_EQ(takeMessages().size(), 1u) << k.name << ": the damage is reported";
        const std::string before = fileBytes();
        deleteEl(a);
        updateEl(a, "new");
        EXPECT_EQ(takeMessages().size(), 2u) << k.name;
        EXPECT_TRUE(fileBytes() == before) << k.name << ": nothing is written";
        EXPECT_EQ(readEl(b), pattern(10, 3)) << k.name;
        ffClose();
    }
}

TEST_F(StoreTest, CountsFromTheFileAreCheckedAgainstItsSize) {
    createDatabase();
    int32_t a = createEl("content");
    ffClose();
    patchWrittenFile(path_, kControlOffset, le32(0x10000000));  // slot count
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_FALSE(readEl(a).has_value());
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_NE(msgs[0].text.find("damaged"), std::string::npos) << msgs[0].text;
    EXPECT_EQ(createEl("x"), 0);
    EXPECT_EQ(takeMessages().size(), 2u) << "begin and end each report the damage";
}

TEST_F(StoreTest, OnlyElementsAreDeletedOrRewritten) {
    createDatabase();
    int32_t a = createEl(pattern(20, 1));
    updateEl(a, pattern(30, 2));
    const int32_t cont = layoutOf(a).next;
    ASSERT_NE(cont, 0);
    const std::string before = fileBytes();
    deleteEl(cont);  // a continuation part's id
    int32_t zero = 0;
    ffDeleteEl(&zero);
    int32_t missing = 4242;
    ffDeleteEl(&missing);
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_TRUE(takeMessages().empty());

    updateEl(cont, "x");
    updateEl(missing, "x");
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].text,
              "ElToUpdate(). Trying to update empty element. The Element ID is 4242. Cancelled.");
    EXPECT_EQ(msgs[1].title, "Protection system");
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_EQ(readEl(a), pattern(30, 2));
    EXPECT_FALSE(readEl(0).has_value()) << "element 0 is not content";
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

TEST_F(StoreTest, ADamagedIdCounterIsNeverUsed) {
    createDatabase();
    int32_t a = createEl(pattern(50, 1));
    int32_t b = createEl(pattern(50, 2));
    ffClose();
    // The counter points back at an id in use.
    std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(strovane::kControlOffset + 8);
    const char one[4] = {1, 0, 0, 0};
    f.write(one, 4);
    f.close();
    ASSERT_EQ(openDatabase(), 1);
    const std::string before = fileBytes();
    EXPECT_EQ(createEl("new"), 0);
    updateEl(a, pattern(200, 3));  // would need a new part
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_NE(msgs[1].text.find("already in use"), std::string::npos) << msgs[1].text;
    EXPECT_TRUE(fileBytes() == before) << "nothing is written";
    EXPECT_EQ(readEl(a), pattern(50, 1));
    EXPECT_EQ(readEl(b), pattern(50, 2));
}

}  // namespace
}  // namespace storetest
