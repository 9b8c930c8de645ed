// Maintenance: the accessors below the element level, the compacted copy,
// the byte copy with its progress, the integrity walk's messages and the
// damage check's findings.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "format.h"
#include "layout.h"
#include "locks.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

std::string readMaintainedDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void patchFile(const std::string& path, uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A record content: type, id, form, folder, then the given fields.
std::string record(int32_t id, int32_t folder,
                   const std::vector<std::pair<int32_t, std::string>>& fields = {}) {
    std::string s = le32(0x30000003) + le32(id) + le32(7) + le32(folder);
    s += std::string(1, char(fields.size() & 0xFF)) + std::string(1, char(fields.size() >> 8));
    std::string texts;
    std::string ids, ends;
    for (const auto& [fid, text] : fields) {
        ids += le32(static_cast<uint32_t>(fid));
        texts += text;
        ends += le32(static_cast<uint32_t>(texts.size()));
    }
    return s + ids + ends + texts;
}

struct Progress {
    std::vector<int32_t> percents;
    int32_t cancelAt = -1;  // answer 1 at this call
    std::function<void()> during;
    static void call(void* ctx, int32_t* answer, int32_t* percent) {
        auto* self = static_cast<Progress*>(ctx);
        if (self->during) self->during();
        if (static_cast<int32_t>(self->percents.size()) == self->cancelAt) *answer = 1;
        self->percents.push_back(*percent);
    }
};

class MaintenanceTest : public StoreTest {
protected:
    struct Layout {
        int32_t blockSize = -1, freeBytes = -1, parent = -1, next = -1, exists = -1;
    };
    Layout layout(int32_t id) {
        Layout l;
        ffProGetLayoutEl(&id, &l.blockSize, &l.freeBytes, &l.parent, &l.next, &l.exists);
        return l;
    }
    int32_t typeOf(int32_t id) {
        int32_t t = -1;
        ffProGetElType(&id, &t);
        return t;
    }
    int32_t defragment(const std::string& target, Progress* progress = nullptr) {
        int32_t result = -1;
        ffProDefragment2(target.c_str(), progress ? &Progress::call : nullptr, progress, &result);
        return result;
    }
};

TEST_F(MaintenanceTest, AccessorsDescribeIdsLayoutsAndTypes) {
    createDatabase();
    int32_t a = createEl(le32(0x20000001) + "forms");
    // A head part of 2 content bytes whose type word continues in its next part.
    int32_t b = createEl("ab");
    int32_t other = createEl("x");
    updateEl(b, le32(0x40000002) + "folder");
    int32_t n = 0;
    ffProGetElN(&n);
    EXPECT_GT(n, other + 1) << "the continuation part took an id";

    Layout la = layout(a);
    EXPECT_EQ(la.exists, 1);
    EXPECT_EQ(la.blockSize, 9);
    EXPECT_EQ(la.freeBytes, 0);
    EXPECT_EQ(la.parent, 0);
    EXPECT_EQ(la.next, 0);
    Layout lb = layout(b);
    EXPECT_EQ(lb.blockSize, 2);
    ASSERT_NE(lb.next, 0);
    Layout tail = layout(lb.next);
    EXPECT_EQ(tail.parent, b);
    EXPECT_EQ(tail.exists, 1);

    EXPECT_EQ(static_cast<uint32_t>(typeOf(a)), 0x20000001u);
    EXPECT_EQ(static_cast<uint32_t>(typeOf(b)), 0x40000002u);
    EXPECT_EQ(typeOf(lb.next), 0) << "a continuation part is no element";
    EXPECT_EQ(typeOf(9999), 0);
    Layout none = layout(9999);
    EXPECT_EQ(none.exists, 0);
    EXPECT_EQ(none.blockSize, 0);
    EXPECT_EQ(none.next, 0);

    int32_t size = 0;
    ffProGetFileSize(&size);
    EXPECT_EQ(static_cast<uint64_t>(size), fileSize());
    EXPECT_TRUE(verify().ok()) << verify().report();
}

// The walk of the whole layout in one call gives, id by id, what the two
// accessors give: outside a batch (read through a mapping of the file) and
// inside one with changes held (read over them), with chained elements, a
// type word split over two parts, deleted ids and a visitor that stops.
TEST_F(MaintenanceTest, LayoutWalkMatchesTheAccessorsIdById) {
    createDatabase();
    std::vector<int32_t> ids;
    ids.push_back(createEl("ab"));
    updateEl(ids[0], le32(0x40000002) + "folder");  // type word over two parts
    for (int i = 0; i < 30; ++i) ids.push_back(createEl(le32(0x30000003) + pattern(200 + i * 40, i)));
    for (int i = 1; i < 30; i += 4) updateEl(ids[size_t(i)], le32(0x30000003) + pattern(1500, i));
    for (int i = 2; i < 30; i += 7) deleteEl(ids[size_t(i)]);
    struct Fact {
        int32_t id, exists, parent, next, type;
        bool operator==(const Fact&) const = default;
    };
    auto walked = [](int stopAt) {
        std::pair<std::vector<Fact>, int> out{{}, stopAt};
        int32_t result = -1;
        ffProWalkLayout(
            [](void* ctx, int32_t id, int32_t exists, int32_t parent, int32_t next, int32_t type) -> int32_t {
                auto& o = *static_cast<std::pair<std::vector<Fact>, int>*>(ctx);
                o.first.push_back({id, exists, parent, next, type});
                return static_cast<int>(o.first.size()) == o.second ? 1 : 0;
            },
            &out, &result);
        EXPECT_EQ(result, stopAt > 0 ? 2 : 0);
        return out.first;
    };
    auto oneByOne = [this]() {
        std::vector<Fact> out;
        int32_t n = 0;
        ffProGetElN(&n);
        for (int32_t id = 0; id < n; ++id) {
            const Layout l = layout(id);
            out.push_back({id, l.exists, l.parent, l.next, l.exists && l.parent == 0 ? typeOf(id) : 0});
        }
        return out;
    };
    const std::vector<Fact> outside = walked(0);
    EXPECT_EQ(outside, oneByOne());
    EXPECT_EQ(static_cast<uint32_t>(outside[size_t(ids[0])].type), 0x40000002u);

    ffBatchBegin();
    deleteEl(ids[5]);
    updateEl(ids[6], le32(0x40000002) + pattern(3000, 9));
    const std::vector<Fact> held = walked(0);
    EXPECT_EQ(held, oneByOne());
    // The deleted element is gone (its id may carry a part of the grown one).
    EXPECT_FALSE(held[size_t(ids[5])].exists && held[size_t(ids[5])].parent == 0);
    EXPECT_EQ(static_cast<uint32_t>(held[size_t(ids[6])].type), 0x40000002u);
    ffBatchEnd();

    EXPECT_EQ(walked(3).size(), 3u) << "the visitor's 1 stops the walk";
    EXPECT_TRUE(takeMessages().empty());

    // Elements larger than the walk's window of the file, then damage: a
    // head part whose leading id was written over with the id of another
    // element (of another type), and a part whose block
    // size in the table no longer ends where the next block starts (the
    // walk over the blocks stops there; the ids behind are read one by one).
    ids.push_back(createEl(le32(0x50000001) + pattern(1500000, 77)));
    ids.push_back(createEl(le32(0x30000003) + pattern(3000000, 78)));
    ids.push_back(createEl(le32(0x30000003) + pattern(90, 79)));
    EXPECT_EQ(walked(0), oneByOne());
    LayoutFields hurt, resized;
    ASSERT_TRUE(flGetLayout(ids[10], hurt));
    ASSERT_TRUE(flGetLayout(ids[20], resized));
    const uint64_t resizedSlot = slotOffset(flLayoutMap().at(ids[20]).slot);
    ffClose();
    const int32_t storedFile = ids[ids.size() - 3];
    patchFile(path_, hurt.address, le32(static_cast<uint32_t>(storedFile)));
    patchFile(path_, resizedSlot + 12, le32(resized.blockSize + 8));
    ASSERT_EQ(openDatabase(), 1);
    const std::vector<Fact> damaged = walked(0);
    EXPECT_EQ(damaged, oneByOne());
    EXPECT_EQ(damaged[size_t(ids[10])].type, 0) << "a head part not framed by its id has no type";
    EXPECT_EQ(static_cast<uint32_t>(damaged[size_t(storedFile)].type), 0x50000001u);
    EXPECT_EQ(static_cast<uint32_t>(damaged[size_t(ids.back())].type), 0x30000003u);
    takeMessages();
}

TEST_F(MaintenanceTest, KnownEmptyListAndRecordFolder) {
    createDatabase();
    int32_t count = -1;
    ffProGetKnownEmptyN(&count);
    EXPECT_EQ(count, 0);
    int32_t id = 77;
    ffProSetEmptyID(&id);
    ffProGetKnownEmptyN(&count);
    EXPECT_EQ(count, 1);

    int32_t visible = createEl(record(0, 42));
    int32_t hidden = createEl(record(0, 43, {{-201, "1"}}));
    int32_t notRecord = createEl(le32(0x40000002) + "folder");
    struct Case {
        int32_t id, group, user, folder;
    };
    const Case cases[] = {
        {visible, 3, 5, 42}, {hidden, 0, 0, 43}, {hidden, 3, 5, 0},
        {notRecord, 0, 0, 0}, {12345, 0, 0, 0},
    };
    for (const auto& c : cases) {
        int32_t rid = c.id, g = c.group, u = c.user, folder = -1;
        ffProGetRecInfo(&rid, &g, &u, &folder);
        EXPECT_EQ(folder, c.folder) << "id " << c.id << " user " << c.user;
    }
}

TEST_F(MaintenanceTest, CompactedCopyPacksEveryElementIntoOneBlock) {
    createDatabase();
    int32_t spread = createEl(pattern(40, 1));
    int32_t middle = createEl("middle");
    updateEl(spread, pattern(60, 2));  // a second part
    int32_t last = createEl("last");
    updateEl(spread, pattern(90, 3));  // a third part
    deleteEl(middle);
    int32_t spreadParts = 0;
    for (int32_t part = spread; part != 0; part = layout(part).next) ++spreadParts;
    ASSERT_GE(spreadParts, 3);
    const auto source = verify();
    ASSERT_TRUE(source.ok()) << source.report();

    const std::string copy = dir_ + "/copy.zqd";
    Progress progress;
    EXPECT_EQ(defragment(copy, &progress), 0);
    ASSERT_FALSE(progress.percents.empty());
    EXPECT_TRUE(std::is_sorted(progress.percents.begin(), progress.percents.end()));
    EXPECT_EQ(progress.percents.front(), 0);
    EXPECT_LT(progress.percents.back(), 101);
    EXPECT_EQ(verify().contents, source.contents) << "the open database is unchanged";

    auto checked = flVerifyFile(copy);
    EXPECT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents, source.contents);
    EXPECT_EQ(checked.nextId, source.nextId);
    EXPECT_EQ(checked.slotCount, source.slotCount);
    EXPECT_EQ(checked.knownEmpty, source.knownEmpty);

    // The copy opens and takes new elements with fresh ids.
    ffClose();
    path_ = copy;
    ASSERT_EQ(openDatabase(), 1);
    EXPECT_EQ(layout(spread).next, 0);
    EXPECT_EQ(readEl(spread), pattern(90, 3));
    EXPECT_EQ(readEl(last), "last");
    int32_t fresh = createEl("fresh");
    EXPECT_EQ(fresh, source.nextId);
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(MaintenanceTest, CompactedCopyOfElementsWrittenOnceHasTheSameSize) {
    createDatabase();
    for (int i = 1; i <= 5; ++i) createEl(pattern(100 * i, i));
    const std::string copy = dir_ + "/copy.zqd";
    EXPECT_EQ(defragment(copy), 0);
    EXPECT_EQ(std::filesystem::file_size(copy), fileSize());
    EXPECT_TRUE(readMaintainedDisk(copy) == fileBytes()) << "nothing to compact: the same bytes";
}

TEST_F(MaintenanceTest, CompactedCopyReadsHeldChangesAndTheMappedFileAlike) {
    // Outside a batch the copy reads the file through a mapping; inside one
    // with changes held it reads part by part over them. Both give the same
    // bytes.
    createDatabase();
    std::vector<int32_t> ids;
    for (int i = 0; i < 40; ++i) ids.push_back(createEl(pattern(300 + i * 37, i)));
    for (int i = 0; i < 40; i += 3) updateEl(ids[size_t(i)], pattern(900 + i, i + 100));
    ffBatchBegin();
    for (int i = 1; i < 40; i += 4) deleteEl(ids[size_t(i)]);
    updateEl(ids[2], pattern(2000, 7));
    const std::string held = dir_ + "/held.zqd";
    EXPECT_EQ(defragment(held), 0);
    ffBatchEnd();
    const std::string mapped = dir_ + "/mapped.zqd";
    EXPECT_EQ(defragment(mapped), 0);
    EXPECT_TRUE(readMaintainedDisk(held) == readMaintainedDisk(mapped));
    auto checked = flVerifyFile(mapped);
    ASSERT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents, verify().contents);
    EXPECT_EQ(checked.contents.at(ids[2]), pattern(2000, 7));
}

// Elements of every size the copy treats apart (small ones gathered into
// its write buffer, parts of 64 KiB and more written as they lie, contents
// larger than the buffer, chains of many parts, parts with free bytes),
// enough of them that the buffer goes out many times: the copy made from
// the file read whole holds every element with its content, element by
// element, and is byte for byte the copy made element by element through
// reads (inside a batch holding a change, where the file's bytes are not
// taken whole).
TEST_F(MaintenanceTest, CompactedCopyHoldsEveryElementOfEverySize) {
    createDatabase();
    std::map<int32_t, std::string> contents;
    const size_t sizes[] = {1, 7, 300, 4096, 65535, 65536, 70000, 300000, 1100000};
    int seed = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t size : sizes) {
            const int32_t id = createEl(pattern(size, ++seed));
            contents[id] = pattern(size, seed);
        }
    for (int i = 0; i < 400; ++i) {
        const int32_t id = createEl(pattern(200 + i * 3, ++seed));
        contents[id] = pattern(200 + i * 3, seed);
    }
    // Grown into chains (some with parts of 64 KiB and more), shrunk to
    // leave free bytes, deleted to move blocks about.
    int n = 0;
    for (auto& [id, content] : contents) {
        if (++n % 7 == 0) content = pattern(content.size() + 90000, ++seed);
        else if (n % 5 == 0) content = pattern(content.size() + 40, ++seed);
        else if (n % 11 == 0 && content.size() > 100) content = pattern(content.size() - 60, ++seed);
        else continue;
        updateEl(id, content);
    }
    for (auto it = contents.begin(); it != contents.end();) {
        if (it->first % 13 == 0) {
            deleteEl(it->first);
            it = contents.erase(it);
        } else {
            ++it;
        }
    }

    // The copy read element by element, inside a batch holding the last
    // rewrite; then the one from the file read whole, after the batch.
    ffBatchBegin();
    const int32_t last = contents.rbegin()->first;
    contents[last] = pattern(5000, ++seed);
    updateEl(last, contents[last]);
    const std::string read = dir_ + "/read.zqd";
    EXPECT_EQ(defragment(read), 0);
    ffBatchEnd();
    ASSERT_TRUE(verify().ok()) << verify().report();
    const std::string whole = dir_ + "/whole.zqd";
    EXPECT_EQ(defragment(whole), 0);

    auto checked = flVerifyFile(whole);
    ASSERT_TRUE(checked.ok()) << checked.report();
    for (const auto& [id, content] : contents) {
        ASSERT_EQ(checked.contents.count(id), 1u) << "element " << id;
        EXPECT_TRUE(checked.contents.at(id) == content) << "element " << id;
    }
    EXPECT_EQ(checked.contents, verify().contents);
    EXPECT_TRUE(readMaintainedDisk(whole) == readMaintainedDisk(read));
}

TEST_F(MaintenanceTest, CompactedCopyCancelsAndRefusesBadTargets) {
    createDatabase();
    for (int i = 0; i < 20; ++i) createEl(pattern(50, i));
    const std::string before = fileBytes();
    Progress cancel;
    cancel.cancelAt = 260;  // in the second pass (256 slots, then the ids)
    EXPECT_EQ(defragment(dir_ + "/copy.zqd", &cancel), 2);
    EXPECT_EQ(cancel.percents.size(), 261u);
    Progress early;
    early.cancelAt = 0;
    EXPECT_EQ(defragment(dir_ + "/copy.zqd", &early), 2);
    EXPECT_EQ(early.percents.size(), 1u);

    EXPECT_EQ(defragment(dir_ + "/no/such/dir/copy.zqd"), 1);
    EXPECT_EQ(defragment(path_), 1) << "the open database is never the target";
    int32_t result = -1;
    ffProMakeCopy(path_.c_str(), nullptr, nullptr, &result);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(fileBytes() == before);
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(MaintenanceTest, CompactedCopyLeavesOutADamagedElement) {
    createDatabase();
    int32_t a = createEl("first element");
    int32_t b = createEl("second element");
    int32_t c = createEl("third element");
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(b, f));
    patchFile(path_, f.address, le32(9999));  // b's leading id
    const std::string copy = dir_ + "/copy.zqd";
    EXPECT_EQ(defragment(copy), 0);
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("element " + std::to_string(b) + " is damaged"),
              std::string::npos);
    auto checked = flVerifyFile(copy);
    EXPECT_TRUE(checked.ok()) << checked.report();
    EXPECT_EQ(checked.contents.count(a), 1u);
    EXPECT_EQ(checked.contents.count(b), 0u);
    EXPECT_EQ(checked.contents.count(c), 1u);
}

TEST_F(MaintenanceTest, ByteCopyCopiesTheWholeFileWithProgress) {
    createDatabase();
    // 11,441 + 8 + content = 2,500,000 bytes.
    createEl(pattern(2500000 - 11441 - 8, 5));
    ASSERT_EQ(fileSize(), 2500000u);
    Progress progress;
    int32_t result = -1;
    const std::string copy = dir_ + "/copy.zqd";
    ffProMakeCopy(copy.c_str(), &Progress::call, &progress, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(progress.percents, (std::vector<int32_t>{0, 40, 80}));
    EXPECT_TRUE(readMaintainedDisk(copy) == fileBytes());

    ffProMakeCopy((dir_ + "/no/such/dir/x").c_str(), nullptr, nullptr, &result);
    EXPECT_EQ(result, 1);
}

TEST_F(MaintenanceTest, CopiesHoldTheDatabaseLockWhileTheyRun) {
    createDatabase();
    createEl("one");
    flSetLockWaitMs(20);
    answer_ = 7;  // "No": give up waiting
    Progress progress;
    int32_t triedN = -1;
    progress.during = [&] {
        if (triedN == -1) ffProGetElN(&triedN);
    };
    int32_t result = -1;
    ffProMakeCopy((dir_ + "/copy.zqd").c_str(), &Progress::call, &progress, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(triedN, -1) << "another call could not get in while the copy ran";
    auto messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].text, kLockWaitText);
}

// The damage check through its export: every element heard once with its
// unscrambled content while sound; a damaged frame makes that element
// damaged and the blocks out of order; a file that is no database is said
// to be one; nothing is shown and the file is not written.
TEST_F(MaintenanceTest, DamageCheckTellsEachElementApart) {
    createDatabase();
    const int32_t a = createEl("alpha");
    const int32_t b = createEl("bravo bravo");
    const int32_t c = createEl("charlie");
    struct Heard {
        std::map<int32_t, std::string> sound, damaged;
        std::vector<std::string> layout;
    };
    auto run = [](const std::string& path, Heard& heard, int32_t& elements) {
        auto visit = [](void* ctx, int32_t id, const char* content, int32_t size, const char* problem) -> int32_t {
            auto& h = *static_cast<Heard*>(ctx);
            if (id == 0) h.layout.emplace_back(problem);
            else if (*problem) h.damaged[id] = problem;
            else h.sound[id] = std::string(content ? content : "", static_cast<size_t>(size));
            return 0;
        };
        int32_t result = -1;
        ffCheckFile(path.c_str(), visit, &heard, nullptr, nullptr, &elements, &result);
        return result;
    };
    Heard heard;
    int32_t elements = 0;
    ASSERT_EQ(run(path_, heard, elements), 0);
    EXPECT_EQ(elements, 3);
    EXPECT_EQ(heard.sound, (std::map<int32_t, std::string>{{a, "alpha"}, {b, "bravo bravo"}, {c, "charlie"}}));
    EXPECT_TRUE(heard.damaged.empty());
    EXPECT_TRUE(heard.layout.empty());

    LayoutFields fb;
    ASSERT_TRUE(flGetLayout(b, fb));
    patchFile(path_, fb.address, le32(555));
    const std::string before = readMaintainedDisk(path_);
    heard = {};
    ASSERT_EQ(run(path_, heard, elements), 0);
    EXPECT_EQ(heard.damaged, (std::map<int32_t, std::string>{{b, "part " + std::to_string(b) +
                                                                      " of the element is not at its address"}}));
    EXPECT_EQ(heard.sound.size(), 2u);
    ASSERT_FALSE(heard.layout.empty());
    EXPECT_NE(heard.layout[0].find("the blocks stop being in order"), std::string::npos);
    EXPECT_EQ(readMaintainedDisk(path_), before);
    EXPECT_TRUE(takeMessages().empty());

    const std::string other = path_ + "-not-a-database";
    std::ofstream(other, std::ios::binary) << "short";
    heard = {};
    EXPECT_EQ(run(other, heard, elements), 1);
    EXPECT_EQ(heard.layout, std::vector<std::string>{"the file is shorter than a database's head"});
}

// A compressed stored file whose stream was written over (its frames
// whole) is damaged; the raw one beside it is not.
// A file larger than one read (8 MiB) is read whole with its progress told
// as it goes: the check's share moves through its first half before the
// first element is heard; the compacted copy's share (its reads the first
// tenth) never goes back either.
TEST_F(MaintenanceTest, LargeFilesTellTheirWholeReadAsProgress) {
    createDatabase();
    for (int i = 0; i < 12; ++i) createEl(pattern(1 << 20, static_cast<uint32_t>(i)));
    struct Heard {
        Progress progress;
        size_t percentsAtFirstElement = 0;
    } heard;
    auto visit = [](void* ctx, int32_t id, const char*, int32_t, const char*) -> int32_t {
        auto& h = *static_cast<Heard*>(ctx);
        if (id > 0 && h.percentsAtFirstElement == 0) h.percentsAtFirstElement = h.progress.percents.size();
        return 0;
    };
    int32_t elements = 0, result = -1;
    ffCheckFile(path_.c_str(), visit, &heard, Progress::call, &heard.progress, &elements, &result);
    ASSERT_EQ(result, 0);
    const std::vector<int32_t>& check = heard.progress.percents;
    ASSERT_GE(heard.percentsAtFirstElement, 2u) << "nothing told while the file was read";
    EXPECT_GT(check[heard.percentsAtFirstElement - 1], 0);
    EXPECT_LE(check[heard.percentsAtFirstElement - 1], 50);
    EXPECT_TRUE(std::is_sorted(check.begin(), check.end()));
    EXPECT_EQ(check.back(), 100);

    Progress copy;
    EXPECT_EQ(defragment(dir_ + "/copy.zqd", &copy), 0);
    ASSERT_FALSE(copy.percents.empty());
    EXPECT_TRUE(std::is_sorted(copy.percents.begin(), copy.percents.end())) << "the copy's share went back";
}

TEST_F(MaintenanceTest, DamageCheckInflatesCompressedStoredFiles) {
    createDatabase();
    const std::string disk = dir_ + "/text.txt";
    std::ofstream(disk, std::ios::binary) << std::string(20000, 'a') + pattern(3000, 9) + std::string(20000, 'b');
    int32_t packed = 0;
    ffOutFile(&packed, disk.c_str());
    ASSERT_GT(packed, 0);
    const int32_t raw = createEl(pattern(100, 3));
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(packed, f));
    ASSERT_GT(f.blockSize, 200u);
    ffClose();
    patchFile(path_, f.address + 4 + f.blockSize / 2, std::string(16, '\x5A'));
    std::map<int32_t, std::string> damaged;
    auto visit = [](void* ctx, int32_t id, const char*, int32_t, const char* problem) -> int32_t {
        if (id > 0 && *problem) (*static_cast<std::map<int32_t, std::string>*>(ctx))[id] = problem;
        return 0;
    };
    int32_t elements = 0, result = -1;
    ffCheckFile(path_.c_str(), visit, &damaged, nullptr, nullptr, &elements, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(damaged, (std::map<int32_t, std::string>{{packed, "its stored file's compressed bytes are damaged"}}));
    EXPECT_FALSE(damaged.count(raw));
}

// A file whose control block was zeroed (a zeroed file head) is still
// checked: the layout table is found by its slots, every element is heard
// with its content, and the damaged head is named.
TEST_F(MaintenanceTest, DamageCheckFindsTheTableBehindAZeroedHead) {
    createDatabase();
    std::map<int32_t, std::string> made;
    for (int k = 0; k < 40; ++k) made[createEl(pattern(30 + k, static_cast<uint32_t>(k)))] = pattern(30 + k, static_cast<uint32_t>(k));
    ffClose();
    std::string bytes = readMaintainedDisk(path_);
    std::fill(bytes.begin(), bytes.begin() + 512, '\0');
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    struct Heard {
        std::map<int32_t, std::string> sound;
        std::vector<std::string> layout;
    } heard;
    auto visit = [](void* ctx, int32_t id, const char* content, int32_t size, const char* problem) -> int32_t {
        auto& h = *static_cast<Heard*>(ctx);
        if (id == 0) h.layout.emplace_back(problem);
        else if (!*problem) h.sound[id] = std::string(content, static_cast<size_t>(size));
        return 0;
    };
    int32_t elements = 0, result = -1;
    ffCheckFile(path_.c_str(), visit, &heard, nullptr, nullptr, &elements, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(heard.sound, made);
    ASSERT_FALSE(heard.layout.empty());
    EXPECT_NE(heard.layout[0].find("the file's head is damaged"), std::string::npos) << heard.layout[0];
}

// A new file written whole keeps every id it is given, past the growth of
// the layout table that creating elements one by one would take an id for;
// it opens, reads back and passes the structural check, and takes new
// elements after the next id.
TEST_F(MaintenanceTest, NewFileWrittenWholeKeepsEveryId) {
    std::vector<int32_t> ids;
    std::vector<int32_t> sizes;
    std::string contents;
    for (int32_t id = 1; id <= 700; id += (id % 3 == 0 ? 2 : 1)) {
        const std::string c = pattern(static_cast<size_t>(5 + id % 40), static_cast<uint32_t>(id));
        ids.push_back(id);
        sizes.push_back(static_cast<int32_t>(c.size()));
        contents += c;
    }
    const int32_t words[4] = {200, 101, 7, 123};
    int32_t count = static_cast<int32_t>(ids.size()), next = 800, result = -1;
    ffWriteNewFile(path_.c_str(), words, ids.data(), sizes.data(), contents.data(), &count, &next, &result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(openDatabase(), 1);
    for (const int32_t id : ids)
        EXPECT_EQ(readEl(id), pattern(static_cast<size_t>(5 + id % 40), static_cast<uint32_t>(id))) << id;
    EXPECT_EQ(readEl(4), std::nullopt) << "an id not given holds nothing";
    const strovane::StoreCheck check = verify();
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(createEl("after"), 800);
    int32_t zeroIds[1] = {0};
    count = 1;
    int32_t size0 = 0;
    ffWriteNewFile((dir_ + "/bad.zqd").c_str(), words, zeroIds, &size0, "", &count, &next, &result);
    EXPECT_EQ(result, 1) << "an id of 0 is element 0's";
}

TEST_F(MaintenanceTest, IntegrityWalkReportsTheFirstFramingError) {
    createDatabase();
    int32_t a = createEl("alpha");
    int32_t b = createEl("bravo bravo");
    createEl("charlie");
    ffCheckWholeFile();
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "ffCheckWholeFile - Begin");
    EXPECT_EQ(messages[1].text, "ffCheckWholeFile - End");
    EXPECT_EQ(messages[0].title, "Protection system");
    EXPECT_EQ(messages[0].style, 0x30);

    LayoutFields fb;
    ASSERT_TRUE(flGetLayout(b, fb));
    const uint64_t start = kNewFileSize - 9;  // first block: element 0
    const uint64_t trailing = fb.address + 4 + fb.blockSize;

    // b's leading id damaged: the walk from the end reaches b after one block.
    patchFile(path_, fb.address, le32(555));
    ffCheckWholeFile();
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].text,
              "Error El. PreID!=LastID. Checked=1, Address=" + std::to_string(trailing) +
                  ", Head Size=" + std::to_string(start) + ", PreID=555 LastID=" +
                  std::to_string(b));
    EXPECT_EQ(messages[2].text, "ffCheckWholeFile - End");

    // Its trailing id damaged instead: the walk stops there.
    patchFile(path_, fb.address, le32(static_cast<uint32_t>(b)));
    patchFile(path_, trailing, le32(555));
    ffCheckWholeFile();
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].text, "Error El. Checked=1, Address=" + std::to_string(trailing) +
                                    ", Head Size=" + std::to_string(start));
    (void)a;
}

}  // namespace
}  // namespace storetest
