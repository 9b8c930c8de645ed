// The structural check of an open database (ffCheckOpenFile): a sound file,
// also after rewrites that chain parts and deletes that move blocks, checks
// clean; each kind of damage that breaks the file's structure (the blocks'
// order and framing, a slot's address or size, a chain, a tail behind the
// last block, a cut end) is found and named, in agreement with the full
// damage check; nothing is written and no message is shown.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "format.h"
#include "layout.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

std::string diskBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void patchOpenFile(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct OpenCheck {
    int32_t result = -1;
    std::string problem;
};

OpenCheck checkOpen() {
    OpenCheck c;
    char problem[256];
    int32_t capacity = sizeof problem;
    ffCheckOpenFile(problem, &capacity, &c.result);
    if (c.result != 2) c.problem = problem;
    return c;
}

// The layout problems and damaged elements the full damage check reports.
size_t fullCheckFindings(const std::string& path) {
    auto visit = [](void* ctx, int32_t id, const char*, int32_t, const char* problem) -> int32_t {
        if (id == 0 || *problem) ++*static_cast<size_t*>(ctx);
        return 0;
    };
    size_t findings = 0;
    int32_t elements = 0, result = -1;
    ffCheckFile(path.c_str(), visit, &findings, nullptr, nullptr, &elements, &result);
    return findings + (result == 0 ? 0 : 1);
}

class OpenCheckTest : public StoreTest {
protected:
    // A file with single- and multi-part elements, rewritten and deleted so
    // that blocks moved; closed. ids_ gets the elements that are left.
    void buildFile() {
        createDatabase();
        for (int i = 0; i < 12; ++i) ids_.push_back(createEl(pattern(40 + 30 * i, i)));
        // Grown while not the last block: a continuation part is appended.
        updateEl(ids_[2], pattern(900, 77));
        updateEl(ids_[5], pattern(1500, 78));
        // Deleted from the middle: the last blocks move into the hole.
        deleteEl(ids_[7]);
        ids_.erase(ids_.begin() + 7);
        ffClose();
    }
    LayoutFields layoutOf(int32_t id) {
        LayoutFields f;
        EXPECT_TRUE(flGetLayout(id, f));
        return f;
    }
    // The file offset of id's slot in the layout table.
    uint64_t slotOf(int32_t id) {
        const std::string bytes = diskBytes(path_);
        const uint32_t slots = getU32(reinterpret_cast<const uint8_t*>(bytes.data()) + kControlOffset);
        for (uint32_t i = 0; i < slots; ++i)
            if (getI32(reinterpret_cast<const uint8_t*>(bytes.data()) + slotOffset(i)) == id)
                return slotOffset(i);
        ADD_FAILURE() << "no slot holds " << id;
        return 0;
    }
    void patchAt(uint64_t offset, const std::string& bytes) { patchOpenFile(path_, offset, bytes); }
    std::vector<int32_t> ids_;
};

TEST_F(OpenCheckTest, SoundFilesCheckClean) {
    // A new file (element 0 alone), then the rewritten and moved one.
    createDatabase();
    EXPECT_EQ(checkOpen().result, 0);
    ffClose();
    ASSERT_EQ(openDatabase(), 1);
    OpenCheck c = checkOpen();
    EXPECT_EQ(c.result, 0) << c.problem;
    ffClose();
    buildFile();
    ASSERT_EQ(openDatabase(), 1);
    ASSERT_NE(layoutOf(ids_[2]).next, 0) << "the fixture should chain a part";
    c = checkOpen();
    EXPECT_EQ(c.result, 0) << c.problem;
    EXPECT_EQ(c.problem, "");
    ASSERT_TRUE(verify().ok());
    EXPECT_TRUE(takeMessages().empty());
    ffClose();
    // No database open: nothing to check.
    EXPECT_EQ(checkOpen().result, 2);
}

// Each damage, made on the closed file, is found on the next open, named,
// and also found by the full damage check; the file is not written.
TEST_F(OpenCheckTest, EveryStructuralDamageIsFoundAtOpen) {
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a block's leading id overwritten",
         [this] { patchAt(layoutOf(ids_[3]).address, le32(99999)); },
         "the blocks stop being in order at byte"},
        {"a block's trailing id overwritten",
         [this] { patchAt(layoutOf(ids_[4]).end() - 4, le32(12345)); },
         "the blocks stop being in order at byte"},
        {"2 KB of noise across several blocks",
         [this] { patchAt(layoutOf(ids_[1]).address + 10, std::string(2048, 'Z')); },
         "the blocks stop being in order at byte"},
        {"a slot's address moved",
         [this] {
             patchAt(slotOf(ids_[6]) + 4, le32(static_cast<uint32_t>(layoutOf(ids_[6]).address + 8)));
         },
         "the blocks stop being in order at byte"},
        {"a slot's block size grown",
         [this] { patchAt(slotOf(ids_[0]) + 12, le32(layoutOf(ids_[0]).blockSize + 16)); },
         "the blocks stop being in order at byte"},
        {"a slot's free bytes beyond its block",
         [this] { patchAt(slotOf(ids_[0]) + 16, le32(0x7FFFFFF0)); },
         "lies outside the file's blocks"},
        {"a continuation part's back link wrong",
         [this] {
             const int32_t part = layoutOf(ids_[2]).next;
             patchAt(slotOf(part) + 24, le32(static_cast<uint32_t>(ids_[1])));
         },
         "names part"},
        {"a chain cross-linked into another element's part",
         [this] {
             const int32_t part = layoutOf(ids_[2]).next;
             patchAt(slotOf(ids_[5]) + 20, le32(static_cast<uint32_t>(part)));
         },
         "reached twice"},
        {"a tail behind the last block (a write that failed)",
         [this] {
             std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(300, 'T');
         },
         "the blocks stop being in order at byte"},
        {"the end cut off",
         [this] {
             std::filesystem::resize_file(path_, std::filesystem::file_size(path_) - 100);
         },
         "the file ends inside a block"},
        {"the layout table's slot count beyond the file",
         [this] { patchAt(kControlOffset, le32(0x0FFFFFFF)); },
         "passes the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path_);
        ids_.clear();
        buildFile();
        ASSERT_EQ(openDatabase(), 1);  // the layout is read from the sound file
        c.damage();
        ffClose();
        ASSERT_EQ(openDatabase(), 1);
        const std::string before = diskBytes(path_);
        const OpenCheck found = checkOpen();
        EXPECT_EQ(found.result, 1);
        EXPECT_NE(found.problem.find(c.said), std::string::npos) << found.problem;
        EXPECT_GT(fullCheckFindings(path_), 0u) << "the full check should agree";
        ffClose();
        EXPECT_EQ(diskBytes(path_), before) << "the check wrote to the file";
        EXPECT_TRUE(takeMessages().empty());
    }
}

// A head overwritten with zeros leaves the store unable to name the file's
// format, but its layout table still describes framed blocks: damaged, not
// a file of another kind. A file of another kind stays one.
TEST_F(OpenCheckTest, ZeroedHeadIsDamageAndOtherFilesAreNoDatabase) {
    buildFile();
    patchOpenFile(path_, 0, std::string(512, '\0'));
    ASSERT_EQ(openDatabase(), 3);
    OpenCheck c = checkOpen();
    EXPECT_EQ(c.result, 1);
    EXPECT_EQ(c.problem, "the file's head is damaged");
    ffClose();

    std::ofstream(path_, std::ios::binary | std::ios::trunc) << pattern(40000, 5);
    ASSERT_EQ(openDatabase(), 3);
    EXPECT_EQ(checkOpen().result, 3);
    ffClose();
    EXPECT_TRUE(takeMessages().empty());
}

}  // namespace
}  // namespace storetest
