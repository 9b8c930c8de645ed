// Element reads served straight from the file's read mapping (the leading
// id checked where it lies, the content copied and unscrambled in one pass)
// against the same reads through the file with no mapping: one-part and
// chained elements, after rewrites and deletes, inside and outside a batch,
// with tracing on, and on damaged files, every read gives the same answer,
// bytes, damage reason and message both ways.
#include <fstream>
#include <map>
#include <vector>

#include "elements.h"
#include "file.h"
#include "format.h"
#include "layout.h"
#include "state.h"
#include "trace.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// What flReadEl gives for one element.
struct DirectRead {
    ReadStatus status = ReadStatus::missing;
    std::string bytes;
    std::string why;
    bool fromImage = false;
};

DirectRead readDirect(int32_t id, bool unscramble) {
    DirectRead r;
    uint32_t size = 0;
    r.status = flReadEl(id, size, &r.why, &r.fromImage, unscramble);
    r.bytes.assign(reinterpret_cast<const char*>(st().buf.data()), size);
    return r;
}

std::string storedForm(std::string bytes) {
    flScramble(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
    return bytes;
}

void patchWord(const std::string& path, uint64_t offset, uint32_t value) {
    std::string bytes(4, '\0');
    putU32(reinterpret_cast<uint8_t*>(bytes.data()), value);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), 4);
}

class ReadPathTest : public ModelStoreTest {
protected:
    void rewrite(int32_t id, size_t n, uint32_t seed) {
        model_[id] = pattern(n, seed);
        updateEl(id, model_[id]);
    }
    int32_t partsOf(int32_t id) {
        int32_t parts = 0;
        LayoutFields f;
        for (int32_t part = id; part != 0 && flGetLayout(part, f); part = f.next) ++parts;
        return parts;
    }
    // One-part elements (empty, small, across pages, with free bytes after
    // shrinking), chains of two and three parts, and blocks moved by deletes.
    void makeMixedDatabase() {
        createDatabase();
        make(0, 1);
        make(1, 2);
        const int32_t small = make(120, 3);
        make(9000, 4);
        const int32_t shrunk = make(400, 5);
        rewrite(shrunk, 395, 6);
        // A longer rewrite chains a part when another block ends the file
        // (the file's last block grows in place): a small element is made
        // behind each one first.
        const int32_t two = make(100, 7);
        make(5, 50);
        rewrite(two, 700, 8);
        const int32_t three = make(60, 9);
        make(6, 51);
        rewrite(three, 200, 10);
        make(7, 52);
        rewrite(three, 3000, 11);
        // Records of earlier versions: an empty element first, then the
        // content written into it (an empty head part and one part behind it).
        const int32_t fromEmpty = make(0, 12);
        make(8, 53);
        rewrite(fromEmpty, 260, 13);
        for (int i = 0; i < 12; ++i) make(size_t(30 + 97 * i), uint32_t(20 + i));
        deleteEl(small);
        model_.erase(small);
        ASSERT_TRUE(takeMessages().empty());
        ASSERT_EQ(partsOf(two), 2);
        ASSERT_EQ(partsOf(three), 3);
        ASSERT_EQ(partsOf(fromEmpty), 2);
    }
};

TEST_F(ReadPathTest, SoundElementsReadTheSameFromTheMappingAndTheFile) {
    makeMixedDatabase();
    // The delete moved the file's last block into the hole: some element
    // now has a continuation part where the deleted one lay.
    ffClose();
    ASSERT_EQ(openDatabase(), 1);
    ASSERT_EQ(flFile().readImage(), nullptr) << "opened afresh: no mapping";
    std::map<int32_t, DirectRead> plain;
    for (const auto& [id, content] : model_) {
        SCOPED_TRACE(id);
        const DirectRead raw = readDirect(id, false);
        ASSERT_EQ(raw.status, ReadStatus::ok);
        EXPECT_FALSE(raw.fromImage);
        EXPECT_TRUE(raw.bytes == storedForm(content));
        const DirectRead clear = readDirect(id, true);
        EXPECT_TRUE(clear.bytes == content) << "unscrambled through the file";
        EXPECT_EQ(readEl(id), content);
        plain[id] = raw;
    }

    ASSERT_TRUE(flFile().mapReadImage());
    ASSERT_NE(flFile().readImage(), nullptr);
    for (const auto& [id, content] : model_) {
        SCOPED_TRACE(id);
        const DirectRead raw = readDirect(id, false);
        ASSERT_EQ(raw.status, ReadStatus::ok);
        EXPECT_TRUE(raw.fromImage);
        EXPECT_TRUE(raw.bytes == plain[id].bytes) << "stored bytes from the mapping";
        const DirectRead clear = readDirect(id, true);
        EXPECT_TRUE(clear.fromImage);
        EXPECT_TRUE(clear.bytes == content) << "unscrambled from the mapping";
        EXPECT_EQ(readEl(id), content);
    }
    // Ids without an element answer as before either way.
    for (int32_t id : {-5, 99999}) EXPECT_EQ(readDirect(id, true).status, ReadStatus::missing);
    EXPECT_TRUE(takeMessages().empty());
    ffClose();
}

// Inside a batch the mapping serves reads until the first change is held;
// then reads go through the held pages. Rewrites and deletes in and out of
// batches change what the next read gives, and with tracing on the read's
// checksum line is the stored bytes' sum whichever way it was read.
TEST_F(ReadPathTest, ReadsFollowChangesInAndOutOfBatches) {
    makeMixedDatabase();
    // A batch's first change maps the file; the mapping is kept after it.
    ffBatchBegin();
    make(33, 39);
    ffBatchEnd();
    ASSERT_NE(flFile().readImage(), nullptr);
    ffBatchBegin();
    const int32_t probe = model_.rbegin()->first;
    DirectRead r = readDirect(probe, true);
    EXPECT_TRUE(r.fromImage) << "a batch with nothing held reads from its mapping";
    EXPECT_TRUE(r.bytes == model_[probe]);
    rewrite(probe, 2500, 40);  // the last block grows in place, with held pages
    const int32_t added = make(77, 41);
    for (int32_t id : {probe, added}) {
        r = readDirect(id, true);
        EXPECT_FALSE(r.fromImage) << "held pages over the file";
        EXPECT_TRUE(r.bytes == model_[id]);
        EXPECT_EQ(readEl(id), model_[id]);
    }
    ffBatchEnd();

    // Single calls after the batch: rewrites that grow and shrink chains,
    // and deletes that move blocks.
    const int32_t first = model_.begin()->first;
    rewrite(first, 1800, 42);
    auto second = std::next(model_.begin(), 3)->first;
    deleteEl(second);
    model_.erase(second);
    ASSERT_TRUE(flFile().mapReadImage());

    const std::string tracePath = dir_ + "/read.trace";
    for (bool tracing : {false, true}) {
        SCOPED_TRACE(tracing ? "tracing" : "not tracing");
        if (tracing) flLogCreate(tracePath.c_str());
        for (const auto& [id, content] : model_) {
            SCOPED_TRACE(id);
            EXPECT_EQ(readEl(id), content);
            r = readDirect(id, true);
            EXPECT_TRUE(r.fromImage);
            EXPECT_TRUE(r.bytes == content);
        }
        if (tracing) flLogClose();
    }
    std::ifstream in(tracePath, std::ios::binary);
    const std::string trace(std::istreambuf_iterator<char>(in), {});
    for (const auto& [id, content] : model_) {
        const std::string stored = storedForm(content);
        const std::string line =
            "ffReadElBegin2 0:sz=" + std::to_string(content.size()) + " CheckSum=" +
            std::to_string(static_cast<int32_t>(
                flByteSum(reinterpret_cast<const uint8_t*>(stored.data()), stored.size())));
        EXPECT_NE(trace.find(line), std::string::npos) << id;
    }
    EXPECT_TRUE(takeMessages().empty());
    ffClose();
}

// Damaged files: each case damages one field of a sound file; the damaged
// element reads the same through the file and from the mapping (answer,
// reason, the message), and the other elements still read.
TEST_F(ReadPathTest, DamageIsReportedTheSameFromTheMappingAndTheFile) {
    createDatabase();
    const int32_t one = make(150, 1);
    const int32_t other = make(90, 2);
    // A block behind each rewritten element makes the rewrite chain a part.
    const int32_t chained = make(80, 3);
    make(5, 10);
    rewrite(chained, 600, 4);
    make(6, 11);
    rewrite(chained, 1400, 5);  // chained -> p2 -> p3
    const int32_t fromEmpty = make(0, 7);
    make(7, 12);
    rewrite(fromEmpty, 240, 8);  // an empty head part, then the content's part
    const int32_t last = make(50, 6);
    LayoutFields f, p2f, p3f, emptyHead, q2f;
    ASSERT_TRUE(flGetLayout(fromEmpty, emptyHead));
    const int32_t q2 = emptyHead.next;
    ASSERT_TRUE(flGetLayout(q2, q2f));
    ASSERT_EQ(emptyHead.contentSize(), 0u);
    ASSERT_EQ(q2f.next, 0);
    ASSERT_TRUE(flGetLayout(chained, f));
    const int32_t p2 = f.next;
    ASSERT_TRUE(flGetLayout(p2, p2f));
    const int32_t p3 = p2f.next;
    ASSERT_TRUE(flGetLayout(p3, p3f));
    LayoutFields oneF, otherF;
    ASSERT_TRUE(flGetLayout(one, oneF));
    ASSERT_TRUE(flGetLayout(other, otherF));
    auto slotOf = [](int32_t id) { return slotOffset(flLayoutMap().at(id).slot); };
    const uint64_t oneSlot = slotOf(one), p2Slot = slotOf(p2), p3Slot = slotOf(p3),
                   q2Slot = slotOf(q2), headSlot = slotOf(fromEmpty);
    const uint64_t size = flFile().size();
    ffClose();
    ASSERT_TRUE(takeMessages().empty());
    const std::string sound = fileBytes();

    struct Case {
        const char* name;
        uint64_t offset;  // the four bytes damaged
        uint32_t value;
        int32_t damaged;  // the element whose read fails
        ReadStatus status;
    };
    const Case cases[] = {
        // Blocks not where their layout says.
        {"one-part block's leading id", oneF.address, 7777, one, ReadStatus::damaged},
        {"one-part layout at another block", oneSlot + 4, uint32_t(otherF.address), one,
         ReadStatus::damaged},
        {"middle part's leading id", p2f.address, 8888, chained, ReadStatus::damaged},
        {"last part's leading id", p3f.address, uint32_t(one), chained, ReadStatus::damaged},
        // Layouts outside the file or out of shape.
        {"one-part block behind the file's end", oneSlot + 4, uint32_t(size - 20), one,
         ReadStatus::damaged},
        {"one-part block inside the layout table", oneSlot + 4, 8, one, ReadStatus::damaged},
        {"free bytes larger than the block", oneSlot + 16, oneF.blockSize + 1, one,
         ReadStatus::damaged},
        {"middle part larger than the file", p2Slot + 12, uint32_t(size), chained,
         ReadStatus::damaged},
        {"last part behind the file's end", p3Slot + 4, uint32_t(size + 100000), chained,
         ReadStatus::damaged},
        // The part behind an empty head part (looked up before the head is read).
        {"second part behind the file's end", q2Slot + 4, uint32_t(size + 4096), fromEmpty,
         ReadStatus::damaged},
        {"second part at its empty head's block", q2Slot + 4, uint32_t(emptyHead.address),
         fromEmpty, ReadStatus::damaged},
        {"second part inside the layout table", q2Slot + 4, 8, fromEmpty, ReadStatus::damaged},
        {"second part's leading id", q2f.address, uint32_t(other), fromEmpty,
         ReadStatus::damaged},
        {"second part's back link off", q2Slot + 24, uint32_t(one), fromEmpty,
         ReadStatus::damaged},
        {"empty head's next without a layout", headSlot + 20, 515151, fromEmpty,
         ReadStatus::damaged},
        // Broken chains.
        {"last part's next to a foreign element", p3Slot + 20, uint32_t(other), chained,
         ReadStatus::damaged},
        {"a part reached twice", p3Slot + 20, uint32_t(p2), chained, ReadStatus::damaged},
        {"a back link off", p2Slot + 24, uint32_t(last), chained, ReadStatus::damaged},
        {"a next without a layout", p2Slot + 20, 424242, chained, ReadStatus::damaged},
        // A continuation part is no element.
        {"a continuation part read as an element (nothing damaged)", p2Slot + 24,
         uint32_t(chained), p2, ReadStatus::missing},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out << sound;
        }
        patchWord(path_, k.offset, k.value);
        ASSERT_EQ(openDatabase(), 1);
        ASSERT_EQ(flFile().readImage(), nullptr);

        const DirectRead plain = readDirect(k.damaged, true);
        EXPECT_EQ(plain.status, k.status);
        EXPECT_FALSE(readEl(k.damaged).has_value());
        const auto plainMessages = takeMessages();
        EXPECT_EQ(plainMessages.size(), k.status == ReadStatus::damaged ? 1u : 0u);

        ASSERT_TRUE(flFile().mapReadImage());
        const DirectRead mapped = readDirect(k.damaged, true);
        EXPECT_EQ(mapped.status, plain.status);
        EXPECT_EQ(mapped.why, plain.why);
        EXPECT_TRUE(mapped.bytes.empty());
        EXPECT_FALSE(readEl(k.damaged).has_value());
        const auto mappedMessages = takeMessages();
        ASSERT_EQ(mappedMessages.size(), plainMessages.size());
        for (size_t i = 0; i < plainMessages.size(); ++i) {
            EXPECT_EQ(mappedMessages[i].text, plainMessages[i].text);
            EXPECT_EQ(mappedMessages[i].title, plainMessages[i].title);
        }
        // The sound elements around it still read.
        for (int32_t id : {other, last}) {
            if (id == k.damaged) continue;
            EXPECT_EQ(readEl(id), model_[id]) << id;
        }
        ffClose();
        takeMessages();
    }
}

}  // namespace
}  // namespace storetest
