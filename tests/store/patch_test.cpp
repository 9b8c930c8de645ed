// Writing ranges of an element (ffPatchEl): the file afterwards holds the
// same bytes as after a rewrite with the whole new content, so a folder's
// list can take one more id without the whole list passing through the
// library; anything that does not fit that picture is refused unwritten.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "layout.h"
#include "store_fixture.h"

namespace storetest {
namespace {

// One range of a patch and the bytes it writes.
struct Range {
    int32_t offset;
    std::string bytes;
};

class PatchTest : public StoreTest {
protected:
    void writeFile(const std::string& bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // ffPatchEl over the ranges; its ok.
    int32_t patch(int32_t id, int32_t oldSize, const std::vector<Range>& ranges) {
        std::vector<int32_t> offsets, lengths;
        std::string bytes;
        for (const Range& r : ranges) {
            offsets.push_back(r.offset);
            lengths.push_back(static_cast<int32_t>(r.bytes.size()));
            bytes += r.bytes;
        }
        int32_t count = static_cast<int32_t>(ranges.size()), ok = -1;
        ffPatchEl(&id, &oldSize, &count, offsets.data(), lengths.data(), bytes.data(), &ok);
        return ok;
    }
    // The content with the ranges written over it (and past its end).
    static std::string applied(std::string content, const std::vector<Range>& ranges) {
        for (const Range& r : ranges) {
            if (content.size() < r.offset + r.bytes.size()) content.resize(r.offset + r.bytes.size());
            content.replace(static_cast<size_t>(r.offset), r.bytes.size(), r.bytes);
        }
        return content;
    }
};

// A folder's list: a type word, a count, the ids.
std::string folderList(int32_t n, int32_t first) {
    std::string out = le32(0x40000002) + le32(static_cast<uint32_t>(n));
    for (int32_t i = 0; i < n; ++i) out += le32(static_cast<uint32_t>(first + i));
    return out;
}

TEST_F(PatchTest, AppendsAndChangesLeaveTheFileAsAWholeRewriteWould) {
    // Each case: the list's length, then a series of patches, each given as
    // the ids appended (the count word changed with them) or a change of
    // bytes inside the content.
    struct Case {
        const char* name;
        int32_t listLength;
        int appends;       // one id each, as the program's add does
        int idsPerAppend;  // more than one: a clone of several records
        bool withChange;   // a range inside the list changed as well
        bool shrunk;       // the list lost two ids first: its block keeps free bytes
        int made = 0;      // elements made after each append (else one after every third)
        bool deletes = false;  // an element made earlier is deleted after every second append
    };
    const Case cases[] = {
        {"an empty list grows", 0, 12, 1, false, false},
        {"a long list grows into chained parts", 5000, 30, 1, false, false},
        {"several ids at once", 300, 5, 7, false, false},
        {"a change in the middle with the append", 1000, 6, 1, true, false},
        {"the free bytes of a shrunk list are filled first", 200, 4, 1, false, true},
        // The list's parts move between the appends: the last blocks of the
        // file fill the holes of deleted elements, and a growing layout
        // table moves the blocks behind it (the list among them).
        {"deletes move the list's parts", 300, 24, 1, false, false, 2, true},
        {"a growing table moves the list", 300, 8, 1, true, false, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two identical databases: one rewritten whole, one patched.
        createDatabase();
        const int32_t before = createEl(pattern(80, 1));
        const int32_t list = createEl(folderList(c.listLength + (c.shrunk ? 2 : 0), 100));
        const int32_t behind = createEl(pattern(50, 2));
        if (c.shrunk) updateEl(list, folderList(c.listLength, 100));
        ffClose();
        const std::string start = fileBytes();
        std::string rewritten, patched;
        for (int way = 0; way < 2; ++way) {
            writeFile(start);
            ASSERT_EQ(openDatabase(), 1);
            std::string content = folderList(c.listLength, 100);
            int32_t n = c.listLength;
            std::vector<int32_t> made;
            for (int k = 0; k < c.appends; ++k) {
                std::string ids;
                for (int j = 0; j < c.idsPerAppend; ++j) ids += le32(static_cast<uint32_t>(9000 + n + j));
                std::vector<Range> ranges{{4, le32(static_cast<uint32_t>(n + c.idsPerAppend))}};
                if (c.withChange) ranges.push_back({8 + 4 * (n / 2), le32(77000u + static_cast<uint32_t>(k))});
                ranges.push_back({static_cast<int32_t>(content.size()), ids});
                if (way == 0) {
                    content = applied(content, ranges);
                    updateEl(list, content);
                } else {
                    ASSERT_EQ(patch(list, static_cast<int32_t>(content.size()), ranges), 1);
                    content = applied(content, ranges);
                }
                n += c.idsPerAppend;
                // A record made between the appends puts the list's next
                // part elsewhere than behind its block.
                if (c.made == 0 && k % 3 == 1) createEl(pattern(40, static_cast<uint32_t>(k)));
                for (int m = 0; m < c.made; ++m) made.push_back(createEl(pattern(40 + 7 * m, static_cast<uint32_t>(k))));
                if (c.deletes && k % 2 == 1 && !made.empty()) {
                    deleteEl(made.front());
                    made.erase(made.begin());
                }
            }
            EXPECT_EQ(readEl(list), content);
            EXPECT_EQ(readEl(before), pattern(80, 1));
            EXPECT_EQ(readEl(behind), pattern(50, 2));
            StoreCheck check = verify();
            EXPECT_TRUE(check.ok()) << check.report();
            ffClose();
            (way == 0 ? rewritten : patched) = fileBytes();
        }
        EXPECT_TRUE(rewritten == patched) << "the patched file differs from the rewritten one";
        EXPECT_TRUE(takeMessages().empty());
    }
}

TEST_F(PatchTest, ARefusedPatchWritesNothing) {
    createDatabase();
    const std::string content = folderList(40, 1);
    const int32_t list = createEl(content);
    // A second element long enough to be chained: its continuation part's
    // id is not an element.
    const int32_t chained = createEl(pattern(30, 3));
    createEl("x");  // a block behind: the rewrite chains a part
    updateEl(chained, pattern(3000, 3));
    const int32_t size = static_cast<int32_t>(content.size());
    ffClose();
    const std::string start = fileBytes();
    ASSERT_EQ(openDatabase(), 1);
    struct Case {
        const char* name;
        int32_t id;
        int32_t oldSize;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"the size is not the element's", list, size - 4, {{4, le32(41)}}},
        {"an offset past the end", list, size, {{size + 1, le32(1)}}},
        {"ranges out of order", list, size, {{20, le32(1)}, {4, le32(2)}}},
        {"overlapping ranges", list, size, {{4, le32(1)}, {6, le32(2)}}},
        {"a range before the last runs past the end", list, size, {{size - 2, le32(1)}, {size, le32(2)}}},
        {"a negative offset", list, size, {{-4, le32(1)}}},
        {"no such element", 9999, size, {{4, le32(1)}}},
        {"element 0", 0, 1, {{0, "x"}}},
        {"no ranges", list, size, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(patch(c.id, c.oldSize, c.ranges), 0);
        EXPECT_EQ(readEl(list), content);
    }
    // A continuation part is not an element.
    int32_t last = 0;
    for (int32_t id = 1; id < 64; ++id) {
        int32_t blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0, lid = id;
        ffProGetLayoutEl(&lid, &blockSize, &freeBytes, &parent, &next, &exists);
        if (exists != 0 && parent != 0) last = id;
    }
    ASSERT_NE(last, 0);
    EXPECT_EQ(patch(last, 1, {{0, "x"}}), 0);
    EXPECT_EQ(readEl(chained), pattern(3000, 3));
    ffClose();
    EXPECT_TRUE(fileBytes() == start);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(PatchTest, TheBlocksAPatchWritesMustCarryTheirIds) {
    // A list that took one id at a time with a record made between the
    // appends: a part per append. A patch reads the ids around the blocks
    // it writes into (the head part for the count, the last part for the
    // new ids) and refuses when one is wrong; a part it does not reach is
    // left as it is, damage included (the structural check still finds it).
    createDatabase();
    std::string content = folderList(10, 100);
    const int32_t list = createEl(content);
    for (uint32_t k = 0; k < 3; ++k) {
        createEl(pattern(40, k));
        const std::vector<Range> ranges{{4, le32(11 + k)}, {static_cast<int32_t>(content.size()), le32(5000 + k)}};
        ASSERT_EQ(patch(list, static_cast<int32_t>(content.size()), ranges), 1);
        content = applied(content, ranges);
    }
    std::vector<std::pair<int32_t, strovane::LayoutFields>> parts;
    for (int32_t p = list; p != 0;) {
        strovane::LayoutFields f;
        ASSERT_TRUE(strovane::flGetLayout(p, f));
        parts.emplace_back(p, f);
        p = f.next;
    }
    ASSERT_GE(parts.size(), 3u);
    ffClose();
    const std::string start = fileBytes();
    struct Case {
        const char* name;
        size_t part;
        bool trailing;  // the id behind the block, else the one in front
        bool refused;
    };
    const Case cases[] = {
        {"the head part's leading id (the count is written there)", 0, false, true},
        {"the head part's trailing id", 0, true, true},
        {"the last part's trailing id (the new id goes there)", parts.size() - 1, true, true},
        {"a middle part the patch does not reach", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const strovane::LayoutFields& f = parts[c.part].second;
        const uint64_t at = c.trailing ? f.address + 4 + f.blockSize : f.address;
        std::string damaged = start;
        damaged.replace(static_cast<size_t>(at), 4, le32(0x7ABC0000u));
        writeFile(damaged);
        ASSERT_EQ(openDatabase(), 1);
        const std::vector<Range> ranges{{4, le32(14)}, {static_cast<int32_t>(content.size()), le32(6000)}};
        EXPECT_EQ(patch(list, static_cast<int32_t>(content.size()), ranges), c.refused ? 0 : 1);
        EXPECT_EQ(takeMessages().size(), c.refused ? 1u : 0u);
        EXPECT_FALSE(verify().ok());
        ffClose();
        const std::string after = fileBytes();
        if (c.refused) {
            EXPECT_TRUE(after == damaged) << "a refused patch wrote";
        } else {
            // The damaged id stays as it was; the list took the new id.
            EXPECT_EQ(after.substr(static_cast<size_t>(at), 4), le32(0x7ABC0000u));
            ASSERT_EQ(openDatabase(), 1);
            EXPECT_EQ(readEl(list), applied(content, ranges));
            ffClose();
        }
    }
}

}  // namespace
}  // namespace storetest
