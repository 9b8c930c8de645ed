// The compacted copy against a model of what it must hold: the head and
// control block as they are, every slot free but those of the elements, and
// every element as one block (id, stored content, id) in id order behind the
// table. The copy reads the open file through a mapping; the databases here
// are built so that its elements take every shape the mapping path meets
// (one part with and without free bytes, chains of a few and of very many
// parts) and damage in each of them.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "elements.h"
#include "file.h"
#include "format.h"
#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

std::string readCopy(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void patchCopySource(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class CompactionTest : public StoreTest {
protected:
    int32_t compact(const std::string& target) {
        int32_t result = -1;
        ffProDefragment2(target.c_str(), nullptr, nullptr, &result);
        return result;
    }

    // The copy the open database must give, element by element through the
    // reading routine; `leftOut` elements are missing (damaged).
    std::string model(const std::set<int32_t>& leftOut = {}) {
        const ControlWords c = flReadControl();
        std::string out = fileBytes().substr(0, kLayoutStart);
        std::string table(size_t(c.slotCount) * kSlotSize, '\0');
        for (uint32_t i = 0; i < c.slotCount; ++i)
            encodeSlot(reinterpret_cast<uint8_t*>(table.data()) + size_t(i) * kSlotSize, -1, {});
        std::string blocks;
        uint64_t at = flBlocksStart();
        for (const auto& [id, entry] : flLayoutMap()) {
            if (id < 0 || id >= c.nextId || entry.fields.parent != 0 || entry.fields.address == 0 ||
                leftOut.count(id))
                continue;
            uint32_t size = 0;
            EXPECT_EQ(flReadEl(id, size, nullptr), ReadStatus::ok) << "element " << id;
            LayoutFields placed;
            placed.address = at;
            placed.blockSize = size;
            encodeSlot(reinterpret_cast<uint8_t*>(table.data()) + size_t(entry.slot) * kSlotSize,
                       id, placed);
            blocks += le32(static_cast<uint32_t>(id));
            blocks.append(reinterpret_cast<const char*>(st().buf.data()), size);
            blocks += le32(static_cast<uint32_t>(id));
            at += size + kFrameOverhead;
        }
        out += table;
        out.resize(static_cast<size_t>(flBlocksStart()), '\0');
        return out + blocks;
    }

    // Parts of element id's chain.
    static int parts(int32_t id) {
        int n = 0;
        LayoutFields f;
        for (int32_t part = id; part != 0 && flGetLayout(part, f); part = f.next) ++n;
        return n;
    }

    // A database whose elements take every shape: created in one go (one
    // part, no free bytes), some rewritten shorter (free bytes) or longer
    // (moved, or continued in a new part), half deleted (the last blocks
    // move into the holes), one grown step by step into a long chain.
    std::vector<int32_t> buildMixed() {
        createDatabase();
        std::vector<int32_t> ids;
        for (int i = 0; i < 300; ++i) ids.push_back(createEl(pattern(40 + (i * 37) % 700, i)));
        // Without free space after a block, each small growth adds a part:
        // two elements grow in turn, so the other's newest part always ends
        // the file (a last block would grow in place).
        std::string grown = "g", beside = "h";
        for (int step = 0; step < 80; ++step) {
            grown += pattern(3, 3000 + step);
            updateEl(ids[4], grown);
            beside += pattern(3, 4000 + step);
            updateEl(ids[5], beside);
        }
        int32_t slack = 400;  // as the program sets it: a shorter rewrite keeps its block
        ffSetMaxFreeSpaceAfterEl(&slack);
        for (size_t i = 0; i < ids.size(); i += 7) updateEl(ids[i], pattern(10 + i % 30, 1000 + i));
        for (size_t i = 3; i < ids.size(); i += 11) updateEl(ids[i], pattern(900 + i, 2000 + i));
        for (size_t i = 1; i < ids.size(); i += 2) deleteEl(ids[i]);
        return ids;
    }
};

TEST_F(CompactionTest, CopyOfEveryShapeOfElementMatchesTheModel) {
    const std::vector<int32_t> ids = buildMixed();
    // The fixture holds what it promises.
    int single = 0, withFree = 0, chains = 0, longest = 0;
    for (size_t i = 0; i < ids.size(); i += 2) {
        LayoutFields f;
        ASSERT_TRUE(flGetLayout(ids[i], f));
        const int n = parts(ids[i]);
        if (n == 1 && f.freeBytes == 0) ++single;
        if (n == 1 && f.freeBytes > 0) ++withFree;
        if (n > 1) ++chains;
        longest = std::max(longest, n);
    }
    EXPECT_GT(single, 0);
    EXPECT_GT(withFree, 0);
    EXPECT_GT(chains, 0);
    EXPECT_GT(longest, 64) << "a chain longer than the copy checks at once";

    const std::string expected = model();
    const std::string copy = dir_ + "/copy.zqd";
    ASSERT_EQ(compact(copy), 0);
    EXPECT_TRUE(readCopy(copy) == expected) << "the copy differs from the model";
    auto checked = flVerifyFile(copy);
    EXPECT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents, verify().contents);
}

TEST_F(CompactionTest, DamageInAnyPartLeavesOnlyThatElementOut) {
    const std::vector<int32_t> ids = buildMixed();
    // One damaged element of each shape: a wrong leading id in a single
    // part, in the second part of a chain, and in a late part of the long
    // chain; a wrong trailing id is no damage (the copy writes new frames).
    int32_t single = 0, chain = 0, spoiled = 0;
    for (size_t i = 0; i < ids.size(); i += 2) {
        LayoutFields f;
        flGetLayout(ids[i], f);
        if (!single && parts(ids[i]) == 1 && f.freeBytes == 0 && ids[i] != 0)
            single = ids[i];
        else if (!chain && parts(ids[i]) == 2)
            chain = ids[i];
        else if (!spoiled && parts(ids[i]) == 1 && f.freeBytes == 0)
            spoiled = ids[i];
    }
    ASSERT_NE(single, 0);
    ASSERT_NE(chain, 0);
    ASSERT_NE(spoiled, 0);
    const int32_t longChain = ids[4];
    LayoutFields f;
    flGetLayout(single, f);
    const uint64_t singleAt = f.address;
    flGetLayout(chain, f);
    flGetLayout(f.next, f);
    const uint64_t chainAt = f.address;
    int32_t part = longChain;
    for (int i = 0; i < 70; ++i) {
        flGetLayout(part, f);
        part = f.next;
    }
    flGetLayout(part, f);
    const uint64_t longAt = f.address;
    flGetLayout(spoiled, f);
    const uint64_t trailAt = f.address + 4 + f.blockSize;
    const std::string expected = model({single, chain, longChain});
    ffClose();
    patchCopySource(path_, singleAt, le32(9999));
    patchCopySource(path_, chainAt, le32(9998));
    patchCopySource(path_, longAt, le32(9997));
    patchCopySource(path_, trailAt, le32(9996));
    ASSERT_EQ(openDatabase(), 1);

    const std::string copy = dir_ + "/copy.zqd";
    ASSERT_EQ(compact(copy), 0);
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 3u);
    for (int32_t id : {single, chain, longChain}) {
        bool named = false;
        for (const auto& m : messages)
            named |=
                m.text.find("element " + std::to_string(id) + " is damaged") != std::string::npos;
        EXPECT_TRUE(named) << "element " << id;
    }
    EXPECT_TRUE(readCopy(copy) == expected) << "the copy differs from the model";
    auto checked = flVerifyFile(copy);
    EXPECT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents.count(spoiled), 1u);
}

}  // namespace
}  // namespace storetest
