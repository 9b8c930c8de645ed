// Stored files and icons on the real store library.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <deque>

#include "core/idmap.h"
#include "core/services.h"
#include "core/textable.h"
#include "fake_services.h"
#include "persist/f2dll.h"
#include "persist/filevalue.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/storedfiles.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

// Runs files and icons through the store: they are added, replaced and deleted by neStoreFile,
// neAddIcon and neDeleteIcon, then read back by id and compared with the source bytes. Each test
// starts on the base fixture's database with two source files of different content and with the id
// maps emptied. Tests steer the code through the global hooks, which are put back afterwards, so
// the order of set-up and tear-down matters.
class StoredFilesTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        // The maps are global and keyed by id, so an entry left by an earlier test could answer
        // for a new file that got the same id.
        txtIdMapClear(ElementTypeCache);
        txtIdMapClear(CacheSlotMap);
        txtIdMapClear(RecordReadableCache);
        lookupHooks().databaseReady = [] { return true; };
        // 440 bytes against 810: the two differ in length as well as content, so a replace that
        // kept any part of the old file shows.
        a_ = file("a.txt", QByteArray("first file ").repeated(40));
        b_ = file("b.txt", QByteArray("second file, other content ").repeated(30));
    }
    void TearDown() override {
        // The tests' hooks capture their local variables by reference, and those are gone by now;
        // the reset comes before the base class tears down so that nothing can call them.
        storedFileHooksReset();
        lookupHooksReset();
        txtIdMapClear(ElementTypeCache);
        txtIdMapClear(CacheSlotMap);
        PersistDbTest::TearDown();
    }
    // The file is closed when f goes out of scope, so the caller gets a path whose bytes are fully
    // written.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The stored file's bytes, written out through the library.
    std::string stored(int32_t id) {
        const QString out = dir_.path() + "/out-" + QString::number(id);
        // Without this, an export that wrote nothing would pass on the bytes of an earlier one for
        // the same id.
        QFile::remove(out);
        int32_t q = id;
        api().ffInFile(&q, out.toUtf8().constData());
        return neReadFileBytes(out);
    }
    QString a_, b_;
};

TEST_F(StoredFilesTest, StoreReplaceDelete) {
    int32_t id = 0;
    ASSERT_TRUE(neStoreFile(1, a_, id, false));
    ASSERT_GT(id, 0);
    EXPECT_EQ(stored(id), neReadFileBytes(a_));
    EXPECT_TRUE(neIsFileElement(id));
    // Planted so that the replace has a slot to drop; the type was cached by the neIsFileElement
    // call above.
    txtIdMapSet(CacheSlotMap, id, 4);

    // Replacing drops the cached type and slot and refreshes the temp copy.
    const QString temp = QDir(suSessionTempFolder()).filePath("f" + QString::number(id) + ".txt");
    EXPECT_TRUE(neStoreFile(2, b_, id, false));
    EXPECT_EQ(stored(id), neReadFileBytes(b_));
    // -1 is the map's answer for an id it does not hold.
    EXPECT_EQ(txtIdMapGet(ElementTypeCache, id), -1);
    EXPECT_EQ(txtIdMapGet(CacheSlotMap, id), -1);
    EXPECT_EQ(neReadFileBytes(temp), neReadFileBytes(b_));
    // This also fills the type cache again, which the keepTempCopy check below relies on.
    EXPECT_TRUE(neIsFileElement(id));  // asked again

    // keepTempCopy leaves the caches and the temporary copy alone.
    EXPECT_TRUE(neStoreFile(2, a_, id, true));
    // The store was just given the first file, yet the copy still has the second one's bytes.
    EXPECT_EQ(neReadFileBytes(temp), neReadFileBytes(b_));
    EXPECT_NE(txtIdMapGet(ElementTypeCache, id), -1);

    EXPECT_TRUE(neStoreFile(3, QString(), id, false));
    EXPECT_FALSE(QFile::exists(temp));
    EXPECT_EQ(neGetElType(id), 0);
}

TEST_F(StoredFilesTest, StoringAMissingFileFails) {
    // A marker value: a failed store must leave the caller's id as it was.
    int32_t id = 77;
    EXPECT_FALSE(neStoreFile(1, dir_.path() + "/none.txt", id, false));
    EXPECT_EQ(id, 77);
    // The file exists this time, so only the unknown operation 9 can make the call fail.
    EXPECT_FALSE(neStoreFile(9, a_, id, false));
}

TEST_F(StoredFilesTest, ClientUploadShowsProgress) {
    // Each row scripts the answers of successive calls: a negative one is progress in percent, a
    // positive one ends the upload with the file's id, and 0 ends it as failed. The id starts at
    // 12, so the failing row expects 12 back.
    struct Row { int32_t op; std::vector<int32_t> answers; bool ok; int32_t id; const char* text; };
    const Row rows[] = {
        {1, {-1, -2, -33, 58}, true, 58, nullptr},
        {2, {-1, -50, 12}, true, 12, nullptr},
        {1, {-1, -2, 0}, false, 12, nullptr},
    };
    netHooks().netMode = [] { return kNetClient; };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        std::deque<int32_t> answers(r.answers.begin(), r.answers.end());
        std::vector<int32_t> ops;
        storedFileHooks().clientFileOperation = [&](int32_t op, const QString&, int32_t) {
            ops.push_back(op);
            const int32_t a = answers.front();
            answers.pop_front();
            return a;
        };
        FakeProgress progress;
        int32_t id = 12;
        EXPECT_EQ(neStoreFile(r.op, a_, id, true), r.ok);
        EXPECT_EQ(id, r.id);
        EXPECT_TRUE(answers.empty());
        const std::string text = txtGet(2590, r.op == 1 ? 0 : 1);
        // One progress call for each negative answer and one to close: the first row gives 1, 2,
        // 33 and then 200 with an empty text.
        ASSERT_EQ(progress.calls().size(), r.answers.size());
        for (size_t i = 0; i + 1 < r.answers.size(); ++i) {
            EXPECT_EQ(progress.calls()[i].percent, -r.answers[i]);
            EXPECT_EQ(progress.calls()[i].text, text);
        }
        EXPECT_EQ(progress.calls().back().percent, 200);
        EXPECT_EQ(progress.calls().back().text, "");
    }
    // A client delete is one call.
    int calls = 0;
    // Replaces the loop's hook, whose captured variables ended with the last row.
    storedFileHooks().clientFileOperation = [&](int32_t op, const QString&, int32_t id) {
        ++calls;
        return op == 3 ? id : 0;
    };
    int32_t id = 40;
    EXPECT_TRUE(neStoreFile(3, QString(), id, false));
    EXPECT_EQ(calls, 1);
}

TEST_F(StoredFilesTest, IconsAddedAndDeleted) {
    neAddIcon(a_, "<ico>one");
    neAddIcon(b_, "<ico>two");
    neAddIcon(a_, "<ico>three");
    ASSERT_EQ(Head.iconCount, 3);
    const int32_t second = Head.iconIds[1], third = Head.iconIds[2], first = Head.iconIds[0];
    EXPECT_EQ(stored(second), neReadFileBytes(b_));

    // Removing the first entry makes both others move down, so codes and ids must shift together
    // and the freed last id become 0.
    neDeleteIcon(0);
    ASSERT_EQ(Head.iconCount, 2);
    EXPECT_EQ(Head.iconCodes[0], "<ico>two");
    EXPECT_EQ(Head.iconIds[0], second);
    EXPECT_EQ(Head.iconCodes[1], "<ico>three");
    EXPECT_EQ(Head.iconIds[1], third);
    EXPECT_EQ(Head.iconIds[2], 0);
    EXPECT_EQ(neGetElType(first), 0);
    neDeleteIcon(5);  // outside the table
    EXPECT_EQ(Head.iconCount, 2);

    // The head was saved with the table.
    DbHead loaded;
    // Loaded into a separate head, so the values come from the database and not from the global
    // Head.
    ASSERT_EQ(neLoadHead(loaded), -1);
    EXPECT_EQ(loaded.iconCount, 2);
    EXPECT_EQ(loaded.iconCodes[1], "<ico>three");
    EXPECT_EQ(loaded.iconIds[1], third);
}

TEST_F(StoredFilesTest, IconCodeMadeWhenMissing) {
    // The nearest float is 45296.53125; the code carries it with two decimals, eight characters in
    // all.
    storedFileHooks().timer = [] { return 45296.53f; };
    double r = 0.0;
    // Draws rise from 0 in steps of 0.058, so seventeen of them end at 0.928, still below 1.
    storedFileHooks().random = [&] { double v = r; r += 0.058; return v; };
    neAddIcon(a_, "");
    ASSERT_EQ(Head.iconCount, 1);
    const std::string code = Head.iconCodes[0];
    // The prefix, the timer's digits and seventeen random characters.
    ASSERT_EQ(code.size(), 5u + 8u + 17u);
    EXPECT_EQ(code.substr(0, 13), "<ico>45296.53");
    for (size_t i = 13; i < code.size(); ++i) {
        EXPECT_GE(code[i], 32);
        EXPECT_LE(code[i], 111);
    }
    // The first draw is 0, which gives the lowest character of the range.
    EXPECT_EQ(code[13], ' ');
}

TEST_F(StoredFilesTest, FullIconTableStoresNothing) {
    // Raising the count alone makes the table look full, without storing any icon.
    Head.iconCount = kMaxIcons;
    // The store's element count, taken before and after, shows that the refusal comes before the
    // file is stored and leaves no orphan behind.
    const int32_t before = [&] { int32_t n = 0; api().ffProGetElN(&n); return n; }();
    FakeMessageBox box;
    box.expect(txtGet(1011, 1), vbOK);
    neAddIcon(a_, "<ico>x");
    box.verifyAllConsumed();
    EXPECT_EQ(Head.iconCount, kMaxIcons);
    int32_t after = 0;
    api().ffProGetElN(&after);
    EXPECT_EQ(after, before);
}

TEST_F(StoredFilesTest, FieldFileDataAndFileBytes) {
    int32_t id = 0;
    ASSERT_TRUE(neStoreFile(1, a_, id, false));
    // The path in the value is not where the source file lies, so the bytes have to be found
    // through the id.
    EXPECT_EQ(neFieldFileData(neMakeFileValue("C:\\x\\a.txt", id)), neReadFileBytes(a_));
    EXPECT_EQ(neFieldFileData("plain text"), "");
    EXPECT_EQ(neReadFileBytes(file("empty.bin", {})), "");
    // The length is given because the first byte is zero and would end a plain C string at once.
    const QByteArray binary("\0\1\2\xff", 4);
    EXPECT_EQ(neReadFileBytes(file("bin.bin", binary)), std::string("\0\1\2\xff", 4));
    QFile::remove(QDir(suSessionTempFolder()).filePath("f" + QString::number(id) + ".txt"));
}

}  // namespace
}  // namespace kzmtest
