// Rewrites inside a batch whose bytes partly or wholly equal what the file
// holds: only the span from the first to the last changed byte is held, so a
// rewrite that keeps its old content (a record that grows at its end, or is
// saved unchanged) takes no page of its old block into the page buffer. The
// file a batch leaves must be byte for byte the file that the same calls
// make one by one outside a batch (where nothing is compared), reads inside
// the batch must see every change at any page-buffer bound, and a write that
// fails at the batch's end must leave the file as it was.
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "failhook.h"
#include "file.h"
#include "journal.h"
#include "pagebuf.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// How a rewrite changes an element's content (i: which element of the run).
struct Case {
    const char* name;
    std::function<std::string(const std::string& old, int i)> next;
    bool keepsOldBytes;  // the old block's bytes all stay as they are
};

const Case kCases[] = {
    // Nothing of the old block changes.
    {"same content", [](const std::string& s, int) { return s; }, true},
    {"grown at its end", [](const std::string& s, int i) { return s + pattern(60 + i % 300, 7000 + i); }, true},
    // One byte changes: at the start, the end, the middle.
    {"first byte changed", [](std::string s, int) { s[0] = char(s[0] ^ 0x5a); return s; }, false},
    {"last byte changed", [](std::string s, int) { s.back() = char(s.back() ^ 0x5a); return s; }, false},
    {"middle byte changed", [](std::string s, int) { s[s.size() / 2] = char(s[s.size() / 2] ^ 1); return s; }, false},
    // Shorter: kept within the slack (the cut-off bytes stay as free
    // bytes), or split off beyond it (a new frame inside the old block).
    {"a little shorter", [](const std::string& s, int) { return s.substr(0, s.size() - 3); }, true},
    {"much shorter", [](const std::string& s, int) { return s.substr(0, 20); }, false},
    // Every byte new and longer.
    {"all new", [](const std::string& s, int i) { return pattern(s.size() + 100, 9000 + i); }, false},
};

class UnchangedBytesTest : public BatchKnobsTest {
protected:
    // n elements of 200 to 900 bytes in one batch; the database is closed,
    // so that every run starts with nothing of the file in memory.
    void makeFile(int n) {
        createDatabase();
        ffBatchBegin();
        for (int i = 0; i < n; ++i) {
            std::string content = pattern(200 + (i * 7919) % 701, i);
            const int32_t id = createEl(content);
            ASSERT_NE(id, 0);
            model_[id] = std::move(content);
        }
        ffBatchEnd();
        ffClose();
        start_ = fileBytes();
    }

    void restoreStart() {
        ffClose();
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << start_;
    }

    // Rewrites every third element as the case says; returns the new model.
    std::map<int32_t, std::string> rewrite(const Case& c) {
        std::map<int32_t, std::string> model = model_;
        int i = 0;
        for (auto& [id, content] : model) {
            if (i++ % 3 != 0) continue;
            content = c.next(content, i);
            updateEl(id, content);
        }
        return model;
    }

    void expectReads(const std::map<int32_t, std::string>& model, const char* when) {
        for (const auto& [id, content] : model) {
            const auto got = readEl(id);
            ASSERT_TRUE(got.has_value()) << when << ": element " << id;
            ASSERT_EQ(*got, content) << when << ": element " << id;
        }
    }

    std::map<int32_t, std::string> model_;
    std::string start_;
};

TEST_F(UnchangedBytesTest, ABatchLeavesTheFileThatSingleCallsMake) {
    makeFile(1200);
    for (const Case& c : kCases) {
        // The same calls one by one, outside a batch: the reference file.
        restoreStart();
        ASSERT_EQ(openDatabase(), 1);
        const auto model = rewrite(c);
        ffClose();
        const std::string reference = fileBytes();
        for (size_t bound : {kPageBufferBound, size_t(256) << 10, size_t(16) << 10}) {
            SCOPED_TRACE(std::string(c.name) + ", bound " + std::to_string(bound));
            flSetPageBufferBound(bound);
            restoreStart();
            ASSERT_EQ(openDatabase(), 1);
            ffBatchBegin();
            rewrite(c);
            expectReads(model, "inside the batch");
            ffBatchEnd();
            EXPECT_TRUE(takeMessages().empty());
            expectReads(model, "after the batch");
            ffClose();
            ASSERT_TRUE(fileBytes() == reference) << "the batch wrote other bytes";
            ASSERT_EQ(openDatabase(), 1);
            const StoreCheck check = verify();
            ASSERT_TRUE(check.ok()) << check.report();
            EXPECT_TRUE(check.contents == model);
            ffClose();
        }
        flSetPageBufferBound(kPageBufferBound);
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(UnchangedBytesTest, RewritesThatKeepTheirBytesHoldNoPageOfTheirBlocks) {
    makeFile(1200);
    const uint64_t oldSize = start_.size();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        restoreStart();
        ASSERT_EQ(openDatabase(), 1);
        ffBatchBegin();
        const auto model = rewrite(c);
        // The layout table ends where the blocks begin.
        const uint64_t tableEnd = 4264 + 28 * uint64_t(flFile().readI32(144));
        size_t blockPages = 0;
        if (flFile().hasHeldChanges()) {
            for (const auto& entry : flFile().heldChanges().pages()) {
                const uint64_t at = entry.first * kPageSize;
                if (at >= tableEnd && at + kPageSize <= oldSize) ++blockPages;
            }
        }
        if (c.keepsOldBytes) EXPECT_EQ(blockPages, 0u);
        else EXPECT_GT(blockPages, 0u);
        expectReads(model, "inside the batch");
        ffBatchEnd();
        ffClose();
    }
    EXPECT_TRUE(takeMessages().empty());
}

// A write is compared with the batch's own changes, not with the disk: bytes
// put back to what the disk holds are a change of the held page.
TEST_F(UnchangedBytesTest, BytesPutBackInsideTheBatchAreWrittenBack) {
    makeFile(300);
    for (size_t bound : {kPageBufferBound, size_t(16) << 10}) {
        SCOPED_TRACE(bound);
        flSetPageBufferBound(bound);
        restoreStart();
        ASSERT_EQ(openDatabase(), 1);
        ffBatchBegin();
        int i = 0;
        for (const auto& [id, content] : model_) {
            if (i++ % 2 != 0) continue;
            std::string other = content;
            other[other.size() / 3] = char(other[other.size() / 3] ^ 0x33);
            other.back() = char(other.back() ^ 0x44);
            updateEl(id, other);
            ASSERT_EQ(readEl(id), other);
            updateEl(id, content);
        }
        expectReads(model_, "inside the batch");
        ffBatchEnd();
        ffClose();
        EXPECT_TRUE(fileBytes() == start_) << "every element holds its first content again";
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(UnchangedBytesTest, AFailureAtTheBatchEndLeavesTheFileAsBefore) {
    flJournalSetPieceBytes(size_t(16) << 10);
    makeFile(400);
    ASSERT_EQ(openDatabase(), 1);
    // Grown and one-byte rewrites: narrowed writes among the batch's pages.
    const Case& grown = kCases[1];
    const Case& middle = kCases[4];
    for (long k = 1;; ++k) {
        const auto [hit, shown] = batchFailingAt(k, [&] {
            rewrite(grown);
            int i = 0;
            for (const auto& [id, content] : model_)
                if (i++ % 3 == 1) updateEl(id, middle.next(content, i));
        });
        if (!hit) {
            ASSERT_TRUE(shown.empty()) << shown.front().text;
            EXPECT_GT(k, 3) << "the batch's end made several changes";
            break;
        }
        ASSERT_FALSE(shown.empty()) << k;
        ffClose();
        ASSERT_TRUE(fileBytes() == start_) << "a failure at change " << k << " changed the file";
        ASSERT_EQ(openDatabase(), 1);
        expectReads(model_, "after the failed batch");
    }
}

}  // namespace
}  // namespace storetest
