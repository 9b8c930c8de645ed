// Stored files: disk files stored compressed or raw, written back through a
// temporary file, their sizes, and the refusal of damaged or oversized data.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "format.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Truncating matters because the tests reuse names such as in.bin and out.bin: a shorter content
// must not keep the tail of a longer one. The stream closes on return, so the bytes are in the
// file before the library opens it.
void writeDisk(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened reads as an empty string, just as an empty file does.
std::string readDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Content too short to hold the 4-byte type word counts as type 0.
uint32_t typeOf(const std::string& content) {
    return content.size() < 4 ? 0 : getU32(reinterpret_cast<const uint8_t*>(content.data()));
}

// Files in the folder besides the database and its journal, which lives
// beside the open database (leftover temporary files show up here).
std::vector<std::string> folderEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (!e.path().filename().string().ends_with("-journal"))
            names.push_back(e.path().filename().string());
    // The directory iterator gives names in no fixed order, so they are sorted to compare with a
    // literal list.
    std::sort(names.begin(), names.end());
    return names;
}

class StoredFileTest : public StoreTest {
protected:
    // The id starts at -1 so that a refusal, which sets it to 0, differs from an output that was
    // not written.
    int32_t store(const std::string& bytes) {
        writeDisk(dir_ + "/in.bin", bytes);
        int32_t id = -1;
        ffOutFile(&id, (dir_ + "/in.bin").c_str());
        return id;
    }
    // Each call writes over the same out.bin without removing it first, so after a refused write
    // the result is whatever that file held before.
    std::string restore(int32_t id) {
        const std::string out = dir_ + "/out.bin";
        ffInFile(&id, out.c_str());
        return readDisk(out);
    }
    // The library leaves the output alone when it has no size to give, so -1 here means that no
    // size was reported.
    int32_t sizeOf(int32_t id) {
        int32_t size = -1;
        ffFileSize(&id, &size);
        return size;
    }
};

TEST_F(StoredFileTest, CompressibleFileIsStoredCompressedAndComesBackByteForByte) {
    createDatabase();
    const std::string text(10000, 'a');
    int32_t id = store(text);
    ASSERT_GT(id, 0);
    auto content = readEl(id);
    ASSERT_TRUE(content);
    EXPECT_EQ(typeOf(*content), kTypeFileCompressed);
    // A compressed element holds its type in bytes 0 to 3, the size of the original file in bytes
    // 4 to 7 and the stream from byte 8 on.
    EXPECT_EQ(content->substr(4, 4), le32(10000));
    // The bound is loose so that the test does not depend on the exact length zlib produces.
    EXPECT_LT(content->size(), 200u) << "8 bytes and a short zlib stream";
    EXPECT_EQ(content->substr(8, 1), "\x78") << "a zlib stream with its header";
    EXPECT_EQ(restore(id), text);
    EXPECT_EQ(sizeOf(id), 10000);
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoredFileTest, FilesThatDoNotShrinkAreStoredRaw) {
    createDatabase();
    // Random bytes do not compress, and an empty file has nothing to compress.
    for (const std::string& bytes : {pattern(5000, 3), std::string(), std::string("x")}) {
        SCOPED_TRACE(bytes.size());
        int32_t id = store(bytes);
        ASSERT_GT(id, 0) << "stored instead of refused";
        auto content = readEl(id);
        ASSERT_TRUE(content);
        EXPECT_EQ(typeOf(*content), kTypeFileRaw);
        // A raw element has no size field: the file follows the type word directly, so 5000 bytes
        // make an element of 5004 and an empty file one of 4.
        EXPECT_EQ(content->substr(4), bytes);
        EXPECT_EQ(restore(id), bytes);
        EXPECT_EQ(sizeOf(id), static_cast<int32_t>(bytes.size()));
    }
}

TEST_F(StoredFileTest, RawElementOfAnUploadIsWrittenBackAsItIs) {
    createDatabase();
    const std::string bytes = pattern(777, 9);
    // The element is built by hand rather than by ffOutFile, as 4 + 777 bytes.
    int32_t id = createEl(le32(kTypeFileRaw) + bytes);
    EXPECT_EQ(restore(id), bytes);
    EXPECT_EQ(sizeOf(id), 777) << "the file's size, without the type word";

    // Spread over several parts, with the size field split between two.
    int32_t split = createEl("ab");
    // This element keeps the 2-byte block from being the last in the file, so its growth to 12
    // bytes below has to continue in another part. The first part then holds only half of the type
    // word.
    createEl("between");
    const std::string longer = pattern(3000, 10);
    updateEl(id, le32(kTypeFileRaw) + longer);
    // The four bytes after the size are no valid stream: the size must come from the field alone,
    // without unpacking.
    updateEl(split, le32(kTypeFileCompressed) + le32(123456) + "zlib");
    EXPECT_EQ(sizeOf(id), 3000);
    EXPECT_EQ(sizeOf(split), 123456);
    EXPECT_EQ(restore(id), longer);
}

TEST_F(StoredFileTest, UpdateRewritesTheElementAndKeepsItWhenTheFileIsMissing) {
    createDatabase();
    int32_t id = store(std::string(3000, 'q'));
    const std::string second = pattern(4000, 4) + std::string(4000, 'z');
    writeDisk(dir_ + "/second.bin", second);
    ffUpdateFile(&id, (dir_ + "/second.bin").c_str());
    EXPECT_EQ(restore(id), second);
    int32_t type = 0x50000002;
    const std::string third(100, 'r');
    writeDisk(dir_ + "/third.bin", third);
    // Only the content written back is checked here, not the type the element ends up with.
    ffUpdateFileV(&id, (dir_ + "/third.bin").c_str(), &type);
    EXPECT_EQ(restore(id), third);

    // The whole element is compared, type word included, so a missing source file may not change
    // even its first bytes.
    const auto before = readEl(id);
    ffUpdateFile(&id, (dir_ + "/missing.bin").c_str());
    EXPECT_EQ(readEl(id), before);
    int32_t newId = -1;
    ffOutFile(&newId, (dir_ + "/missing.bin").c_str());
    EXPECT_EQ(newId, 0);
    EXPECT_TRUE(verify().ok()) << verify().report();
}

TEST_F(StoredFileTest, FileLargerThanTheFormatAllowsIsRefusedWithoutReadingIt) {
    createDatabase();
    // A sparse file of 4 GiB + 1 byte: too large for the 32-bit size field.
    const std::string big = dir_ + "/big.bin";
    int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // The cast comes before the shift because shifting a plain int by 32 bits is undefined. The
    // length is 4294967297, while 32 bits hold at most 4294967295.
    ASSERT_EQ(::ftruncate(fd, (off_t(1) << 32) + 1), 0);
    ::close(fd);
    int32_t n0 = 0, n1 = 0;
    ffProGetElN(&n0);
    int32_t id = -1;
    ffOutFile(&id, big.c_str());
    EXPECT_EQ(id, 0);
    ffProGetElN(&n1);
    EXPECT_EQ(n1, n0) << "no element was created";
    // An update must also refuse the file before it touches the element, so the old content has to
    // come back.
    int32_t existing = createEl(le32(kTypeFileRaw) + "keep");
    ffUpdateFile(&existing, big.c_str());
    EXPECT_EQ(restore(existing), "keep");
}

TEST_F(StoredFileTest, WritingBackReplacesTheTargetOnlyWhenTheContentIsSound) {
    createDatabase();
    const std::string target = dir_ + "/out.bin";
    // The claimed size is passed apart from the stream so that the two can disagree.
    auto compressed = [](uint32_t size, const std::string& stream) {
        return le32(kTypeFileCompressed) + le32(size) + stream;
    };
    int32_t good = store(std::string(5000, 'g'));
    // Skipping the 8 bytes of type and size leaves a valid stream that unpacks to 5000 bytes. The
    // cases pair it with false sizes such as 5001 and 4999, or cut it in half.
    std::string stream = readEl(good)->substr(8);
    struct Case {
        const char* name;
        std::string content;
        const char* message;
    };
    const Case cases[] = {
        {"size larger than the stream holds", compressed(5001, stream), "is damaged"},
        {"size smaller than the stream holds", compressed(4999, stream), "is damaged"},
        {"size far beyond any ratio", compressed(0xFFFFFFF0u, stream), "is damaged"},
        {"cut stream", compressed(5000, stream.substr(0, stream.size() / 2)), "is damaged"},
        {"garbage stream", compressed(5000, pattern(40, 2)), "is damaged"},
        {"no size", le32(kTypeFileCompressed) + "ab", "is damaged"},
        {"not a stored file", le32(0x30000003) + "record", "is not a stored file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is written anew in each pass, so a case that replaced it cannot affect the
        // next one.
        writeDisk(target, "the user's file");
        int32_t id = createEl(c.content);
        ffInFile(&id, target.c_str());
        EXPECT_EQ(readDisk(target), "the user's file");
        // Taking the messages also empties the list, which is why each case can expect exactly
        // one.
        auto messages = takeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
        EXPECT_EQ(messages[0].title, "Protection system");
    }

    // A missing element: the box whose text is also its title.
    writeDisk(target, "the user's file");
    int32_t missing = 999;
    ffInFile(&missing, target.c_str());
    EXPECT_EQ(readDisk(target), "the user's file");
    auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ERRPR: File not readed. ID:999");
    EXPECT_EQ(messages[0].title, "ERRPR: File not readed. ID:999");
    // The list is taken after all the refused writes above, so a temporary file left by one of
    // them would appear as a fourth name. The file in.bin comes from store().
    EXPECT_EQ(folderEntries(dir_), (std::vector<std::string>{"db.zqd", "in.bin", "out.bin"}))
        << "no temporary file is left behind";

    // The open database is never replaced.
    const std::string database = fileBytes();
    // This element is sound, so the refusal can only come from the target being the open database.
    ffInFile(&good, path_.c_str());
    EXPECT_TRUE(fileBytes() == database);
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("cannot be written"), std::string::npos);

    // A folder that does not exist: reported, nothing created.
    const std::string nowhere = dir_ + "/no/such/folder/out.bin";
    ffInFile(&good, nowhere.c_str());
    messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("cannot be written"), std::string::npos);
}

TEST_F(StoredFileTest, ReplacedFileKeepsItsPermissions) {
    createDatabase();
    int32_t id = store("new content");
    const std::string target = dir_ + "/private.txt";
    writeDisk(target, "old content");
    // Owner-only access differs from the mode a new file usually gets, so a replacement that did
    // not take over the old file's mode would show.
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    ffInFile(&id, target.c_str());
    EXPECT_EQ(readDisk(target), "new content");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(StoredFileTest, SizeOfAnythingButAStoredFileLeavesTheOutputAlone) {
    createDatabase();
    // The type word is present but is not one of a stored file, while the next element is too
    // short to have a type word at all.
    int32_t record = createEl(le32(0x30000003) + "xxxx");
    int32_t shortOne = createEl("ab");
    EXPECT_EQ(sizeOf(record), -1);
    EXPECT_EQ(sizeOf(shortOne), -1);
    // No element has this id, and 0 is what ffOutFile returns for a file it could not store, so a
    // caller may well pass it on.
    EXPECT_EQ(sizeOf(12345), -1);
    EXPECT_EQ(sizeOf(0), -1);
}

}  // namespace
}  // namespace storetest
