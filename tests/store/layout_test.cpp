// The layout map and the growth of the layout table.
#include <fstream>

#include "format.h"
#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

struct Block {
    int32_t id;
    std::string stored;  // bytes as stored (element 0: "d")
};

// A database file with n slots, a gap and the given blocks in order; block k
// takes slot k unless slotOf names another.
std::string craftFile(uint32_t n, uint32_t gap, const std::vector<Block>& blocks, int32_t nextId) {
    std::string f(slotOffset(n) + gap, '\0');
    auto* p = reinterpret_cast<uint8_t*>(f.data());
    putI32(p, 200);
    putI32(p + 4, 101);
    putU32(p + kControlOffset, n);
    putU32(p + kControlOffset + 4, gap);
    putI32(p + kControlOffset + 8, nextId);
    for (uint32_t i = 0; i < n; ++i) encodeSlot(p + slotOffset(i), -1, LayoutFields{});
    uint64_t at = f.size();
    for (size_t k = 0; k < blocks.size(); ++k) {
        LayoutFields lf;
        lf.address = at;
        lf.blockSize = static_cast<uint32_t>(blocks[k].stored.size());
        encodeSlot(reinterpret_cast<uint8_t*>(f.data()) + slotOffset(static_cast<uint32_t>(k)),
                   blocks[k].id, lf);
        std::string frame(4, '\0');
        putI32(reinterpret_cast<uint8_t*>(frame.data()), blocks[k].id);
        f += frame + blocks[k].stored + frame;
        at = f.size();
    }
    return f;
}

std::string scrambled(std::string s) {
    flScramble(reinterpret_cast<uint8_t*>(s.data()), s.size());
    return s;
}

TEST_F(StoreTest, TableGrowsWhen128SlotsAreFree) {
    createDatabase();
    EXPECT_EQ(flReadControl().slotCount, 256u);
    for (int i = 0; i < 127; ++i) createEl(pattern(i * 7 % 300, i));
    EXPECT_EQ(flFreeSlots().size(), 128u);
    EXPECT_EQ(flReadControl().slotCount, 256u) << "no growth while more than 128 are free";
    const int32_t nextBefore = flReadControl().nextId;
    int32_t id = createEl("after growth");
    EXPECT_EQ(flReadControl().slotCount, 506u);
    EXPECT_EQ(flReadControl().gap, 0u);
    EXPECT_EQ(id, nextBefore + 1) << "the filler block used an id";
    EXPECT_EQ(flFreeSlots().size(), 128u - 1 + 250 - 0) << "filler slot freed again";
    auto check = verify();
    ASSERT_TRUE(check.ok()) << check.report();
    for (int i = 0; i < 127; ++i) ASSERT_EQ(check.contents.at(i + 1), pattern(i * 7 % 300, i));
    EXPECT_EQ(readEl(id), std::string("after growth"));
}

TEST_F(StoreTest, GrowthWithOnlyElementZeroBehindTheTable) {
    // One slot, element 0 the only block: it is moved again and again until
    // 7,168 bytes are passed; the filler absorbs the rest.
    writeAll(path_, craftFile(1, 0, {{0, "d"}}, 1));
    ASSERT_EQ(openDatabase(), 1);
    int32_t id = createEl("new");
    EXPECT_TRUE(takeMessages().empty());
    ControlWords c = flReadControl();
    EXPECT_EQ(c.slotCount, 251u);
    EXPECT_EQ(id, 2) << "id 1 went to the filler";
    auto check = verify();
    ASSERT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(readEl(id), std::string("new"));
    EXPECT_EQ(check.knownEmpty, std::vector<int32_t>{1});
}

TEST_F(StoreTest, GrowthScansFromBehindTheGap) {
    writeAll(path_, craftFile(1, 40, {{0, "d"}}, 1));
    ASSERT_EQ(openDatabase(), 1);
    int32_t id = createEl("new");
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(flReadControl().gap, 0u) << "the gap is gone after growth";
    auto check = verify();
    ASSERT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.contents.at(id), "new");
}

TEST_F(StoreTest, GrowthStopsAtABrokenBlock) {
    // A block behind the table whose layout points elsewhere.
    std::string file = craftFile(2, 0, {{0, "d"}, {1, scrambled("abc")}}, 2);
    auto* p = reinterpret_cast<uint8_t*>(file.data());
    putU32(p + slotOffset(0) + 4, 12345);  // element 0's address is wrong
    writeAll(path_, file);
    ASSERT_EQ(openDatabase(), 1);
    const std::string before = fileBytes();
    EXPECT_EQ(createEl("x"), 0);
    auto msgs = takeMessages();
    ASSERT_GE(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text,
              "CheckLayoutSpace(). Trying to move a broken element. The Element ID is 0. "
              "Cancelled. Please, immediately optimize the database. Free space left:0");
    EXPECT_EQ(msgs[0].title, "Protection system");
    EXPECT_EQ(msgs[0].style, 0x30);
    EXPECT_TRUE(fileBytes() == before) << "no slot is left: the write is refused unwritten";
}

TEST_F(StoreTest, LowerSlotWinsAndFreeSlotsAreFifo) {
    std::string file = craftFile(8, 0, {{0, "d"}, {1, scrambled("one")}}, 2);
    // Slot 5 repeats id 1 with other fields: it is neither free nor used.
    LayoutFields stale;
    stale.address = 99;
    stale.blockSize = 77;
    encodeSlot(reinterpret_cast<uint8_t*>(file.data()) + slotOffset(5), 1, stale);
    writeAll(path_, file);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(readEl(1), std::string("one"));
    EXPECT_EQ(flLayoutMap().at(1).slot, 1u);
    EXPECT_EQ(std::vector<uint32_t>(flFreeSlots().begin(), flFreeSlots().end()),
              (std::vector<uint32_t>{2, 3, 4, 6, 7}));

    // Freed slots go to the back of the list; new ids take the front.
    createDatabase();
    int32_t a = createEl("a");  // slot 1
    int32_t b = createEl("b");  // slot 2
    deleteEl(a);
    int32_t c = createEl("c");
    EXPECT_EQ(flLayoutMap().at(c).slot, 3u) << "not the slot just freed";
    EXPECT_EQ(flFreeSlots().back(), 1u);
    EXPECT_EQ(readEl(b), std::string("b"));
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoreTest, IdsFarApartAreFoundChangedAndFreed) {
    // Lookups go through an index by id up to a bound that follows the slot
    // count; ids beyond it (a file may hold any id) must behave the same.
    std::string file = craftFile(8, 0,
                                 {{0, "d"},
                                  {1, scrambled("one")},
                                  {70000, scrambled("seventy thousand")},
                                  {2000000000, scrambled("two billion")}},
                                 2000000001);
    writeAll(path_, file);
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(readEl(70000), std::string("seventy thousand"));
    EXPECT_EQ(readEl(2000000000), std::string("two billion"));
    EXPECT_FALSE(readEl(69999));
    updateEl(2000000000, "changed far away");
    deleteEl(70000);
    EXPECT_FALSE(readEl(70000)) << "a deleted id is gone from the index";
    const int32_t fresh = createEl("fresh");
    EXPECT_GT(fresh, 2000000000) << "ids go on from the counter";
    EXPECT_EQ(readEl(fresh), std::string("fresh"));
    EXPECT_EQ(readEl(2000000000), std::string("changed far away"));
    EXPECT_EQ(readEl(1), std::string("one"));
    auto check = verify();
    ASSERT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.contents.count(70000), 0u);
}

}  // namespace
}  // namespace storetest
