// Shared fixture of the store tests.
#include "store_fixture.h"

#include <linux/magic.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "cache.h"
#include "file.h"
#include "format.h"
#include "journal.h"
#include "locks.h"
#include "pagebuf.h"
#include "state.h"
#include "trace.h"

namespace storetest {

namespace {

// ctx must point to a std::vector<Message>. The texts are copied into strings, so the caller's
// pointers need to last only for this call.
int32_t recordMessage(void* ctx, const char* text, const char* title, int32_t style) {
    auto* self = static_cast<std::vector<Message>*>(ctx);
    self->push_back(Message{text, title, style});
    return 0;
}

// The folder for a test's files: /dev/shm when memory is asked for and it is
// a tmpfs this process may write in, else /tmp.
std::string storeTempRoot(bool memory) {
    struct statfs fs {};
    if (memory && ::statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

}  // namespace

void StoreTest::SetUp() {
    // inMemory_ is read only here, so a derived fixture has to set it before this SetUp runs.
    // mkdtemp replaces the XXXXXX in place, which is why the name is built in a writable string
    // and copied to dir_ afterwards.
    std::string tmpl = storeTempRoot(inMemory_) + "/storetest-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/db.zqd";
    // The journal runs as always; only the real fsync is skipped (tests of
    // lost writes simulate them through the file hook).
    strovane::setRealSync(false);
    // The lambda captures nothing, so it converts to a plain function pointer, and the fixture
    // travels as ctx. answer_ is read at each message, so a test can change the reply midway.
    ffSetMessageHook(
        [](void* ctx, const char* text, const char* title, int32_t style) -> int32_t {
            auto* self = static_cast<StoreTest*>(ctx);
            recordMessage(&self->messages_, text, title, style);
            return self->answer_;
        },
        this);
}

// The database and the trace close while the hook is still set, so a message raised by closing is
// recorded too. The hook must go before the fixture does, since it holds this. The settings put
// back here are process-wide and would otherwise leak into the next test.
void StoreTest::TearDown() {
    ffClose();
    ffLogClose();
    ffSetMessageHook(nullptr, nullptr);
    strovane::setRealSync(true);
    strovane::flJournalSetEnabled(true);
    strovane::flSetPageBufferBound(strovane::kPageBufferBound);
    strovane::st().slack = strovane::kDefaultSlack;
    strovane::flCacheSetCap(strovane::kCacheCap);
    strovane::flSetLockWaitMs(30000);
    for (const auto& m : messages_)
        ADD_FAILURE() << "unexpected message: [" << m.title << "] " << m.text;
    // With an error code, remove_all reports a failed removal without throwing.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

// Leaves the database open, so element calls can follow directly.
void StoreTest::createDatabase() {
    ffCreate(path_.c_str());
    int32_t w0 = 200, w1 = 101, w2 = 7, w3 = 123;
    ffWriteHeadBytes(&w0, &w1, &w2, &w3);
}

int32_t StoreTest::openDatabase() {
    int32_t w2 = -1, w3 = -1, mode = -1;
    ffOpen(path_.c_str(), &w2, &w3, &mode);
    return mode;
}

// Streams the whole content into the element buffer, then lets the end call store it and hand out
// the id. A refused create returns 0.
int32_t StoreTest::createEl(const std::string& content) {
    ffCreateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    ffOutArr(content.data(), &n);
    int32_t id = 0;
    ffCreateElEnd(&id);
    return id;
}

void StoreTest::updateEl(int32_t id, const std::string& content) {
    ffUpdateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    ffOutArr(content.data(), &n);
    ffUpdateElEnd(&id);
}

// An empty element gives an empty string, while an unreadable one gives nullopt. The end call runs
// in both cases, because every begin must be paired with it.
std::optional<std::string> StoreTest::readEl(int32_t id) {
    int32_t ok = 0;
    ffReadElBegin(&id, &ok);
    std::optional<std::string> out;
    if (ok == 1) {
        std::string content(strovane::st().readSize, '\0');
        int32_t n = static_cast<int32_t>(content.size());
        ffInArr(content.data(), &n);
        out = content;
    }
    ffReadElEnd();
    return out;
}

void StoreTest::deleteEl(int32_t id) { ffDeleteEl(&id); }

int32_t StoreTest::cloneEl(int32_t id) {
    int32_t out = 0;
    ffCloneEl(&id, &out);
    return out;
}

strovane::StoreCheck StoreTest::verify() { return strovane::flVerifyFile(path_, true); }

// The swap leaves messages_ empty, so TearDown does not report messages the test has already
// taken.
std::vector<Message> StoreTest::takeMessages() {
    std::vector<Message> out;
    out.swap(messages_);
    return out;
}

std::string StoreTest::fileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint64_t StoreTest::fileSize() const { return std::filesystem::file_size(path_); }

// A linear congruential generator in wrapping 32-bit arithmetic. Each byte comes from bits 16 to
// 23, as the lowest bits repeat after short periods. With seed 0, x starts at 1, becomes
// 1103527590, and the first byte is 0xC6. For one seed, a shorter pattern is a prefix of a longer
// one.
std::string pattern(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 16);
    }
    return s;
}

void SmallBaseTest::makeBase() {
    createDatabase();
    for (int i = 0; i < 12; ++i) ids_.push_back(createEl(pattern(30 + 90 * i, i)));
    // Closed before the snapshot, so baseBytes_ and baseContents_ both describe the finished file.
    ffClose();
    baseBytes_ = fileBytes();
    baseContents_ = strovane::flVerifyFile(path_).contents;
}

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    strovane::putU32(reinterpret_cast<uint8_t*>(s.data()), v);
    return s;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace storetest
