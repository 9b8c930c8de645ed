// Hostile files whose chains of parts are cross-linked (a part's next names
// a part of another element, its first part or a middle one, or a part of
// the same chain a second time) or whose block sizes are damaged. Reads of a
// cross-linked chain must fail with the damage message, rewrites and deletes
// must write nothing, and the whole-file check and the structural verifier
// must name the part.
#include <fstream>
#include <map>

#include "format.h"
#include "layout.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

void patchFile(const std::string& path, uint64_t offset, int32_t value) {
    std::string bytes(4, '\0');
    putI32(reinterpret_cast<uint8_t*>(bytes.data()), value);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), 4);
}

bool anyContains(const std::vector<std::string>& texts, const std::string& what) {
    for (const auto& t : texts)
        if (t.find(what) != std::string::npos) return true;
    return false;
}

TEST_F(StoreTest, CrossLinkedChainsAreDamageAndNeverWrittenOn) {
    createDatabase();
    // Each longer rewrite chains a part because another block ends the
    // file (the last block would grow in place instead).
    const int32_t a = createEl(pattern(100, 1));
    const int32_t c = createEl(pattern(60, 4));
    const int32_t b = createEl(pattern(40, 3));
    updateEl(c, pattern(100, 5));  // c -> c2
    updateEl(a, pattern(150, 2));  // a -> a2
    updateEl(c, pattern(140, 6));  // c -> c2 -> c3
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(a, f));
    const int32_t a2 = f.next;
    ASSERT_TRUE(flGetLayout(c, f));
    const int32_t c2 = f.next;
    ASSERT_TRUE(flGetLayout(c2, f));
    const int32_t c3 = f.next;
    ASSERT_NE(a2, 0);
    ASSERT_NE(c3, 0);
    auto slotOf = [](int32_t id) { return slotOffset(flLayoutMap().at(id).slot); };
    const uint64_t a2Slot = slotOf(a2), c3Slot = slotOf(c3);
    ffClose();
    ASSERT_TRUE(takeMessages().empty());
    const std::string sound = fileBytes();

    struct Case {
        const char* name;
        uint64_t offset;  // the slot field damaged
        int32_t value;
        int32_t damaged;  // the element whose chain is damaged
        int32_t part;     // the part the checks must name
    };
    const Case cases[] = {
        {"last part to another element's first part", a2Slot + 20, b, a, b},
        {"last part to another element's middle part", a2Slot + 20, c2, a, c2},
        {"a part reached twice", c3Slot + 20, c2, c, c2},
        {"a back link one bit off", a2Slot + 24, a ^ 4, a, a2},
    };
    const std::pair<int32_t, std::string> contents[] = {
        {a, pattern(150, 2)}, {b, pattern(40, 3)}, {c, pattern(140, 6)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out << sound;
        }
        patchFile(path_, k.offset, k.value);
        ASSERT_EQ(openDatabase(), 1);

        EXPECT_FALSE(readEl(k.damaged).has_value());
        auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].title, "Protection system");
        EXPECT_NE(msgs[0].text.find("The element " + std::to_string(k.damaged) + " is damaged"),
                  std::string::npos)
            << msgs[0].text;
        // The other elements, the one linked into included, read as they were.
        for (const auto& [id, content] : contents)
            if (id != k.damaged) {
                EXPECT_EQ(readEl(id), content) << "element " << id;
            }

        // Neither a longer nor a shorter rewrite, nor a delete, writes.
        const std::string before = fileBytes();
        updateEl(k.damaged, pattern(400, 9));
        updateEl(k.damaged, "x");
        deleteEl(k.damaged);
        msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 3u);
        EXPECT_NE(msgs[0].text.find("ElToUpdate(). The element is damaged"), std::string::npos);
        EXPECT_NE(msgs[2].text.find("flDeleteEl(). The element is damaged"), std::string::npos);
        EXPECT_TRUE(fileBytes() == before) << "nothing is written";

        ffCheckWholeFile();
        std::vector<std::string> texts;
        for (const auto& m : takeMessages()) texts.push_back(m.text);
        ASSERT_GE(texts.size(), 3u);
        EXPECT_EQ(texts.front(), "ffCheckWholeFile - Begin");
        EXPECT_EQ(texts.back(), "ffCheckWholeFile - End");
        EXPECT_TRUE(anyContains(texts, "Error El. ")) << texts[1];
        EXPECT_TRUE(anyContains(texts, "part " + std::to_string(k.part) + " ") ||
                    anyContains(texts, "Part " + std::to_string(k.part) + " "))
            << texts[1];

        const StoreCheck check = flVerifyFile(path_, false);
        EXPECT_TRUE(anyContains(check.problems, "part " + std::to_string(k.part)))
            << check.report();
        ffClose();
    }
}


// A block size changed by damage (a bit flipped either way) no longer ends on
// the block's trailing id: rewrites and deletes of that element must write
// nothing, so the block behind it keeps its content.
TEST_F(StoreTest, ABlockSizeChangedByDamageIsNeverWrittenOn) {
    createDatabase();
    const int32_t a = createEl(pattern(300, 1));
    const int32_t b = createEl(pattern(1000, 2));
    const uint64_t aSlot = slotOffset(flLayoutMap().at(a).slot);
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(a, f));
    const auto size = static_cast<int32_t>(f.blockSize);
    ffClose();
    ASSERT_TRUE(takeMessages().empty());
    const std::string sound = fileBytes();

    for (const int32_t damaged : {size + 256, size - 4, size + 4}) {
        SCOPED_TRACE(damaged);
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out << sound;
        }
        patchFile(path_, aSlot + 12, damaged);
        ASSERT_EQ(openDatabase(), 1);
        const std::string before = fileBytes();
        updateEl(a, pattern(900, 9));
        updateEl(a, pattern(10, 8));
        deleteEl(a);
        const auto msgs = takeMessages();
        ASSERT_EQ(msgs.size(), 3u);
        EXPECT_NE(msgs[0].text.find("ElToUpdate(). The element is damaged"), std::string::npos)
            << msgs[0].text;
        EXPECT_NE(msgs[2].text.find("flDeleteEl(). The element is damaged"), std::string::npos);
        EXPECT_TRUE(fileBytes() == before) << "nothing is written";
        EXPECT_EQ(readEl(b), pattern(1000, 2));
        ffClose();
    }
}

// The file check (ffCheckFile) on the same kind of damage to the layout
// table: a chain that loops, two elements claiming one block, one id in two
// slots, ids outside the range the check keeps in its dense table (at or
// above the next id, negative), a block length that no longer ends on the
// trailing id, and parts no element reaches. Each damaged element is named
// with its reason, the sound ones keep their content, and the layout's own
// problems are told apart.
TEST_F(StoreTest, TheFileCheckNamesEveryLayoutDamage) {
    createDatabase();
    // Each longer rewrite chains a part because another block ends the
    // file (the last block would grow in place instead).
    const int32_t a = createEl(pattern(100, 1));
    const int32_t c = createEl(pattern(60, 4));
    const int32_t b = createEl(pattern(40, 3));
    updateEl(c, pattern(100, 5));  // c -> c2
    updateEl(a, pattern(150, 2));  // a -> a2
    updateEl(c, pattern(140, 6));  // c -> c2 -> c3
    LayoutFields f;
    ASSERT_TRUE(flGetLayout(c, f));
    const int32_t c2 = f.next;
    ASSERT_TRUE(flGetLayout(c2, f));
    const int32_t c3 = f.next;
    ASSERT_NE(c3, 0);
    LayoutFields fa;
    ASSERT_TRUE(flGetLayout(a, fa));
    auto slotOf = [](int32_t id) { return slotOffset(flLayoutMap().at(id).slot); };
    const uint64_t bSlot = slotOf(b), cSlot = slotOf(c), c3Slot = slotOf(c3);
    int32_t nextId = 0;
    ffProGetElN(&nextId);
    ffClose();
    ASSERT_TRUE(takeMessages().empty());
    const std::string sound = fileBytes();
    const std::map<int32_t, std::string> contents = {{a, pattern(150, 2)}, {b, pattern(40, 3)}, {c, pattern(140, 6)}};

    struct Heard {
        std::map<int32_t, std::string> sound, damaged;
        std::vector<std::string> layout;
    };
    auto check = [this](Heard& heard, int32_t& elements) {
        auto visit = [](void* ctx, int32_t id, const char* content, int32_t size, const char* problem) -> int32_t {
            auto& h = *static_cast<Heard*>(ctx);
            if (id == 0) h.layout.emplace_back(problem);
            else if (*problem) h.damaged[id] = problem;
            else h.sound[id] = std::string(content ? content : "", static_cast<size_t>(size));
            return 0;
        };
        int32_t result = -1;
        ffCheckFile(path_.c_str(), visit, &heard, nullptr, nullptr, &elements, &result);
        return result;
    };
    auto part = [](int32_t id, const char* what) { return "part " + std::to_string(id) + " of the element " + what; };
    const int32_t far = nextId + 1000000;

    struct Case {
        const char* name;
        std::vector<std::pair<uint64_t, int32_t>> patches;  // slot field, value
        std::map<int32_t, std::string> damaged;             // element -> reason
        std::vector<std::string> layout;                    // the layout's problems, each found in one line
        int32_t elements;
    };
    const Case cases[] = {
        {"sound", {}, {}, {}, 3},
        {"a chain that loops", {{c3Slot + 20, c2}}, {{c, part(c2, "is reached twice")}}, {}, 3},
        {"two elements claiming one block",
         {{bSlot + 4, static_cast<int32_t>(fa.address)}, {bSlot + 8, 0}},
         {{b, part(b, "is not at its address")}},
         {"the blocks stop being in order"},
         3},
        {"one id in two slots",
         {{bSlot, a}},
         {},
         {"id " + std::to_string(a) + " is held by two slots", "the blocks stop being in order"},
         2},
        {"an id far above the next id",
         {{cSlot, far}},
         {{far, part(far, "is not at its address")}},
         {"id " + std::to_string(far) + " is not below the next id",
          "part " + std::to_string(c2) + " belongs to no element"},
         3},
        {"a negative id", {{bSlot, -5}}, {{-5, part(-5, "is not at its address")}}, {"the blocks stop being in order"}, 2},
        {"a length that does not end on the trailing id",
         {{bSlot + 12, static_cast<int32_t>(40 + 4)}},
         {{b, part(b, "is not at its address")}},
         {"the blocks stop being in order"},
         3},
        {"parts no element reaches",
         {{cSlot + 20, 0}},
         {{c, ""}},
         {"part " + std::to_string(c2) + " belongs to no element", "part " + std::to_string(c3) + " belongs to no element"},
         3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            std::ofstream out(path_, std::ios::binary | std::ios::trunc);
            out << sound;
        }
        for (const auto& [offset, value] : k.patches) patchFile(path_, offset, value);
        Heard heard;
        int32_t elements = 0;
        ASSERT_EQ(check(heard, elements), 0);
        EXPECT_EQ(elements, k.elements);
        for (const auto& [id, why] : k.damaged) {
            if (why.empty()) continue;  // read, with other content: checked below
            EXPECT_EQ(heard.damaged[id], why) << "element " << id;
        }
        for (const auto& [id, content] : contents)
            if (!k.damaged.count(id) && heard.sound.count(id)) {
                EXPECT_EQ(heard.sound.at(id), content) << "element " << id;
            }
        size_t named = 0;
        for (const auto& [id, why] : k.damaged) named += why.empty() ? 0 : 1;
        EXPECT_EQ(heard.damaged.size(), named);
        for (const std::string& want : k.layout) EXPECT_TRUE(anyContains(heard.layout, want)) << want;
        if (k.layout.empty()) {
            EXPECT_TRUE(heard.layout.empty()) << heard.layout.front();
        }
        EXPECT_TRUE(takeMessages().empty()) << "the check shows nothing";
    }
}

}  // namespace
}  // namespace storetest
