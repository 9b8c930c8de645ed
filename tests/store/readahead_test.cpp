// The read-ahead window of the open database: reads that walk forward
// through the file take one system read per window, every read returns
// exactly what a read of the file returns (also at the end of the file and
// across the window's edge), and after any change of the disk (a call's
// write-out, a batch's end, a delete cutting the file, a rolled-back batch)
// the next read sees the new bytes.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>

#include "errors.h"
#include "file.h"
#include "readahead.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// A file of bytes read through the window and directly, side by side.
struct FakeDisk {
    std::string bytes;
    int calls = 0;
    uint64_t furthest = 0;  // the end of the furthest request
    bool fail = false;
    size_t read(uint64_t offset, void* dst, size_t n) {
        ++calls;
        furthest = std::max<uint64_t>(furthest, offset + n);
        if (fail) throw std::runtime_error("read failed");
        if (offset >= bytes.size()) return 0;
        const size_t take = std::min<size_t>(n, bytes.size() - offset);
        std::memcpy(dst, bytes.data() + offset, take);
        return take;
    }
};

TEST(ReadAheadTest, ReturnsWhatTheFileHolds) {
    FakeDisk disk;
    disk.bytes = pattern(3 * ReadAhead::kWindow + 123, 5);
    const uint64_t end = disk.bytes.size();
    struct Case {
        const char* name;
        uint64_t offset;
        size_t n;
    };
    const Case cases[] = {
        {"first read: no window", 0, 100},
        {"following read fills the window", 104, 100},
        {"inside the window", 300, 2000},
        {"a step back inside it", 200, 50},
        {"across the window's end", 104 + ReadAhead::kWindow - 10, 40},
        {"a jump far ahead", 2 * ReadAhead::kWindow, 64},
        {"a large read", 2 * ReadAhead::kWindow + 70, ReadAhead::kLargest + 1},
        {"behind the large read", 2 * ReadAhead::kWindow + 80 + ReadAhead::kLargest, 100},
        {"up to the end of the file", end - 300, 200},
        {"past the end of the file", end - 100, 500},
        {"behind the end", end + 10, 50},
        {"empty", 10, 0},
        {"back to the start", 0, 16},
    };
    // A second window takes the same requests in place (view): where it
    // gives bytes they are the file's, and where it gives none the caller
    // reads them from the file.
    ReadAhead ahead, inPlace;
    auto sys = [&](uint64_t at, void* to, size_t k) { return disk.read(at, to, k); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string viaWindow(c.n, '\0'), direct(c.n, '\0');
        const size_t got = ahead.read(c.offset, viaWindow.data(), c.n, end, sys);
        FakeDisk plain{disk.bytes};
        const size_t want = plain.read(c.offset, direct.data(), c.n);
        ASSERT_EQ(got, want);
        EXPECT_EQ(viaWindow.substr(0, got), direct.substr(0, want));
        if (c.n == 0) continue;
        size_t held = 0;
        if (const uint8_t* bytes = inPlace.view(c.offset, c.n, end, sys, held)) {
            EXPECT_EQ(held, want);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), held), direct.substr(0, want));
        } else {
            EXPECT_EQ(held, 0u);
        }
    }
}

TEST(ReadAheadTest, ForwardReadsTakeOneSystemReadPerWindow) {
    FakeDisk disk;
    disk.bytes = pattern(10 * ReadAhead::kWindow, 6);
    ReadAhead ahead;
    auto sys = [&](uint64_t at, void* to, size_t k) { return disk.read(at, to, k); };
    // Blocks of 200 bytes with an 8-byte frame between them, as elements lie.
    std::string out(200, '\0');
    int reads = 0;
    for (uint64_t at = 4; at + 200 <= disk.bytes.size(); at += 208, ++reads) {
        ASSERT_EQ(ahead.read(at, out.data(), 200, disk.bytes.size(), sys), 200u);
        ASSERT_EQ(out, disk.bytes.substr(at, 200)) << at;
    }
    EXPECT_GT(reads, 3000);
    EXPECT_LE(disk.calls, 12);
    EXPECT_LE(disk.furthest, disk.bytes.size()) << "no fill asks for bytes behind the end";

    // Scattered reads go to the system one by one and fill nothing.
    disk.calls = 0;
    ahead.forget();
    for (uint64_t k = 0; k < 50; ++k) {
        const uint64_t at = (k * 7919 * 4099) % (disk.bytes.size() - 200);
        ASSERT_EQ(ahead.read(at, out.data(), 200, disk.bytes.size(), sys), 200u);
        ASSERT_EQ(out, disk.bytes.substr(at, 200));
    }
    EXPECT_LE(disk.calls, 55);
}

TEST(ReadAheadTest, AFailedFillLeavesNoWindow) {
    FakeDisk disk;
    disk.bytes = pattern(ReadAhead::kWindow * 2, 7);
    ReadAhead ahead;
    auto sys = [&](uint64_t at, void* to, size_t k) { return disk.read(at, to, k); };
    std::string out(100, '\0');
    ahead.read(0, out.data(), 100, disk.bytes.size(), sys);
    ahead.read(100, out.data(), 100, disk.bytes.size(), sys);  // fills
    ahead.forget();
    ahead.read(0, out.data(), 100, disk.bytes.size(), sys);
    disk.fail = true;
    EXPECT_THROW(ahead.read(100, out.data(), 100, disk.bytes.size(), sys), std::runtime_error);
    disk.fail = false;
    disk.bytes[150] = 'Z';
    ASSERT_EQ(ahead.read(150, out.data(), 1, disk.bytes.size(), sys), 1u);
    EXPECT_EQ(out[0], 'Z') << "nothing of the failed fill is served";
}

// Fails the second change of any file (the first is the journal's).
class FailSecondWrite : public FileHook {
public:
    void beforeWrite(StoreFile&, uint64_t, size_t) override { tick(); }
    void beforeTruncate(StoreFile&, uint64_t) override { tick(); }
    int count = 0;

private:
    void tick() {
        if (++count == 2) throw StoreIoError("injected failure");
    }
};

// On the open database: elements read in id order (file order) after each
// kind of change read back what was written.
TEST_F(StoreTest, ReadsInFileOrderSeeEveryChange) {
    createDatabase();
    std::map<int32_t, std::string> model;
    for (int i = 0; i < 600; ++i) {
        std::string c = pattern(150 + (i * 13) % 120, 1000 + i);
        model[createEl(c)] = c;
    }
    auto readAll = [&](const char* when) {
        for (const auto& [id, content] : model) {
            auto got = readEl(id);
            ASSERT_TRUE(got.has_value()) << when << ": element " << id;
            ASSERT_TRUE(*got == content) << when << ": element " << id;
        }
    };
    flResetFileCalls();
    readAll("first pass");
    EXPECT_LE(flFileCalls().reads, 20) << "forward reads share their system reads";

    std::vector<int32_t> ids;
    for (const auto& entry : model) ids.push_back(entry.first);
    // Reads the elements from a few before ids[at] on in id order, so that
    // the window holds the bytes the change is about to touch.
    auto readAround = [&](size_t at, const char* when) {
        auto it = model.lower_bound(ids[at - 3]);
        for (int k = 0; k < 40 && it != model.end(); ++k, ++it) {
            auto got = readEl(it->first);
            ASSERT_TRUE(got.has_value()) << when << ": element " << it->first;
            ASSERT_TRUE(*got == it->second) << when << ": element " << it->first;
        }
    };
    struct Change {
        const char* name;
        size_t at;  // the first element it changes
        std::function<void()> run;
    };
    const Change changes[] = {
        {"rewrite in place", 10, [&] { updateEl(ids[10], model[ids[10]] = pattern(model[ids[10]].size(), 1)); }},
        {"rewrite longer (a second part)", 20, [&] { updateEl(ids[20], model[ids[20]] = pattern(900, 2)); }},
        {"rewrite shorter (split off)", 30, [&] { updateEl(ids[30], model[ids[30]] = pattern(20, 3)); }},
        {"delete (the last block moves into the hole)", 40,
         [&] {
             deleteEl(ids[40]);
             model.erase(ids[40]);
         }},
        {"create at the end", ids.size() - 5, [&] { model[createEl(pattern(300, 4))] = pattern(300, 4); }},
        {"a batch of rewrites and deletes", 50,
         [&] {
             ffBatchBegin();
             for (int k = 50; k < 60; ++k) updateEl(ids[size_t(k)], model[ids[size_t(k)]] = pattern(100 + k, 5));
             for (int k = 60; k < 65; ++k) {
                 deleteEl(ids[size_t(k)]);
                 model.erase(ids[size_t(k)]);
             }
             readAll("inside the batch");
             ffBatchEnd();
         }},
        {"a batch undone by a failed write", 70,
         [&] {
             ffBatchBegin();
             updateEl(ids[70], pattern(700, 6));
             deleteEl(ids[71]);
             // The journal is written, then the database's first write fails:
             // the pages written back from the journal must be read.
             FailSecondWrite hook;
             setFileHook(&hook);
             ffBatchEnd();
             setFileHook(nullptr);
             ASSERT_GE(hook.count, 2);
             EXPECT_EQ(takeMessages().size(), 2u) << "undone, and why";
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        readAll("before");
        readAround(c.at, "before");
        c.run();
        readAround(c.at, "after");
        readAll("after");
    }
    EXPECT_TRUE(takeMessages().empty());
    StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
    ffClose();
}

}  // namespace
}  // namespace storetest
