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

// The damage check of the file (read directly): the problems it names, each
// as "id: problem" (id 0 for the layout's own).
std::vector<std::string> damageOf(const std::string& path) {
    std::vector<std::string> found;
    auto visit = [](void* ctx, int32_t id, const char*, int32_t, const char* problem) -> int32_t {
        if (*problem) static_cast<std::vector<std::string>*>(ctx)->push_back(std::to_string(id) + ": " + problem);
        return 0;
    };
    int32_t elements = 0, result = -1;
    ffCheckFile(path.c_str(), visit, &found, nullptr, nullptr, &elements, &result);
    if (result != 0) found.push_back("the check ended with " + std::to_string(result));
    return found;
}

// The id the next new element gets.
int32_t counterNow() {
    int32_t n = 0;
    ffProGetElN(&n);
    return n;
}

// A record is made as a small reserve and then rewritten with its real
// content: while the element's block is the file's last, the rewrite grows
// that block (one part, one id), inside a batch and outside one.
TEST_F(StoreTest, ARewriteGrowsTheFilesLastBlockInPlace) {
    struct Case {
        const char* name;
        bool batch;
        uint32_t reserve;  // the first content's length
        uint32_t slack;    // the free bytes a shorter rewrite may keep
    };
    const Case cases[] = {
        {"single calls", false, 36, 8},
        {"inside a batch", true, 36, 8},
        {"from an empty element", true, 0, 8},
        {"a reserve with free bytes left by a shorter rewrite", false, 200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createDatabase();
        int32_t slack = static_cast<int32_t>(c.slack);
        ffSetMaxFreeSpaceAfterEl(&slack);
        const int32_t before = createEl(pattern(50, 1));
        const int32_t firstNew = counterNow();
        const uint64_t start = fileSize();
        if (c.batch) ffBatchBegin();
        std::vector<std::pair<int32_t, std::string>> made;
        uint64_t bytes = 0;
        for (uint32_t i = 0; i < 40; ++i) {
            const int32_t id = createEl(pattern(c.reserve, 100 + i));
            // A shorter rewrite first leaves free bytes the longer one outgrows.
            if (c.slack > 8) updateEl(id, pattern(c.reserve - 50, 200 + i));
            std::string content = pattern(300 + 211 * i, 300 + i);  // up to 8.5 KB: across pages
            updateEl(id, content);
            bytes += content.size() + 8;
            made.emplace_back(id, std::move(content));
        }
        if (c.batch) ffBatchEnd();
        EXPECT_EQ(counterNow(), firstNew + 40) << "one id for each element";
        EXPECT_EQ(fileSize(), start + bytes) << "every block is as long as its content";
        uint64_t at = start;
        for (size_t i = 0; i < made.size(); ++i) {
            const auto& [id, content] = made[i];
            EXPECT_EQ(id, firstNew + static_cast<int32_t>(i));
            const LayoutFields f = layoutOf(id);
            EXPECT_EQ(f.address, at) << "element " << id;
            EXPECT_EQ(f.blockSize, content.size()) << "element " << id;
            EXPECT_EQ(f.freeBytes, 0u) << "element " << id;
            EXPECT_EQ(f.next, 0) << "element " << id;
            EXPECT_EQ(readEl(id), content) << "element " << id;
            at = f.end();
        }
        StoreCheck check = verify();
        EXPECT_TRUE(check.ok()) << check.report();
        ffCheckWholeFile();
        EXPECT_EQ(takeMessages().size(), 2u) << "the integrity walk shows only its Begin and End";
        ffClose();
        EXPECT_EQ(damageOf(path_), std::vector<std::string>{});
        ASSERT_EQ(openDatabase(), 1);
        EXPECT_EQ(readEl(before), pattern(50, 1));
        for (const auto& [id, content] : made) EXPECT_EQ(readEl(id), content) << "element " << id;
        ffClose();
    }
}

// Only the last part of an element grows, and only when its block ends the
// file: a chain's last part that ends the file grows; when another block
// ends it, the rewrite takes a continuation part (and the delete that moves
// the last block into a hole leaves the moved block growable no more).
TEST_F(StoreTest, OnlyABlockEndingTheFileGrows) {
    createDatabase();
    const int32_t a = createEl(pattern(100, 1));
    const int32_t b = createEl(pattern(40, 2));
    updateEl(a, pattern(150, 3));  // b ends the file: a -> a2
    const int32_t a2 = layoutOf(a).next;
    ASSERT_NE(a2, 0);
    EXPECT_EQ(layoutOf(a2).end(), fileSize());
    const int32_t next = counterNow();
    updateEl(a, pattern(900, 4));  // a2 ends the file: it grows
    EXPECT_EQ(counterNow(), next) << "no id taken";
    EXPECT_EQ(layoutOf(a).blockSize, 100u);
    EXPECT_EQ(layoutOf(a2).blockSize, 800u);
    EXPECT_EQ(layoutOf(a2).next, 0);
    EXPECT_EQ(layoutOf(a2).end(), fileSize());
    EXPECT_EQ(readEl(a), pattern(900, 4));

    updateEl(b, pattern(60, 5));  // b is not last: b -> b2
    const int32_t b2 = layoutOf(b).next;
    ASSERT_NE(b2, 0);
    EXPECT_EQ(counterNow(), next + 1);
    EXPECT_EQ(layoutOf(b2).blockSize, 20u);
    EXPECT_EQ(layoutOf(b2).end(), fileSize());
    EXPECT_EQ(readEl(b), pattern(60, 5));
    EXPECT_EQ(readEl(a), pattern(900, 4));
    EXPECT_TRUE(verify().ok()) << verify().report();
    ffClose();
    EXPECT_EQ(damageOf(path_), std::vector<std::string>{});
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
    createEl("x");  // a block behind: the rewrite chains a part
    updateEl(id, pattern(5000, 2));  // two parts
    int32_t copy = cloneEl(id);
    EXPECT_EQ(copy, id + 3);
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
    int32_t b = createEl(pattern(10, 3));
    updateEl(a, pattern(150, 2));  // part a -> part c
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
    createEl("x");  // a block behind: the rewrite chains a part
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

namespace storetest {
namespace {

// A create through the given export: the content streamed, then the end
// with the id's offset. The new id (0 when refused).
int32_t createOwnId(const std::string& content, int32_t offset) {
    ffCreateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    ffOutArr(content.data(), &n);
    int32_t id = 0;
    ffCreateElEndOwnId(&id, &offset);
    return id;
}

// The content with the four bytes at offset replaced by id.
std::string withId(std::string content, size_t offset, int32_t id) {
    return content.replace(offset, 4, le32(static_cast<uint32_t>(id)));
}

TEST_F(StoreTest, ACreateStoresItsOwnIdWhereAsked) {
    createDatabase();
    const std::string content = pattern(40, 3);
    // Alone, at the start, in the middle (the scrambling has another phase
    // there) and in the last four bytes; then three inside one batch.
    std::map<int32_t, std::string> made;
    for (int32_t offset : {0, 4, 17, 36}) {
        const int32_t id = createOwnId(content, offset);
        ASSERT_GT(id, 0) << offset;
        made[id] = withId(content, static_cast<size_t>(offset), id);
    }
    ffBatchBegin();
    for (int k = 0; k < 3; ++k) {
        const int32_t id = createOwnId(content, 4);
        made[id] = withId(content, 4, id);
    }
    ffBatchEnd();
    const int32_t plain = createEl(content);
    EXPECT_EQ(plain, made.rbegin()->first + 1) << "one id a create, as a plain create takes";
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [id, bytes] : made) EXPECT_EQ(readEl(id), bytes) << "element " << id << " pass " << pass;
        EXPECT_EQ(readEl(plain), content);
        EXPECT_TRUE(verify().ok()) << verify().report();
        ffClose();
        ASSERT_EQ(openDatabase(), 1);
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(StoreTest, AnOwnIdOutsideTheContentStoresNothing) {
    createDatabase();
    const int32_t before = createEl("x");
    const uint64_t size = fileSize();
    for (int32_t offset : {-1, 5, 8, 1000}) EXPECT_EQ(createOwnId("12345678", offset), 0) << offset;
    EXPECT_EQ(createOwnId("", 0), 0);
    EXPECT_EQ(fileSize(), size);
    EXPECT_EQ(createEl("y"), before + 1) << "no id was taken";
    EXPECT_TRUE(verify().ok()) << verify().report();
}

}  // namespace
}  // namespace storetest
