// A whole session between two processes over 127.0.0.1: a forked child
// shares a database, this process connects as a client. Element reads,
// layouts, type words and record information through the server equal the
// local answers; uploads report their progress numbers; messages go both
// ways; the disconnect and the stop post their events. Also: a server whose
// certificate differs from the pinned one is refused.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "format.h"
#include "layout.h"
#include "locks.h"
#include "net/net.h"
#include "net_support.h"
#include "testtime.h"
#include "state.h"
#include "verify.h"
#include "strovane.h"

namespace {

using namespace nettest;

constexpr char kPassword[] = "share-pass-7";

// The element as the streaming read sees it (nullopt when ok = 0).
std::optional<std::string> readElement(int32_t id) {
    int32_t ok = 0;
    ffReadElBegin(&id, &ok);
    std::optional<std::string> out;
    if (ok == 1)
        out = std::string(reinterpret_cast<const char*>(strovane::st().buf.data()),
                          strovane::st().readSize);
    ffReadElEnd();
    return out;
}

strovane::LayoutFields layoutOf(int32_t id) {
    strovane::LayoutFields f;
    if (strovane::flLockDb()) {
        strovane::flGetLayout(id, f);
        strovane::flUnlockDb();
    }
    return f;
}

struct Answers {
    std::optional<std::string> content;
    strovane::LayoutFields layout;
    int32_t type = 0;
    int32_t recInfo[3] = {};
};

// Group/user pairs asked for record information.
const int32_t kAsk[3][2] = {{0, 0}, {2, 7}, {2, 5}};

Answers localAnswers(int32_t id) {
    Answers a;
    a.content = readElement(id);
    a.layout = layoutOf(id);
    if (strovane::flLockDb()) {
        a.type = strovane::flnLocalElType(id);
        for (int i = 0; i < 3; ++i)
            a.recInfo[i] = strovane::flnLocalRecInfo(id, kAsk[i][0], kAsk[i][1]);
        strovane::flUnlockDb();
    }
    return a;
}

// A 2 x 2 24-bit picture stored as a raw file (the way icons are kept):
// red, green on the top row, blue, white below.
std::string smallPicture() {
    std::string bmp = "BM" + le32(70) + le32(0) + le32(54);
    bmp += le32(40) + le32(2) + le32(2) + std::string("\x01\x00\x18\x00", 4) + le32(0) + le32(16) +
           le32(0) + le32(0) + le32(0) + le32(0);
    // Rows bottom first, blue green red per pixel, padded to 4 bytes.
    bmp += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8);
    bmp += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8);
    return le32(0x50000001) + bmp;
}

struct Painted {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Painted&) const = default;
};

// The picture's size and its pixels as the program asks for them to draw an
// icon (ffGetBMPSize, then ffLoadEltoHDC into a buffer of that size).
Painted paintPicture(int32_t id) {
    Painted p;
    int32_t q = id;
    ffGetBMPSize(&q, &p.width, &p.height);
    if (p.width <= 0 || p.height <= 0) return p;
    p.pixels.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0x01020304u);
    StrovanePixels px{p.width, p.height, p.width * 4, reinterpret_cast<uint8_t*>(p.pixels.data())};
    q = id;
    ffLoadEltoHDC(&q, &px);
    return p;
}

// A client's answers through the exports the program calls, each checked
// against the request it stands on.
Answers remoteAnswers(int32_t id) {
    Answers a;
    a.content = readElement(id);
    a.layout = layoutOf(id);
    int32_t q = id, blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    ffProGetLayoutEl(&q, &blockSize, &freeBytes, &parent, &next, &exists);
    EXPECT_EQ(exists != 0, a.layout.address != 0);
    if (a.layout.address != 0) {
        EXPECT_EQ(blockSize, static_cast<int32_t>(a.layout.blockSize));
        EXPECT_EQ(parent, a.layout.parent);
        EXPECT_EQ(next, a.layout.next);
    }
    q = id;
    ffProGetElType(&q, &a.type);
    EXPECT_EQ(a.type, strovane::flnRequestType(id));
    for (int i = 0; i < 3; ++i) {
        int32_t group = kAsk[i][0], user = kAsk[i][1];
        q = id;
        ffProGetRecInfo(&q, &group, &user, &a.recInfo[i]);
        EXPECT_EQ(a.recInfo[i], strovane::flnRequestRecInfo(id, kAsk[i][0], kAsk[i][1]));
    }
    return a;
}

// The server child: shares the database, greets and grants each client,
// answers "ping" with "pong", stops on "stop", then writes every event it
// saw to logFd ("code value data" lines) and exits.
[[noreturn]] void serverChild(const std::string& db, const std::string& folder, int32_t port,
                              int readyFd, int logFd) {
    alarm(60);
    {
        EventLog events;
        MessageLog messages;
        ffnSetSecurityFolder(folder.c_str());
        ffLogCreate((folder + "/trace.txt").c_str());
        int32_t w2, w3, mode = 0;
        ffOpen(db.c_str(), &w2, &w3, &mode);
        strovane::flnSetLoopbackOnly(true);
        int32_t len = 0, result = 1, p = port;
        ffnShare(kPassword, &len, &p, &result);
        char ready = result == 0 ? 'R' : 'F';
        [[maybe_unused]] auto w = write(readyFd, &ready, 1);
        if (result != 0) _exit(3);
        // Clients get the head and the forms element from the published
        // images only: here both as stored, so that both sides answer alike.
        if (auto head = readElement(1)) {
            int32_t n = static_cast<int32_t>(head->size()), r = 1;
            ffnSetPublicHead(head->data(), &n, &r);
        }
        if (auto forms = readElement(2)) {
            int32_t id = 2, n = static_cast<int32_t>(forms->size()), r = 1;
            ffnSetPublicElement(&id, forms->data(), &n, &r);
        }
        bool stopped = false;
        // Served until told to stop, within a minute scaled to the machine.
        const auto end = std::chrono::steady_clock::now() + kzmtest::scaled(std::chrono::seconds(60));
        while (!stopped && std::chrono::steady_clock::now() < end) {
            auto e = events.waitUntil([](const Event&) { return true; }, 100, "");
            if (!e) continue;
            int32_t id = e->value, r = 0;
            if (e->code == 106) {
                ffnToClient(&id, "hello", &(len = 5), &r);
                int32_t level = 1;
                ffnSetAccessLevel(&id, &level, &r);
            } else if (e->code == 300 && e->data == "ping") {
                ffnToClient(&id, "pong", &(len = 4), &r);
            } else if (e->code == 300 && e->data == "stop") {
                ffnDisShare(&r);
            } else if (e->code == 104) {
                stopped = true;
            }
        }
        strovane::flnJoinServer(kzmtest::scaledMs(5000));
        std::ostringstream out;
        for (const auto& e : events.all()) out << e.code << ' ' << e.value << ' ' << e.data << '\n';
        const std::string text = out.str();
        [[maybe_unused]] auto w2b = write(logFd, text.data(), text.size());
        ffClose();
        ffLogClose();
        if (!stopped) _exit(4);
    }
    _exit(0);
}

struct Child {
    pid_t pid = -1;
    int logFd = -1;
    bool ready = false;
};

Child startServer(const std::string& db, const std::string& folder, int32_t port) {
    int readyPipe[2], logPipe[2];
    Child c;
    if (pipe2(readyPipe, O_CLOEXEC) != 0 || pipe2(logPipe, O_CLOEXEC) != 0) return c;
    fflush(nullptr);
    c.pid = fork();
    if (c.pid == 0) serverChild(db, folder, port, readyPipe[1], logPipe[1]);
    close(readyPipe[1]);
    close(logPipe[1]);
    c.logFd = logPipe[0];
    pollfd p{readyPipe[0], POLLIN, 0};
    char r = 0;
    c.ready = poll(&p, 1, kzmtest::scaledMs(15000)) == 1 && read(readyPipe[0], &r, 1) == 1 && r == 'R';
    close(readyPipe[0]);
    return c;
}

// Waits for the child (bounded) and returns its event lines.
std::vector<Event> finishServer(Child& c, int& status) {
    std::string text;
    char buf[4096];
    for (int i = 0; i < 1000; ++i) {
        pollfd p{c.logFd, POLLIN, 0};
        if (poll(&p, 1, kzmtest::scaledMs(20000)) != 1) break;
        long n = read(c.logFd, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(c.logFd);
    status = -1;
    kzmtest::waitUntil(
        "the server child's end", [&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; }, 10000,
        [] { usleep(20000); });
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Event e;
        std::istringstream words(line);
        words >> e.code >> e.value;
        std::getline(words, e.data);
        if (!e.data.empty() && e.data[0] == ' ') e.data.erase(0, 1);
        events.push_back(e);
    }
    return events;
}

std::vector<int32_t> uploadFile(const std::string& path, int32_t op, int32_t id) {
    std::vector<int32_t> results;
    for (int i = 0; i < 100; ++i) {
        int32_t r = 0;
        ffnFileOperation(&op, path.c_str(), &id, &r);
        results.push_back(r);
        if (r >= 0) break;
    }
    return results;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(NetLoopback, SessionBetweenTwoProcesses) {
    TempDir dir;
    const std::string db = dir.path + "/shared.zqd";
    mkdir((dir.path + "/server").c_str(), 0700);
    mkdir((dir.path + "/client").c_str(), 0700);
    const std::vector<int32_t> ids = makeDatabase(db);
    std::vector<int32_t> asked = ids;
    asked.insert(asked.end(), {0, 9999, -5});
    // A continuation part of the grown element.
    const int32_t continuation = layoutOf(ids[0]).next;
    ASSERT_NE(continuation, 0);
    asked.push_back(continuation);
    std::vector<Answers> local;
    for (int32_t id : asked) local.push_back(localAnswers(id));
    const int32_t pictureId = createEl(smallPicture());
    const Painted localPicture = paintPicture(pictureId);
    ASSERT_EQ(localPicture.width, 2);
    ASSERT_EQ(localPicture.pixels[0] & 0xFFFFFFu, 0xFF0000u);   // red at the top left
    ffClose();

    const int32_t port = freeSharePort();
    Child child = startServer(db, dir.path + "/server", port);
    ASSERT_TRUE(child.ready);

    MessageLog messages;
    int32_t newId = 0;
    {
        EventLog events;
        ffnSetSecurityFolder((dir.path + "/client").c_str());
        ffLogCreate((dir.path + "/client/trace.txt").c_str());
        int32_t hostLen = 0, passLen = 0, p = port, result = 1;
        ffnConnect("127.0.0.1", &hostLen, kPassword, &passLen, &p, &result);
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(events.waitFor(200));
        auto lev0 = events.waitFor(204);
        ASSERT_TRUE(lev0);
        EXPECT_EQ(lev0->data, "lev0");
        auto hello = events.waitFor(300);
        ASSERT_TRUE(hello);
        EXPECT_EQ(hello->data, "hello");
        EXPECT_EQ(hello->value, 0);
        auto lev1 = events.waitFor(204);
        ASSERT_TRUE(lev1);
        EXPECT_EQ(lev1->data, "lev1");

        // A second connect while connected changes nothing.
        p = port;
        ffnConnect("127.0.0.1", &hostLen, kPassword, &passLen, &p, &result);
        EXPECT_EQ(result, 1);

        for (size_t i = 0; i < asked.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(asked[i]));
            Answers remote = remoteAnswers(asked[i]);
            EXPECT_EQ(remote.content, local[i].content);
            EXPECT_EQ(remote.layout, local[i].layout);
            EXPECT_EQ(remote.type, local[i].type);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(remote.recInfo[k], local[i].recInfo[k]);
        }
        // A client draws the server's pictures (the folders' icons) as the
        // server does: it read them as missing and showed blank icons.
        EXPECT_EQ(paintPicture(pictureId), localPicture);
        // The record answers are the ones the data means.
        EXPECT_EQ(local[3].recInfo[0], 3);
        EXPECT_EQ(local[4].recInfo[1], 0);
        EXPECT_EQ(local[4].recInfo[2], 4);

        // Uploads: 25,000 bytes in three chunks, then a rewrite of 20,000.
        const std::string file = dir.path + "/upload.bin";
        const std::string bytes = pattern(25000, 5);
        writeFile(file, bytes);
        std::vector<int32_t> steps = uploadFile(file, 1, 0);
        ASSERT_EQ(steps.size(), 4u);
        EXPECT_EQ(steps[0], -1);
        EXPECT_EQ(steps[1], -2);
        EXPECT_EQ(steps[2], -33);
        newId = steps[3];
        ASSERT_GT(newId, 0);
        EXPECT_EQ(readElement(newId), le32(0x50000001) + bytes);

        const std::string file2 = dir.path + "/upload2.bin";
        const std::string bytes2 = pattern(20000, 6);
        writeFile(file2, bytes2);
        steps = uploadFile(file2, 2, newId);
        EXPECT_EQ(steps, (std::vector<int32_t>{-1, -2, newId}));
        EXPECT_EQ(readElement(newId), le32(0x50000001) + bytes2);

        const std::string empty = dir.path + "/empty.bin";
        writeFile(empty, "");
        EXPECT_EQ(uploadFile(empty, 1, 0), (std::vector<int32_t>{0}));

        int32_t op = 3, id = newId, r = 0;
        ffnFileOperation(&op, "", &id, &r);
        EXPECT_EQ(r, newId);
        EXPECT_FALSE(readElement(newId));
        ffnFileOperation(&op, "", &id, &r);
        EXPECT_EQ(r, 0);

        // Messages both ways.
        int32_t len = 4;
        ffnToServer("ping", &len, &r);
        EXPECT_EQ(r, 0);
        auto pong = events.waitFor(300);
        ASSERT_TRUE(pong);
        EXPECT_EQ(pong->data, "pong");

        // The server stops: the client sees its connection end.
        ffnToServer("stop", &len, &r);
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
        ffLogClose();
        EXPECT_FALSE(strovane::st().clientMode);
        ffnToServer("ping", &len, &r);
        EXPECT_EQ(r, 1);
    }
    int status = 0;
    std::vector<Event> server = finishServer(child, status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<int32_t> codes;
    for (const auto& e : server)
        if (e.code != 300 || e.data == "ping" || e.data == "stop") codes.push_back(e.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{100, 101, 106, 401, 402, 403, 300, 300, 102, 104}));
    ASSERT_GE(server.size(), 3u);
    EXPECT_EQ(server[1].value, 1);
    EXPECT_EQ(server[1].data.rfind("127.0.0.1:", 0), 0u) << server[1].data;
    EXPECT_EQ(server[2].value, 1);
    EXPECT_EQ(server.back().data, "Server closed.");

    // The key is the user's alone; the client pinned the server.
    struct stat sb {};
    ASSERT_EQ(stat((dir.path + "/server/server-key.pem").c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    std::ifstream pins(dir.path + "/client/known-servers");
    std::string who, pinned;
    pins >> who >> pinned;
    EXPECT_EQ(who, "127.0.0.1:" + std::to_string(tcpPortOf(port)));
    // The fingerprint the server folder reports is the one the client pinned.
    ffnSetSecurityFolder((dir.path + "/server").c_str());
    char print[80] = "x";
    int32_t capacity = sizeof print, result = -1;
    ffnServerFingerprint(print, &capacity, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(print), pinned);
    EXPECT_EQ(pinned.size(), 64u);
    EXPECT_TRUE(messages.take().empty());

    // Both traces show the element reads; neither holds the password.
    auto slurp = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string serverTrace = slurp(dir.path + "/server/trace.txt");
    const std::string clientTrace = slurp(dir.path + "/client/trace.txt");
    EXPECT_NE(serverTrace.find("ffnReplyToReq 2:sz="), std::string::npos);
    EXPECT_NE(clientTrace.find("flnReadEl 3 Recieved:id="), std::string::npos);
    EXPECT_NE(clientTrace.find("SetE E\r\n"), std::string::npos);
    for (const std::string* t : {&serverTrace, &clientTrace})
        EXPECT_EQ(t->find(kPassword), std::string::npos);

    // The file is sound and the deleted upload is gone.
    strovane::StoreCheck check = strovane::flVerifyFile(db);
    EXPECT_TRUE(check.ok()) << check.report();
    EXPECT_EQ(check.contents.count(newId), 0u);
}

TEST(NetLoopback, ChangedServerCertificateIsRefused) {
    TempDir dir;
    const std::string db = dir.path + "/shared.zqd";
    mkdir((dir.path + "/server").c_str(), 0700);
    mkdir((dir.path + "/client").c_str(), 0700);
    makeDatabase(db);
    ffClose();
    const int32_t port = freeSharePort();
    // A pin left by an earlier server at the same address.
    std::ofstream(dir.path + "/client/known-servers")
        << "127.0.0.1:" << tcpPortOf(port) << " " << std::string(64, 'a') << "\n";
    Child child = startServer(db, dir.path + "/server", port);
    ASSERT_TRUE(child.ready);
    MessageLog messages;
    {
        EventLog events;
        ffnSetSecurityFolder((dir.path + "/client").c_str());
        int32_t hostLen = 0, passLen = 0, p = port, result = 0;
        ffnConnect("127.0.0.1", &hostLen, kPassword, &passLen, &p, &result);
        EXPECT_EQ(result, 1);
        EXPECT_FALSE(strovane::st().clientMode);
        EXPECT_FALSE(events.waitFor(200, 300));
    }
    // The library shows nothing itself: the program reads the refusal, with
    // the pinned and the presented fingerprints, and may trust the new one.
    EXPECT_TRUE(messages.take().empty());
    const std::string peer = "127.0.0.1:" + std::to_string(tcpPortOf(port));
    char text[200] = "x";
    int32_t capacity = 100, result = -1;
    ffnPinRefusal(text, &capacity, &result);  // too small for the line
    EXPECT_EQ(result, 1);
    capacity = sizeof text;
    ffnPinRefusal(text, &capacity, &result);
    ASSERT_EQ(result, 0);
    std::istringstream words{std::string(text)};
    std::string who, pinned, presented;
    words >> who >> pinned >> presented;
    EXPECT_EQ(who, peer);
    EXPECT_EQ(pinned, std::string(64, 'a'));
    ffnSetSecurityFolder((dir.path + "/server").c_str());
    char print[80] = "";
    int32_t printCapacity = sizeof print;
    ffnServerFingerprint(print, &printCapacity, &result);
    EXPECT_EQ(presented, std::string(print));
    ffnSetSecurityFolder((dir.path + "/client").c_str());
    // Trusted: the peer's line is replaced, other lines are kept, and there
    // is nothing left to trust.
    std::ofstream(dir.path + "/client/known-servers", std::ios::app) << "10.0.0.9:5145 " << std::string(64, 'b') << "\n";
    ffnTrustRefusedServer(&result);
    EXPECT_EQ(result, 0);
    {
        std::ifstream in(dir.path + "/client/known-servers");
        const std::string pins((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(pins, "10.0.0.9:5145 " + std::string(64, 'b') + "\n" + peer + " " + presented + "\n");
    }
    ffnTrustRefusedServer(&result);
    EXPECT_EQ(result, 1);
    ffnPinRefusal(text, &capacity, &result);
    EXPECT_EQ(result, 1);
    // The client connects, disconnects, connects again and stops the
    // server.
    {
        EventLog events;
        int32_t hostLen = 0, passLen = 0, p = port, len = 4, r = 0;
        result = 1;
        ffnConnect("127.0.0.1", &hostLen, kPassword, &passLen, &p, &result);
        ASSERT_EQ(result, 0) << ::testing::PrintToString(messages.take());
        EXPECT_TRUE(events.waitFor(204));
        ffnDisConnect(&r);
        EXPECT_EQ(r, 0);
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
        ffnDisConnect(&r);
        EXPECT_EQ(r, 1);
        p = port;
        ffnConnect("localhost", &hostLen, kPassword, &passLen, &p, &result);
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(events.waitFor(204));
        ffnToServer("stop", &len, &r);
        EXPECT_TRUE(events.waitFor(202));
        EXPECT_TRUE(strovane::flnJoinClient(kzmtest::scaledMs(5000)));
    }
    int status = 0;
    std::vector<Event> server = finishServer(child, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The refused connection never logged in; the next two got ids 2 and 3.
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (const auto& e : server)
        if (e.code == 101 || e.code == 102 || e.code == 106) seen.emplace_back(e.code, e.value);
    EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{
                        {101, 1}, {102, 1}, {101, 2}, {106, 2}, {102, 2}, {101, 3}, {106, 3}, {102, 3}}));
}

}  // namespace

TEST(NetLoopback, ServerFingerprintWithoutAndWithCertificate) {
    TempDir dir;
    char print[80] = "x";
    int32_t capacity = sizeof print, result = -1;
    // No folder: nothing to read or make.
    ffnSetSecurityFolder("");
    ffnServerFingerprint(print, &capacity, &result);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(print, "");
    // A fresh folder: the certificate is made (key owner-only) and stays
    // the same at the next call.
    ffnSetSecurityFolder(dir.path.c_str());
    ffnServerFingerprint(print, &capacity, &result);
    ASSERT_EQ(result, 0);
    const std::string first = print;
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos) << first;
    struct stat sb {};
    ASSERT_EQ(stat((dir.path + "/server-key.pem").c_str(), &sb), 0);
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    ffnServerFingerprint(print, &capacity, &result);
    EXPECT_EQ(std::string(print), first);
    // A short buffer gets the start and its zero.
    char shortPrint[9] = "";
    int32_t shortCapacity = sizeof shortPrint;
    ffnServerFingerprint(shortPrint, &shortCapacity, &result);
    EXPECT_EQ(std::string(shortPrint), first.substr(0, 8));
    // A certificate that cannot be read fails rather than inventing one.
    std::ofstream(dir.path + "/server-cert.pem", std::ios::trunc) << "not a certificate\n";
    ffnServerFingerprint(print, &capacity, &result);
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(print, "");
    ffnSetSecurityFolder("");
}
