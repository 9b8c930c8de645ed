// Randomised element writes against an in-memory model: creates, rewrites
// (longer, equal, slightly and much shorter), deletes and clones with sizes
// from 0 to several block sizes. After every operation the file passes the
// structural check and every live element reads back equal, both from the
// file's bytes and through the library.
#include <map>
#include <ostream>
#include <random>

#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

struct ModelRun {
    uint32_t seed;
    int32_t slack;
    int ops;
    size_t target;  // number of live elements the run drifts around
};

void PrintTo(const ModelRun& r, std::ostream* os) {
    *os << "seed " << r.seed << ", slack " << r.slack << ", " << r.ops << " operations, about "
        << r.target << " elements";
}

class ModelTest : public StoreTest, public ::testing::WithParamInterface<ModelRun> {};

size_t pickSize(std::mt19937& rng) {
    switch (rng() % 6) {
        case 0: return 0;
        case 1: return 1 + rng() % 8;
        case 2: return 9 + rng() % 60;
        case 3: return 100 + rng() % 600;
        case 4: return 700 + rng() % 800;
        default: return 1500 + rng() % 1500;
    }
}

TEST_P(ModelTest, WritesKeepTheFilePackedAndContentsEqual) {
    const ModelRun run = GetParam();
    std::mt19937 rng(run.seed);
    createDatabase();
    int32_t slack = run.slack;
    ffSetMaxFreeSpaceAfterEl(&slack);
    std::map<int32_t, std::string> model;
    int32_t lastId = 0;
    auto randomLive = [&]() {
        auto it = model.begin();
        std::advance(it, rng() % model.size());
        return it->first;
    };
    uint32_t grown = 0;
    uint32_t slots = strovane::flReadControl().slotCount;

    for (int op = 0; op < run.ops; ++op) {
        const int kind = static_cast<int>(rng() % 100);
        // Drift: more creates below the target, more deletes above it.
        const bool wantCreate = model.size() < run.target;
        std::string what;
        int32_t touched = 0;
        if (model.empty() || kind < (wantCreate ? 40 : 20)) {
            std::string content = pattern(pickSize(rng), rng());
            int32_t id = createEl(content);
            ASSERT_GT(id, lastId) << "ids grow and are never reused";
            lastId = id;
            model[id] = content;
            touched = id;
            what = "create";
        } else if (kind < 70) {
            int32_t id = randomLive();
            const size_t old = model[id].size();
            size_t n;
            switch (rng() % 5) {
                case 0: n = old + 1 + rng() % 50; break;                         // slightly longer
                case 1: n = old; break;                                          // equal
                case 2: n = old - std::min<size_t>(old, rng() % (slack + 2)); break;  // within slack
                case 3: n = old / (2 + rng() % 4); break;                         // much shorter
                default: n = pickSize(rng); break;
            }
            std::string content = pattern(n, rng());
            updateEl(id, content);
            model[id] = content;
            touched = id;
            what = "rewrite";
        } else if (kind < 90) {
            int32_t id = randomLive();
            deleteEl(id);
            model.erase(id);
            what = "delete";
        } else {
            int32_t id = randomLive();
            int32_t copy = cloneEl(id);
            ASSERT_GT(copy, lastId);
            lastId = copy;
            model[copy] = model[id];
            touched = copy;
            what = "clone";
        }
        ASSERT_TRUE(takeMessages().empty()) << "op " << op << " " << what;

        auto check = verify();
        ASSERT_TRUE(check.ok()) << "op " << op << " " << what << "\n" << check.report();
        ASSERT_EQ(check.contents.size(), model.size()) << "op " << op;
        for (const auto& [id, content] : model) {
            auto it = check.contents.find(id);
            ASSERT_TRUE(it != check.contents.end()) << "element " << id << " lost at op " << op;
            ASSERT_TRUE(it->second == content) << "element " << id << " differs at op " << op;
            // The library's own reads: the element just written every time,
            // all of them every few operations.
            if (id != touched && op % 8 != 0) continue;
            auto read = readEl(id);
            ASSERT_TRUE(read.has_value() && *read == content)
                << "library read of " << id << " at op " << op;
        }
        ASSERT_GE(check.nextId, lastId + 1);
        if (check.slotCount != slots) {
            ++grown;
            slots = check.slotCount;
        }
    }
    // Reopening gives the same contents (nothing lived only in memory).
    ffClose();
    ASSERT_EQ(openDatabase(), 1);
    for (const auto& [id, content] : model) ASSERT_EQ(readEl(id), content) << id;
    auto check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
    if (run.target > 150) {
        EXPECT_GT(grown, 0u) << "the run should have grown the layout table";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ModelTest,
                         ::testing::Values(ModelRun{1, 10, 800, 30}, ModelRun{2, 8, 800, 50},
                                           ModelRun{3, 400, 800, 30},
                                           ModelRun{4, 10, 800, 150}),
                         [](const ::testing::TestParamInfo<ModelRun>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace storetest
