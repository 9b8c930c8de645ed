// Streaming an element field by field through the element buffer: value
// round trips, the buffer's growth rule, the text read's bound check, reads
// past the content, the record answers, the size of the element being read
// and the whole-element read.
#include <cstring>
#include <string>
#include <vector>

#include "format.h"
#include "state.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// A record content: type word, id, form, folder, fields (ascending ids).
std::string record(int32_t id, const std::vector<std::pair<int32_t, std::string>>& fields) {
    std::string r(18, '\0');
    auto* p = reinterpret_cast<uint8_t*>(r.data());
    putU32(p, kTypeRecord);
    putI32(p + 4, id);
    putI32(p + 8, 7);
    putI32(p + 12, 3);
    putI16(p + 16, static_cast<int16_t>(fields.size()));
    std::string ids, ends, texts;
    for (const auto& [fid, text] : fields) {
        std::string w(4, '\0');
        putI32(reinterpret_cast<uint8_t*>(w.data()), fid);
        ids += w;
        texts += text;
        putI32(reinterpret_cast<uint8_t*>(w.data()), static_cast<int32_t>(texts.size()));
        ends += w;
    }
    return r + ids + ends + texts;
}

TEST_F(StoreTest, ValuesRoundTrip) {
    createDatabase();
    ffCreateElBegin();
    int32_t type = 0x40000002, big = -123456789;
    int16_t small = -2;
    ffOut4(&type);
    ffOut4(&big);
    ffOut2(&small);
    const char text[] = "Text\x01\xff";
    int32_t n = 6;
    xffOutS(text, &n);
    const uint8_t raw[3] = {0, 1, 2};
    int32_t three = 3;
    ffOutArr(raw, &three);
    int32_t id = 0;
    ffCreateElEnd(&id);
    ASSERT_GT(id, 0);

    int32_t ok = 0;
    ffReadElBegin(&id, &ok);
    ASSERT_EQ(ok, 1);
    int32_t a = 0, b = 0;
    int16_t c = 0;
    ffIn4(&a);
    ffIn4(&b);
    ffIn2(&c);
    EXPECT_EQ(a, type);
    EXPECT_EQ(b, big);
    EXPECT_EQ(c, small);
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    int32_t cap = sizeof buf;
    xffInS(buf, &n, &cap);
    EXPECT_EQ(std::memcmp(buf, text, 7), 0) << "six bytes and a terminating zero";
    uint8_t back[3] = {9, 9, 9};
    ffInArr(back, &three);
    EXPECT_EQ(std::memcmp(back, raw, 3), 0);
    // Past the content: zeros, never bytes of the buffer beyond it.
    int32_t past = 77;
    int16_t past2 = 77;
    ffIn4(&past);
    ffIn2(&past2);
    EXPECT_EQ(past, 0);
    EXPECT_EQ(past2, 0);
    uint8_t arr[5] = {1, 1, 1, 1, 1};
    int32_t five = 5;
    ffInArr(arr, &five);
    for (uint8_t v : arr) EXPECT_EQ(v, 0);
    ffReadElEnd();
    EXPECT_TRUE(verify().ok());
}

TEST_F(StoreTest, BufferGrowsByTheRule) {
    createDatabase();
    std::string a890(890, 'a');
    ffCreateElBegin();
    int32_t n = 890;
    ffOutArr(a890.data(), &n);
    EXPECT_EQ(st().buf.size(), 1000u) << "890 bytes fit without growing";
    int32_t id = 0;
    ffCreateElEnd(&id);
    ffCreateElBegin();
    n = 891;
    std::string a891(891, 'b');
    ffOutArr(a891.data(), &n);
    EXPECT_EQ(st().buf.size(), 1252u) << "(901 * 5 + 503) / 4";
    ffCreateElEnd(&id);
    EXPECT_EQ(readEl(id), a891);
    // Opening replaces the buffer by a fresh one.
    ffClose();
    openDatabase();
    EXPECT_EQ(st().buf.size(), 1000u);
}

TEST_F(StoreTest, TextReadChecksTheBound) {
    createDatabase();
    int32_t id = createEl("abcdefgh");
    int32_t ok = 0;
    ffReadElBegin(&id, &ok);
    ASSERT_EQ(ok, 1);
    char text[32];
    int32_t cap = sizeof text;
    int32_t zero = 0;
    text[0] = 'x';
    xffInS(text, &zero, &cap);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(st().cursor, 0u);
    int32_t two = 2;
    xffInS(text, &two, &cap);
    EXPECT_STREQ(text, "ab");
    int32_t tooMany = 7;
    xffInS(text, &tooMany, &cap);
    EXPECT_EQ(text[0], 0);
    EXPECT_EQ(st().cursor, 2u) << "the cursor stays";
    // Told once the pair has ended and the lock is free.
    EXPECT_TRUE(takeMessages().empty());
    // The rest of the content reads as zeros now.
    int32_t rest = -1;
    ffIn4(&rest);
    EXPECT_EQ(rest, 0);
    ffReadElEnd();
    auto msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "xffInS - required string longer than data. ElID=" +
                                std::to_string(id) + ", Req string size=7");
    EXPECT_EQ(msgs[0].title, "Protection system");
    // A small capacity: what fits, terminated; the cursor moves by n.
    ffReadElBegin(&id, &ok);
    int32_t small = 4, four = 6;
    xffInS(text, &four, &small);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(st().cursor, 6u);
    ffReadElEnd();

    // After a read of a missing element every text read reports.
    int32_t missing = 999;
    ffReadElBegin(&missing, &ok);
    EXPECT_EQ(ok, 0);
    int32_t one = 1;
    xffInS(text, &one, &cap);
    ffReadElEnd();
    msgs = takeMessages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].text, "xffInS - required string longer than data. ElID=999, Req string size=1");
}

TEST_F(StoreTest, RecordReadAnswersThreeWays) {
    createDatabase();
    // Owner 5, restricted, group 3 has permission 1, group 4 has none.
    int32_t rec = createEl(record(1, {{-100004, "0"}, {-100003, "1"}, {-201, "1"}, {-200, "5"}, {10, "x"}}));
    int32_t open = createEl(record(2, {{-201, "0"}, {-200, "5"}}));
    int32_t folder = createEl(std::string("\x02\x00\x00\x40", 4) + "folder");
    int32_t tiny = createEl("ab");
    struct Case {
        int32_t id, group, user, ok;
    };
    const Case cases[] = {
        {rec, 4, 9, 1},      // hidden from another user of a group without permission
        {rec, 3, 9, 2},      // the group's permission field lets it see the record
        {rec, 4, 5, 2},      // the owner sees it
        {rec, 0, 9, 2},      // group 0: no filter
        {rec, 4, 0, 2},      // user 0: no filter
        {open, 4, 9, 2},     // not restricted
        {folder, 0, 0, 0},   // not a record
        {tiny, 0, 0, 0},     // too short for a type word
        {4242, 0, 0, 0},     // missing
    };
    for (const auto& c : cases) {
        int32_t id = c.id, ok = -1, g = c.group, u = c.user;
        ffReadRecBegin(&id, &ok, &g, &u);
        EXPECT_EQ(ok, c.ok) << "id " << c.id << " group " << c.group << " user " << c.user;
        ffReadElEnd();
    }
}

// A run of record reads answers each record as its own record read does,
// hands over the whole content of the visible ones (a record of several
// parts joined), stops where the visitor says and leaves the store usable.
TEST_F(StoreTest, RecordRunReadsEachRecordAsItsOwnReadDoes) {
    createDatabase();
    const std::string hiddenBytes = record(1, {{-100004, "0"}, {-100003, "1"}, {-201, "1"}, {-200, "5"}, {10, "x"}});
    const int32_t hidden = createEl(hiddenBytes);
    const std::string openBytes = record(2, {{-201, "0"}, {-200, "5"}});
    const int32_t open = createEl(openBytes);
    const int32_t folder = createEl(std::string("\x02\x00\x00\x40", 4) + "folder");
    const int32_t tiny = createEl("ab");
    const std::string longBytes = record(0, {{1, std::string(70000, 'y')}});
    const int32_t grown = createEl(record(0, {{1, "short"}}));
    updateEl(grown, longBytes);
    struct Seen {
        int32_t index, answer;
        std::string content;
        bool operator==(const Seen&) const = default;
    };
    struct Run {
        std::vector<Seen> seen;
        int32_t stopAt = -1;
    };
    const StrovaneRecordVisitor visit = [](void* ctx, int32_t index, int32_t answer, const char* content, int32_t size) {
        auto& run = *static_cast<Run*>(ctx);
        run.seen.push_back({index, answer, content ? std::string(content, static_cast<size_t>(size)) : "(none)"});
        return index == run.stopAt ? 1 : 0;
    };
    const std::vector<int32_t> ids{hidden, open, folder, tiny, 4242, grown, hidden};
    auto readRun = [&](int32_t group, int32_t user, int32_t stopAt) {
        Run run;
        run.stopAt = stopAt;
        int32_t count = static_cast<int32_t>(ids.size()), g = group, u = user;
        ffReadRecs(ids.data(), &count, &g, &u, visit, &run);
        return run.seen;
    };
    // Group 4 without permission, another user: the restricted record is
    // hidden; group 0 sees it.
    EXPECT_EQ(readRun(4, 9, -1), (std::vector<Seen>{{0, 1, "(none)"},
                                                     {1, 2, openBytes},
                                                     {2, 0, "(none)"},
                                                     {3, 0, "(none)"},
                                                     {4, 0, "(none)"},
                                                     {5, 2, longBytes},
                                                     {6, 1, "(none)"}}));
    const std::vector<Seen> seen = readRun(0, 0, 1);
    EXPECT_EQ(seen, (std::vector<Seen>{{0, 2, hiddenBytes}, {1, 2, openBytes}}));
    // Nothing to read, and the lock was given back: a record read works.
    int32_t none = 0, g = 0, u = 0;
    ffReadRecs(ids.data(), &none, &g, &u, visit, nullptr);
    int32_t id = open, ok = -1, size = -1;
    ffReadRecBegin(&id, &ok, &g, &u);
    ffReadElSize(&size);
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(size, static_cast<int32_t>(openBytes.size()));
    ffReadElEnd();
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(StoreTest, WholeElementReadRespectsTheCapacity) {
    createDatabase();
    int32_t four = createEl("TYPE");
    int32_t full = createEl("TYPEpayload");
    char out[16];
    std::memset(out, '-', sizeof out);
    int32_t cap = sizeof out;
    ffReadElToArr(&four, out, &cap);
    EXPECT_EQ(out[0], '-') << "a content of only the type word copies nothing";
    ffReadElToArr(&full, out, &cap);
    EXPECT_EQ(std::string(out, 7), "payload");
    std::memset(out, '-', sizeof out);
    int32_t three = 3;
    ffReadElToArr(&full, out, &three);
    EXPECT_EQ(std::string(out, 4), "pay-");
    int32_t missing = 77;
    std::memset(out, '-', sizeof out);
    ffReadElToArr(&missing, out, &cap);
    EXPECT_EQ(out[0], '-');
}

TEST_F(StoreTest, SizeOfTheElementBeingRead) {
    createDatabase();
    const std::string big(70000, 'x');  // several parts once rewritten longer
    int32_t four = createEl("TYPE");
    int32_t full = createEl("TYPEpayload");
    int32_t grown = createEl("TYPE");
    updateEl(grown, "TYPE" + big);
    int32_t rec = createEl(record(0, {{1, "abc"}, {2, "de"}}));
    struct Case {
        int32_t id;
        int32_t size;
    } cases[] = {{four, 4}, {full, 11}, {grown, 70004}, {rec, 18 + 8 + 8 + 5}, {999, 0}, {full, 11}, {0, 0}};
    for (const Case& c : cases) {
        int32_t id = c.id, ok = -1, size = -1;
        ffReadElBegin(&id, &ok);
        ffReadElSize(&size);
        EXPECT_EQ(size, c.size) << "element " << c.id;
        ffReadElEnd();
    }
    // Through the record Begin.
    int32_t id = rec, ok = -1, g = 0, u = 0, size = -1;
    ffReadRecBegin(&id, &ok, &g, &u);
    ffReadElSize(&size);
    EXPECT_EQ(ok, 2);
    EXPECT_EQ(size, 39);
    ffReadElEnd();
}

}  // namespace
}  // namespace storetest
