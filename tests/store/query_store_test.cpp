// The query and sort exports over a real database file: the same answers as
// the engine gives over the same contents in memory, the code page setting,
// the capacity, and no database open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "storefix.h"
#include "query/record_sort.h"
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
