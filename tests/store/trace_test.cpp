// The trace file's lines for element writes, reads and deletes.
#include <fstream>
#include <iterator>

#include "format.h"
#include "store_fixture.h"

namespace storetest {
namespace {

using namespace strovane;

// Takes the content by value because flScramble changes the bytes in place. The trace sums the
// scrambled bytes, so the plain text would give another number.
int32_t checksum(std::string content) {
    flScramble(reinterpret_cast<uint8_t*>(content.data()), content.size());
    return static_cast<int32_t>(
        flByteSum(reinterpret_cast<const uint8_t*>(content.data()), content.size()));
}

TEST_F(StoreTest, TraceLinesOfElementOperations) {
    createDatabase();
    const std::string trace = dir_ + "/trace.log";
    ffLogCreate(trace.c_str());
    int32_t id = createEl("abc");
    readEl(id);
    updateEl(id, "abcdef");
    deleteEl(id);
    // Closing the trace first keeps the next create out of the compared text, though it still adds
    // to the file's size.
    ffLogClose();
    createEl("not traced");

    std::ifstream in(trace, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The new block starts at 11441, the end of the fresh file. The update grows it in place from
    // 3 to 6 bytes, so the delete sees 11441 + 8 + 6 = 11455.
    const std::string expected =
        "$ffGetFileSize:  Size:11441, UpSize:0\r\n"
        "+flCreateEl: ID:1 Addr:11441, Size:3\r\n"
        "ffReadElBegin1 0:id=1\r\n"
        "ffReadElBegin2 0:sz=3 CheckSum=" + std::to_string(checksum("abc")) + "\r\n"
        "ffUpdateElBegin\r\n"
        "ffUpdateElEnd 0:id=1 sz=6 CheckSum=" + std::to_string(checksum("abcdef")) + "\r\n"
        "*flUpdateEl: ID:1 Addr:11441, Size:3, Next:0\r\n"
        "ffUpdateElEnd -real end: id=1 size=6\r\n"
        "ffUpdateElEnd -sync permit: 1\r\n"
        "-flDeleteEl: ID:1 Addr:11441, Size:6, Next:0\r\n"
        "DELETE EL BEGIN: ID:1 Addr:11441, Size:6\r\n"
        "$ffGetFileSize:  Size:11455, UpSize:0\r\n"
        "DELETE EL LAST INFO ID:1 Addr:11441, Size:6\r\n"
        "DELETE EL MOVES END. MOVE_N=0. ElToDel new info Addr:11441, Size:6\r\n";
    EXPECT_EQ(text, expected);
    // The delete cut the file back to 11441, then the untraced element added 8 bytes of framing
    // and its 10 bytes of content.
    EXPECT_EQ(fileSize(), 11441u + 8 + 10);
}

}  // namespace
}  // namespace storetest
