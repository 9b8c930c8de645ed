// Frame reassembly and the login field: the same stream cut into pieces of
// any size dispatches the same frames in the same order; lengths that are
// negative or above the limit stop the stream.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "net/wire.h"
#include "trace.h"
#include "net_support.h"

namespace {

using strovane::FrameAssembler;
using Frames = std::vector<std::pair<uint8_t, std::string>>;

// A stream of frames of many sizes, with empty ones and joined ones.
std::string sampleStream(Frames& expected) {
    std::string stream;
    const size_t sizes[] = {0, 1, 4, 5, 0, 1023, 1024, 1025, 4995, 0, 3, 20000, 7};
    uint8_t type = 1;
    for (size_t n : sizes) {
        std::string payload = nettest::pattern(n, static_cast<uint32_t>(n + type));
        expected.emplace_back(type, payload);
        stream += strovane::flnFrame(type, payload);
        type = static_cast<uint8_t>(type * 7 + 3);
    }
    return stream;
}

Frames feedInPieces(const std::string& stream, const std::vector<size_t>& cuts) {
    Frames got;
    FrameAssembler a(1u << 20);
    size_t at = 0, i = 0;
    while (at < stream.size()) {
        size_t n = std::min(cuts[i++ % cuts.size()], stream.size() - at);
        EXPECT_TRUE(a.feed(reinterpret_cast<const uint8_t*>(stream.data() + at), n,
                           [&](uint8_t t, std::string_view p) { got.emplace_back(t, p); }));
        at += n;
    }
    EXPECT_EQ(a.held(), 0u);
    return got;
}

TEST(NetFrames, AnyCuttingDispatchesTheSameFrames) {
    Frames expected;
    const std::string stream = sampleStream(expected);
    std::mt19937 rng(77);
    std::vector<size_t> random;
    for (int i = 0; i < 500; ++i) random.push_back(1 + rng() % 3000);
    const std::vector<std::vector<size_t>> cuts = {
        {1}, {2}, {5}, {1024}, random, {stream.size()}, {3, 1, 4, 1, 5, 9, 2, 6}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.size() == 1 ? std::to_string(c[0]) : "pattern");
        EXPECT_EQ(feedInPieces(stream, c), expected);
    }
}

TEST(NetFrames, HeaderSplitAfterTwoBytesAndTwoFramesInOneReceive) {
    const std::string a = strovane::flnFrame(3, "hello"), b = strovane::flnFrame(4, "");
    Frames got;
    FrameAssembler fa(1024);
    auto sink = [&](uint8_t t, std::string_view p) { got.emplace_back(t, p); };
    const std::string both = a + b;
    ASSERT_TRUE(fa.feed(reinterpret_cast<const uint8_t*>(both.data()), 2, sink));
    EXPECT_TRUE(got.empty());
    ASSERT_TRUE(fa.feed(reinterpret_cast<const uint8_t*>(both.data()) + 2, both.size() - 2, sink));
    EXPECT_EQ(got, (Frames{{3, "hello"}, {4, ""}}));
}

TEST(NetFrames, BadLengthsStopTheStream) {
    struct Case {
        const char* name;
        int32_t length;
    };
    const Case cases[] = {{"negative", -1},
                          {"most negative", INT32_MIN},
                          {"2 GB", 0x7FFFFFFF},
                          {"one above the limit", 4097}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameAssembler fa(4096);
        int dispatched = 0;
        auto sink = [&](uint8_t, std::string_view) { ++dispatched; };
        std::string bad = std::string(1, '\x04') + nettest::le32(c.length) + "xxxx";
        std::string good = strovane::flnFrame(3, "after");
        EXPECT_FALSE(fa.feed(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), sink));
        EXPECT_FALSE(fa.feed(reinterpret_cast<const uint8_t*>(good.data()), good.size(), sink));
        EXPECT_EQ(dispatched, 0);
    }
    // Exactly the limit is accepted.
    FrameAssembler fa(4096);
    int dispatched = 0;
    std::string ok = strovane::flnFrame(3, std::string(4096, 'x'));
    EXPECT_TRUE(fa.feed(reinterpret_cast<const uint8_t*>(ok.data()), ok.size(),
                        [&](uint8_t, std::string_view p) { dispatched += p.size() == 4096; }));
    EXPECT_EQ(dispatched, 1);
}

// The head check sees the start of a frame however its bytes are cut: a
// frame it refuses stops the stream before its payload has all arrived
// (nothing of it, nor of what follows, is dispatched); frames it accepts,
// and frames of types it does not look at, are dispatched whole.
TEST(NetFrames, TheHeadCheckSeesTheStartOfAFrameHoweverItIsCut) {
    // Type 3 must start with "OK" and then say its own length in a byte;
    // type 9 is refused at its header; other types are not looked at.
    const auto check = [](uint8_t type, uint32_t length, std::string_view head) -> int64_t {
        if (type == 9) return -1;
        if (type != 3) return 0;
        if (head.size() < 2) return 2;
        if (head.substr(0, 2) != "OK") return -1;
        if (head.size() < 3) return 3;
        return static_cast<uint8_t>(head[2]) == length % 256 ? 0 : -1;
    };
    const std::string good = strovane::flnFrame(3, "OK" + std::string(1, '\x0b') + std::string(8, 'g'));
    const std::string plain = strovane::flnFrame(4, std::string(3000, 'p'));
    struct Case {
        const char* name;
        std::string bad;  // a frame the check refuses (its payload 3000 bytes or so)
    };
    const Case cases[] = {
        {"a wrong start", strovane::flnFrame(3, "NO" + std::string(2998, 'x'))},
        {"a wrong length byte", strovane::flnFrame(3, "OK" + std::string(1, '\x01') + std::string(2997, 'x'))},
        {"a type refused at its header", strovane::flnFrame(9, std::string(3000, 'x'))},
        {"a payload shorter than the check asks", strovane::flnFrame(3, "O")},
    };
    for (const size_t cut : {size_t{1}, size_t{2}, size_t{6}, size_t{1024}, size_t{100000}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(cut));
            FrameAssembler fa(1u << 20);
            fa.setHeadCheck(check);
            Frames got;
            const std::string stream = good + plain + c.bad + good;
            size_t at = 0;
            bool ok = true;
            while (ok && at < stream.size()) {
                const size_t n = std::min(cut, stream.size() - at);
                ok = fa.feed(reinterpret_cast<const uint8_t*>(stream.data() + at), n,
                             [&](uint8_t t, std::string_view p) { got.emplace_back(t, p); });
                at += n;
            }
            EXPECT_FALSE(ok);
            const size_t badEnd = good.size() + plain.size() + c.bad.size();
            if (c.bad.size() > 100 && cut <= 1024) EXPECT_LT(at, badEnd) << "the refused frame was read whole";
            EXPECT_EQ(got, (Frames{{3, "OK\x0bgggggggg"}, {4, std::string(3000, 'p')}}));
        }
    }
}

TEST(NetFrames, LoginField) {
    uint8_t field[16];
    strovane::flnXorPassword(field, "");
    for (uint8_t b : field) EXPECT_EQ(b, 0);
    strovane::flnXorPassword(field, "qmp_r4");
    EXPECT_EQ(field[0], 'q' ^ 'l');
    EXPECT_EQ(field[5], '4' ^ 'n');
    EXPECT_EQ(field[6], 0);
    EXPECT_EQ(strovane::flnCheckPassword(field, "qmp_r4"), 0);
    EXPECT_NE(strovane::flnCheckPassword(field, "qmp_r5"), 0);
    EXPECT_NE(strovane::flnCheckPassword(field, "qmp_r"), 0);
    // Only the first 16 bytes count.
    strovane::flnXorPassword(field, "0123456789abcdefXYZ");
    EXPECT_EQ(strovane::flnCheckPassword(field, "0123456789abcdef"), 0);
    EXPECT_EQ(strovane::flnCheckPassword(field, "0123456789abcdefQQ"), 0);
}

}  // namespace

namespace {

// The trace of a small stream cut so that every reassembly step shows:
// split headers, an empty frame completed from a split header, a frame
// completed over three receives, whole and empty frames joined in one
// receive, and a frame still incomplete at the end.
TEST(NetFrames, ReassemblyTrace) {
    nettest::TempDir dir;
    const std::string path = dir.path + "/trace.log";
    const Frames frames = {{3, "ab"}, {2, ""}, {4, "xyzxyz"}, {7, "q"}, {8, ""},
                           {9, "0123456789"}};
    std::string stream;
    for (const auto& [t, p] : frames) stream += strovane::flnFrame(t, p);
    const std::string last = strovane::flnFrame(5, "wxyz");
    stream += last.substr(0, 7);
    const size_t cuts[] = {2, 8, 6, 3, 3, 14, 7, 13};

    Frames got;
    FrameAssembler a(1u << 20);
    strovane::flLogCreate(path.c_str());
    size_t at = 0;
    for (size_t n : cuts) {
        ASSERT_LE(at + n, stream.size());
        EXPECT_TRUE(a.feed(reinterpret_cast<const uint8_t*>(stream.data() + at), n,
                           [&](uint8_t t, std::string_view p) { got.emplace_back(t, p); }));
        at += n;
    }
    strovane::flLogClose();
    EXPECT_EQ(at, stream.size());
    EXPECT_EQ(got, frames);
    EXPECT_EQ(a.takeHeld(), last.substr(0, 7));
    EXPECT_EQ(a.held(), 0u);

    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto dispatched = [](const char* path, int n) {
        std::string s;
        for (const std::string& step : {std::string("cm") + path + "b", std::string("cm") + path + "e",
                                       std::string("20"), std::string("21")})
            s += "~" + step + "~(" + std::to_string(n) + ")\r\n";
        return s;
    };
    const std::string expected =
        // 2 bytes: the start of a header.
        "~ffnGetData(2)\r\n~1~(2)\r\n~2~(2)\r\n~3~(2)\r\n"
        // 8 bytes: the header completed, its frame, the start of the next header.
        "~ffnGetData(8)\r\n~1~(8)\r\n~9~(8)\r\n~13~(8)\r\n~14~(8)\r\n~17~(5)\r\n" +
        dispatched("1", 5) + "~1~(3)\r\n~2~(3)\r\n~3~(3)\r\n"
        // 6 bytes: an empty frame completed from its header, the next header started.
        "~ffnGetData(6)\r\n~1~(6)\r\n~9~(6)\r\n~13~(6)\r\n~14~(6)\r\n~16~(4)\r\n" +
        dispatched("1", 4) + "~1~(4)\r\n~2~(4)\r\n~3~(4)\r\n"
        // 3 bytes: the header completed, part of the payload kept.
        "~ffnGetData(3)\r\n~1~(3)\r\n~9~(3)\r\n~13~(3)\r\n~14~(3)\r\n~17~(2)\r\n"
        // 3 bytes: more of the payload, still short.
        "~ffnGetData(3)\r\n~1~(3)\r\n~9~(3)\r\n~10~(3)\r\n~11~(3)\r\n~12~(3)\r\n"
        // 14 bytes: the frame completed, a whole frame, an empty frame, a header started.
        "~ffnGetData(14)\r\n~1~(14)\r\n~9~(14)\r\n~13~(14)\r\n~18~(14)\r\n" +
        dispatched("2", 14) + "~1~(13)\r\n~2~(13)\r\n~5~(13)\r\n~6~(13)\r\n" +
        dispatched("3", 13) + "~1~(7)\r\n~2~(7)\r\n~4~(7)\r\n" + dispatched("3", 7) +
        "~1~(2)\r\n~2~(2)\r\n~3~(2)\r\n"
        // 7 bytes: the header completed, part of the payload kept.
        "~ffnGetData(7)\r\n~1~(7)\r\n~9~(7)\r\n~13~(7)\r\n~14~(7)\r\n~17~(4)\r\n"
        // 13 bytes: the frame completed, a frame started and kept.
        "~ffnGetData(13)\r\n~1~(13)\r\n~9~(13)\r\n~13~(13)\r\n~18~(13)\r\n" +
        dispatched("2", 13) + "~1~(7)\r\n~2~(7)\r\n~5~(7)\r\n~7~(7)\r\n";
    EXPECT_EQ(text, expected);
}

}  // namespace
