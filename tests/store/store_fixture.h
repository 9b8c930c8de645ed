// Shared fixture of the store tests: a temporary folder, a message hook that
// records every message box of the library (a test that does not expect a
// message fails), and short helpers over the library's exports.
//
// The tests call the exports and internals of the statically linked library
// sources (strovane_internal): both see the same process-wide state. Every
// test closes the database at its end.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "strovane.h"
#include "verify.h"

namespace storetest {

struct Message {
    std::string text;
    std::string title;
    int32_t style = 0;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a database at path_ with head words 200, 101, 7, 123.
    void createDatabase();
    // Opens path_ and returns the mode.
    int32_t openDatabase();

    // Element helpers over the streaming exports.
    int32_t createEl(const std::string& content);
    void updateEl(int32_t id, const std::string& content);
    // The element's content as read through ffReadElBegin, nullopt if ok = 0.
    std::optional<std::string> readEl(int32_t id);
    void deleteEl(int32_t id);
    int32_t cloneEl(int32_t id);

    // Structural check of the open database (file and memory).
    strovane::StoreCheck verify();

    // Takes the recorded messages (the test has seen them).
    std::vector<Message> takeMessages();

    std::string fileBytes() const;
    uint64_t fileSize() const;

    // Whether SetUp makes the test's folder in memory (a tmpfs: /dev/shm
    // where the machine has one, else /tmp). Set by the crash tests, which
    // start and judge thousands of runs: their files never meet the disk,
    // so a machine whose disk other programs keep busy runs them as fast as
    // a quiet one. What they prove does not depend on the disk: a crash and
    // the writes it loses are played by the store's file hook.
    bool inMemory_ = false;

    std::string dir_;
    std::string path_;
    std::vector<Message> messages_;
    int32_t answer_ = 1;  // what the hook answers
};

// Deterministic content of n bytes.
std::string pattern(size_t n, uint32_t seed);

// A store test that keeps what each element it made should hold.
class ModelStoreTest : public StoreTest {
protected:
    // A new element of n pattern bytes; its id.
    int32_t make(size_t n, uint32_t seed) {
        std::string content = pattern(n, seed);
        const int32_t id = createEl(content);
        model_[id] = std::move(content);
        return id;
    }
    std::map<int32_t, std::string> model_;
};

// A store test that starts from a closed database of twelve elements of 30
// to 1,020 bytes: its ids, bytes and contents.
class SmallBaseTest : public StoreTest {
protected:
    void makeBase();
    std::vector<int32_t> ids_;
    std::string baseBytes_;
    std::map<int32_t, std::string> baseContents_;
};

// The four little-endian bytes the store writes for v.
std::string le32(uint32_t v);

// A file's bytes ("" when it cannot be read), and a file made of bytes.
std::string readAll(const std::string& path);
void writeAll(const std::string& path, const std::string& bytes);

}  // namespace storetest
