// Gathered output: whatever mix of borrowed runs and copies is added, the
// file holds exactly their concatenation from the start offset on, across
// the writer's limits (runs per write, bytes per write, the copies' store),
// and the gather write of the plain file gets past runs of no bytes and more
// runs than one system call takes.
#include <sys/uio.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "diskfile.h"
#include "gather.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

std::string readOutput(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GatherTest : public StoreTest {};

// One step of a case: a run of `size` bytes taken from the source at
// `from` (borrowed) or copied.
struct GatherStep {
    size_t from;
    size_t size;
    bool copy;
};

struct GatherCase {
    const char* name;
    uint64_t start;
    std::vector<GatherStep> steps;
};

std::vector<GatherStep> repeatSteps(size_t times, size_t size, size_t stride, bool alternate) {
    std::vector<GatherStep> steps;
    for (size_t i = 0; i < times; ++i)
        steps.push_back(
            GatherStep{(i * stride) % (size_t(2) << 20), size, alternate && i % 2 == 1});
    return steps;
}

TEST_F(GatherTest, FileHoldsTheRunsInOrderAcrossEveryLimit) {
    const std::string source = pattern(size_t(12) << 20, 7);
    const GatherCase cases[] = {
        {"nothing", 0, {}},
        {"one borrowed run", 100, {{0, 5000, false}}},
        // Adjacent runs merge: one run of many adds.
        {"adjacent borrowed runs", 0, repeatSteps(5000, 100, 100, false)},
        // Runs that never merge pass the runs per write.
        {"scattered runs", 8, repeatSteps(3000, 10, 4099, false)},
        {"scattered runs and copies", 8, repeatSteps(3000, 10, 4099, true)},
        // Copies pass the copies' store several times.
        {"many copies", 0, repeatSteps(200, 5000, 7919, true)},
        {"a copy larger than the store", 3, {{0, 100, true}, {100, 600000, true}, {9, 9, true}}},
        // Borrowed bytes pass the bytes per write.
        {"large borrowed runs",
         0,
         {{0, size_t(9) << 20, false}, {size_t(2) << 20, size_t(9) << 20, false}}},
        {"runs of no bytes", 5, {{0, 0, false}, {10, 4, true}, {20, 0, true}, {30, 4, false}}},
    };
    for (const GatherCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_ + "/out.bin";
        std::string expected(c.start, '\0');
        {
            DiskFile out;
            ASSERT_TRUE(out.create(path));
            GatherWriter w(out, c.start);
            for (const GatherStep& s : c.steps) {
                const auto* p = reinterpret_cast<const uint8_t*>(source.data()) + s.from;
                if (s.copy) {
                    // The caller's bytes may change once they are added.
                    std::string scratch(source, s.from, s.size);
                    w.addCopy(reinterpret_cast<const uint8_t*>(scratch.data()), s.size);
                    scratch.assign(scratch.size(), 'x');
                } else {
                    w.addBorrowed(p, s.size);
                }
                expected.append(source, s.from, s.size);
                ASSERT_EQ(w.end(), expected.size());
            }
            w.flush();
        }
        EXPECT_TRUE(readOutput(path) == expected);
    }
}

TEST_F(GatherTest, GatherWriteSkipsEmptyRunsAndPassesTheSystemLimit) {
    const std::string source = pattern(3 * 2000, 3);
    std::vector<::iovec> runs;
    std::string expected;
    for (size_t i = 0; i < 3000; ++i) {
        // Every third run is empty; the others are 3 bytes, not adjacent.
        const size_t n = i % 3 == 0 ? 0 : 3;
        const size_t from = (i * 7) % (source.size() - 3);
        runs.push_back(::iovec{const_cast<char*>(source.data() + from), n});
        expected.append(source, from, n);
    }
    const std::string path = dir_ + "/runs.bin";
    DiskFile out;
    ASSERT_TRUE(out.create(path));
    out.writeAt(10, runs.data(), runs.size());
    out.close();
    EXPECT_TRUE(readOutput(path) == std::string(10, '\0') + expected);
}

}  // namespace
}  // namespace storetest
