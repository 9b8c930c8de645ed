// Batches whose rewrites and deletes change pages all over a file of a few
// thousand elements: inside the batch every read sees the batch's changes
// (the disk's bytes then come from a mapping of the file), the file that
// the batch leaves is sound and holds what a model of the calls says, and a
// write that fails at the batch's end, at any of its changes, leaves the
// file as it was before the batch.
#include <algorithm>
#include <map>
#include <random>

#include "errors.h"
#include "failhook.h"
#include "file.h"
#include "journal.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

class SpreadBatchTest : public BatchKnobsTest {
protected:
    // n elements of 300 to 700 bytes (3,000: about 370 pages), written in
    // one batch; the database is closed and opened again, so that the
    // batches of the tests start without anything of the file in memory.
    void makeFile(int n) {
        createDatabase();
        ffBatchBegin();
        for (int i = 0; i < n; ++i) {
            std::string content = pattern(300 + (i * 7919) % 401, i);
            const int32_t id = createEl(content);
            ASSERT_NE(id, 0);
            model_[id] = std::move(content);
        }
        ffBatchEnd();
        ffClose();
        ASSERT_EQ(openDatabase(), 1);
    }

    // Rewrites every second element (mostly longer, every fifth of them much
    // shorter) and deletes every third, in an order spread over the file;
    // with `check`, reads a sample of elements after each hundred calls.
    void spreadChanges(std::map<int32_t, std::string>& model, bool check) {
        std::vector<int32_t> ids;
        for (const auto& entry : model) ids.push_back(entry.first);
        std::mt19937 rng(7);
        std::shuffle(ids.begin(), ids.end(), rng);
        long calls = 0;
        for (size_t i = 0; i < ids.size(); ++i) {
            const int32_t id = ids[i];
            if (i % 3 == 0) {
                deleteEl(id);
                model.erase(id);
            } else if (i % 2 == 0) {
                const size_t n = i % 5 == 0 ? 20 + i % 50 : model[id].size() + 50 + i % 200;
                model[id] = pattern(n, uint32_t(10000 + i));
                updateEl(id, model[id]);
            }
            if (check && ++calls % 100 == 0) {
                for (size_t k = i % 7; k < ids.size(); k += 37) {
                    const auto it = model.find(ids[k]);
                    if (it == model.end()) EXPECT_FALSE(readEl(ids[k])) << ids[k];
                    else EXPECT_EQ(readEl(ids[k]), it->second) << ids[k];
                }
            }
        }
    }

    void expectModel(const std::map<int32_t, std::string>& model) {
        const StoreCheck c = verify();
        ASSERT_TRUE(c.ok()) << c.report();
        EXPECT_TRUE(c.contents == model);
    }

    std::map<int32_t, std::string> model_;
};

TEST_F(SpreadBatchTest, ReadsInsideTheBatchAndTheFileAfterItFollowTheModel) {
    makeFile(3000);
    ffBatchBegin();
    spreadChanges(model_, true);
    // Every element, still inside the batch.
    for (const auto& [id, content] : model_) ASSERT_EQ(readEl(id), content) << id;
    ffBatchEnd();
    EXPECT_TRUE(takeMessages().empty());
    expectModel(model_);
    ffClose();
    ASSERT_EQ(openDatabase(), 1);
    expectModel(model_);
    for (const auto& [id, content] : model_) ASSERT_EQ(readEl(id), content) << id;
}

TEST_F(SpreadBatchTest, AFailureAtAnyChangeOfTheBatchEndLeavesTheFileAsBefore) {
    // Journal records go out in pieces of 64 KiB: the batch's end makes
    // several changes of the journal before the first one of the database.
    flJournalSetPieceBytes(size_t(64) << 10);
    makeFile(800);
    const std::string before = fileBytes();
    // The changes a batch end makes (journal pieces, runs of pages, the
    // cut) are made to fail in turn, then the batch goes through.
    for (long k = 1;; ++k) {
        std::map<int32_t, std::string> model = model_;
        const auto [hit, shown] = batchFailingAt(k, [&] { spreadChanges(model, false); });
        if (!hit) {
            ASSERT_TRUE(shown.empty()) << shown.front().text;
            expectModel(model);
            EXPECT_GT(k, 4) << "the batch's end made several changes";
            break;
        }
        ASSERT_FALSE(shown.empty()) << k;
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Message& m) {
            return m.text.find("injected failure") != std::string::npos;
        })) << k;
        ASSERT_TRUE(fileBytes() == before) << "a failure at change " << k << " changed the file";
        expectModel(model_);
    }
    flJournalSetPieceBytes(0);
}

}  // namespace
}  // namespace storetest
