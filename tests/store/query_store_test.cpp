// The query and sort exports over a real database file: the same answers as
// the engine gives over the same contents in memory, after every kind of
// change of the file too (the engine's kept columns never answer for
// contents that changed), the code page setting, the capacity, and no
// database open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "failhook.h"
#include "store_fixture.h"
#include "storefix.h"
#include "query/record_sort.h"
#include "query/scratch_blocks.h"
#include "strovane.h"

namespace {

using storefix::Field;

class QueryStore : public storetest::StoreTest {
protected:
    static constexpr int32_t kForm = 7;

    // Stores a folder of records (one per entry of values, field 11 holding
    // the value and field 12 the index) in the database and in memory.
    int32_t storeFolder(const std::vector<std::string>& values) {
        int32_t folderId = createEl("placeholder");
        storefix::FolderSpec folder;
        folder.id = folderId;
        for (size_t i = 0; i < values.size(); ++i) {
            int32_t id = createEl("placeholder");
            std::string content = storefix::recordContent(
                id, kForm, folderId,
                {Field{11, values[i]}, Field{12, std::to_string(i)}});
            updateEl(id, content);
            memory_.put(id, content);
            folder.recordIds.push_back(id);
        }
        std::string content = storefix::folderContent(folder);
        updateEl(folderId, content);
        memory_.put(folderId, content);
        return folderId;
    }

    std::string query(int32_t folderId, int32_t op, const std::string& text, int numeric = 0) {
        storefix::QuerySpec q;
        q.folders = {folderId};
        q.formId = kForm;
        q.groups = {storefix::Group{0, {storefix::fieldVsText(11, op, text, numeric)}}};
        return storefix::queryText(q);
    }

    struct Answer {
        std::vector<int32_t> ids;
        std::vector<int32_t> order;
    };
    Answer exportQuery(const std::string& text, const std::string& sort, int32_t capacity = 1000) {
        Answer a;
        a.ids.assign(static_cast<size_t>(capacity), -1);
        a.order.assign(static_cast<size_t>(capacity), -1);
        int32_t count = -1, distinct = 0;
        ffQuery(text.c_str(), a.ids.data(), &count, &distinct, sort.c_str(), a.order.data(),
                &capacity);
        a.ids.resize(static_cast<size_t>(count));
        a.order.resize(static_cast<size_t>(count));
        return a;
    }

    storefix::MemorySource memory_;
};

TEST_F(QueryStore, ExportsAnswerAsTheEngineDoesInMemory) {
    createDatabase();
    std::vector<std::string> values;
    for (int i = 0; i < 300; ++i) values.push_back(std::to_string((i * 37) % 101) + ".5");
    int32_t folder = storeFolder(values);
    const std::string sort = storefix::sortText(kForm, {{11, 1, 1}, {12, 1, 0}});

    struct Case {
        int32_t op;
        const char* text;
        int numeric;
    } cases[] = {{1, "50", 1}, {-1, "50", 1}, {3, "7.5", 1}, {4, "1", 0}, {6, ".5", 0}};
    for (const auto& c : cases) {
        std::string text = query(folder, c.op, c.text, c.numeric);
        Answer got = exportQuery(text, sort);
        storefix::QueryRun want = storefix::runQuery(memory_, text, 0, sort);
        EXPECT_EQ(got.ids, want.ids) << "op " << c.op << " " << c.text;
        EXPECT_EQ(got.order, want.order) << "op " << c.op << " " << c.text;
        EXPECT_FALSE(got.ids.empty());
    }

    // The sort export over every record of the folder.
    std::vector<int32_t> ids;
    for (int32_t id = folder + 1; id <= folder + 300; ++id) ids.push_back(id);
    std::vector<int32_t> order(ids.size(), -1);
    int32_t n = static_cast<int32_t>(ids.size());
    ffSortRecs(sort.c_str(), ids.data(), &n, order.data());
    std::vector<int32_t> want(ids.size());
    strovane::flSortRecs(memory_, sort, ids.data(), n, want.data(), {});
    EXPECT_EQ(order, want);
    // The sorts keep their large blocks for the next sort while the
    // database is open; its close gives them back.
    EXPECT_GT(strovane::scratchBytesKept(), 0u);
    ffClose();
    EXPECT_EQ(strovane::scratchBytesKept(), 0u);
}

// Each export is made three times (the second keeps the columns the third
// reads), before and after each change; every change alters the answer.
TEST_F(QueryStore, TheKeptColumnsFollowEveryChangeOfTheFile) {
    createDatabase();
    std::vector<std::string> values;
    for (int i = 0; i < 60; ++i) values.push_back(std::to_string((i * 37) % 101));
    const int32_t folder = storeFolder(values);
    const std::string text = query(folder, 1, "50", 1);
    const std::string sort = storefix::sortText(kForm, {{11, 1, 1}, {12, 1, 0}});
    std::vector<int32_t> listed;
    for (int32_t id = folder + 1; id <= folder + 60; ++id) listed.push_back(id);
    auto expectAsInMemory = [&](const std::string& what) {
        const storefix::QueryRun want = storefix::runQuery(memory_, text, 0, sort);
        for (int k = 0; k < 3; ++k) {
            const Answer got = exportQuery(text, sort);
            EXPECT_EQ(got.ids, want.ids) << what << ", export " << k;
            EXPECT_EQ(got.order, want.order) << what << ", export " << k;
        }
        return want.sorted();
    };
    auto record = [&](int32_t id, const std::string& value) {
        return storefix::recordContent(id, kForm, folder, {Field{11, value}, Field{12, std::to_string(id)}});
    };
    auto rewrite = [&](int32_t id, const std::string& value) {
        updateEl(id, record(id, value));
        memory_.put(id, record(id, value));
    };
    auto relist = [&]() {
        storefix::FolderSpec spec;
        spec.id = folder;
        spec.recordIds = listed;
        updateEl(folder, storefix::folderContent(spec));
        memory_.put(folder, storefix::folderContent(spec));
    };

    std::vector<int32_t> shown = expectAsInMemory("as stored");
    auto changed = [&](const std::string& what) {
        const std::vector<int32_t> now = expectAsInMemory(what);
        EXPECT_NE(now, shown) << what << " changes the answer";
        shown = now;
    };
    // Record folder + 1 + i holds values[i].
    rewrite(folder + 1, "99");
    changed("a record rewritten");
    deleteEl(folder + 3);
    memory_.erase(folder + 3);
    changed("a record deleted");
    const int32_t added = createEl(record(0, "77"));
    memory_.put(added, record(added, "77"));
    updateEl(added, record(added, "77"));
    listed.push_back(added);
    relist();
    changed("a record added to the folder");
    listed.erase(listed.begin() + 5, listed.begin() + 20);
    relist();
    changed("records taken from the folder's list");

    // A batch whose end fails is undone: columns kept over its changes go.
    const std::string before = record(folder + 4, values[3]);
    ffBatchBegin();
    rewrite(folder + 4, "100");
    changed("a record rewritten inside a batch");
    storetest::FailKth fail(2);
    strovane::setFileHook(&fail);
    ffBatchEnd();
    strovane::setFileHook(nullptr);
    ASSERT_GE(fail.count, 2);
    EXPECT_EQ(takeMessages().size(), 2u) << "undone, and why";
    memory_.put(folder + 4, before);
    changed("the batch undone");

    // Another file with the same ids, opened after this one.
    ffClose();
    const std::string first = path_ + ".first";
    std::filesystem::copy_file(path_, first);
    ASSERT_EQ(openDatabase(), 1);
    expectAsInMemory("opened again");
    rewrite(folder + 5, "90");
    changed("a record rewritten after the copy was taken");
    ffClose();
    path_ = first;
    ASSERT_EQ(openDatabase(), 1);
    memory_.put(folder + 5, record(folder + 5, values[4]));
    changed("the copy opened");
    ffClose();
}

TEST_F(QueryStore, TextComparisonsFollowTheCodePageSet) {
    createDatabase();
    // "ЯЧ" and "яч" in code page 1251; in 1252 the same bytes are "ß×" and
    // "ÿ÷", which are not case pairs.
    int32_t folder = storeFolder({"\xDF\xD7", "\xFF\xF7", "x"});
    std::string text = query(folder, 3, "\xFF\xF7");
    int32_t page = 1251;
    ffSetCodePage(&page);
    EXPECT_EQ(exportQuery(text, "0;0;0;").ids.size(), 2u);
    page = 1252;
    ffSetCodePage(&page);
    EXPECT_EQ(exportQuery(text, "0;0;0;").ids.size(), 1u);
    ffClose();
}

TEST_F(QueryStore, TheCapacityBoundsTheAnswer) {
    createDatabase();
    int32_t folder = storeFolder(std::vector<std::string>(50, "same"));
    Answer a = exportQuery(query(folder, 3, "same"), "0;0;0;", 20);
    EXPECT_EQ(a.ids.size(), 20u);
    ffClose();
}

TEST_F(QueryStore, NothingOpenGivesNoRecordsAndTheIdentityOrder) {
    std::string text = query(3, 3, "x");
    EXPECT_TRUE(exportQuery(text, "0;0;0;").ids.empty());
    std::vector<int32_t> ids = {5, 6, 7}, order(3, -1);
    int32_t n = 3;
    ffSortRecs("7;1;11;1;0;", ids.data(), &n, order.data());
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2}));
}

}  // namespace
