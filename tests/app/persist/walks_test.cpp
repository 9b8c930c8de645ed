// Record and folder walks over a small folder tree stored in a real
// database: their order, folders and records the user may not see, nested
// walks and damaged trees.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/walks.h"
#include "core/partext.h"
#include "persist_fixture.h"
#include "fake_services.h"

namespace {

using kzmtest::Bytes;

// Folder ids of the tree and its records:
//   A (3): records 9, 10, 16      subfolders B, C, H
//     B (4): record 11            subfolder B1
//       B1 (6): record 13
//     C (5): record 12
//     H (7, hidden from view): record 14   subfolder H1
//       H1 (8): record 15
constexpr int32_t A = 3, B = 4, C = 5, B1 = 6, H = 7, H1 = 8;
constexpr int32_t kLastId = 16;

struct FolderSpec {
    int32_t id;
    int32_t parent;
    std::vector<int32_t> subfolders;
    std::vector<int32_t> records;
    bool hidden = false;
};

FolderSpec& at(std::vector<FolderSpec>& tree, int32_t id) {
    for (FolderSpec& f : tree)
        if (f.id == id) return f;
    throw std::runtime_error("no folder");
}

class Walks : public kzmtest::PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        lookupHooks().databaseReady = [] { return true; };
        walkHooksReset();
        // Elements 2..kLastId, filled below.
        for (int32_t id = 2; id <= kLastId; ++id) ASSERT_EQ(createEl(std::string(4, '\0')), id);
        tree = {{A, -2, {B, C, H}, {9, 10, 16}},
                {B, A, {B1}, {11}},
                {C, A, {}, {12}},
                {B1, B, {}, {13}},
                {H, A, {H1}, {14}, true},
                {H1, H, {}, {15}}};
        store();
        for (auto [id, folder] : std::vector<std::pair<int32_t, int32_t>>{
                 {9, A}, {10, A}, {16, A}, {11, B}, {12, C}, {13, B1}, {14, H}, {15, H1}})
            writeEl(id, Bytes().i4(kTypeRecord).i4(id).i4(1).i4(folder).i2(0).b);
    }
    void TearDown() override {
        walkHooksReset();
        lookupHooksReset();
        PersistDbTest::TearDown();
    }

    // Writes the folder elements of tree and empties the caches.
    void store() {
        for (const FolderSpec& f : tree) {
            std::string props;
            if (f.hidden) ParSet(props, "root_hide_sdk", "1");
            Bytes b;
            b.i4(kTypeFolder).str(props).i4(0xF0F0F0).str("<ico>root").i4(f.id);
            b.str("F" + std::to_string(f.id)).i4(f.id);
            b.i4(static_cast<int32_t>(f.records.size())).i4(static_cast<int32_t>(f.subfolders.size()));
            b.i4(f.parent).i4(-2);
            for (int32_t s : f.subfolders) b.i4(s);
            for (int32_t r : f.records) b.i4(r);
            writeEl(f.id, b.b);
        }
        neClearFolderCache();
        neClearRecordCache();
    }
    FolderSpec& folder(int32_t id) { return at(tree, id); }

    // The ids a record walk hands out after its start call, up to the end
    // (-1 included; at most 50 steps).
    static std::vector<int32_t> records(RecordWalker& w, int32_t start, bool subfolders) {
        std::vector<int32_t> ids;
        RecordRec first = glNextRecordWalk(w, start, subfolders);
        EXPECT_EQ(first.id, 0);
        EXPECT_EQ(first.formId, 0);
        EXPECT_EQ(first.fieldCount, 0);
        for (int i = 0; i < 50; ++i) {
            ids.push_back(glNextRecordWalk(w, 0, false).id);
            if (ids.back() == -1) break;
        }
        return ids;
    }
    static std::vector<int32_t> records(int32_t start, bool subfolders) {
        RecordWalker w;
        return records(w, start, subfolders);
    }
    static std::vector<int32_t> folders(FolderWalker& w, int32_t start) {
        std::vector<int32_t> ids;
        glNextFolderWalk(w, start);
        EXPECT_EQ(w.folder.id, start);
        for (int i = 0; i < 50; ++i) {
            glNextFolderWalk(w, 0);
            ids.push_back(w.folder.id);
            if (ids.back() == -1) break;
        }
        return ids;
    }
    static std::vector<int32_t> folders(int32_t start) {
        FolderWalker w;
        return folders(w, start);
    }

    std::vector<FolderSpec> tree;
};

using Ids = std::vector<int32_t>;

TEST_F(Walks, RecordWalkOrder) {
    // A's own records from the end of its list, then B with B1, then C;
    // H is hidden from view, its subfolder H1 is not.
    EXPECT_EQ(records(A, true), (Ids{16, 10, 9, 11, 13, 12, 15, -1}));
    EXPECT_EQ(records(A, false), (Ids{16, 10, 9, -1}));
    EXPECT_EQ(records(B, true), (Ids{11, 13, -1}));
    // The start folder's own visibility is not tested.
    EXPECT_EQ(records(H, true), (Ids{14, 15, -1}));
    // A folder without records, with and without its subfolders.
    EXPECT_EQ(records(C, false), (Ids{12, -1}));
    folder(C).records.clear();
    folder(C).subfolders = {B1};
    folder(B).subfolders.clear();
    store();
    EXPECT_EQ(records(C, false), (Ids{-1}));
    EXPECT_EQ(records(C, true), (Ids{13, -1}));

    // The walk stays over once it is over.
    RecordWalker w;
    records(w, B, false);
    EXPECT_EQ(glNextRecordWalk(w, 0, false).id, -1);
}

TEST_F(Walks, RecordWalkLeavesOutUnreadableRecordsAndLoadsTheOthers) {
    walkHooks().recordAccess = [](int32_t id) -> int16_t { return id == 10 || id == 13 ? 0 : 1; };
    EXPECT_EQ(records(A, true), (Ids{16, 9, 11, 12, 15, -1}));

    walkHooksReset();
    RecordWalker w;
    glNextRecordWalk(w, B, true);
    const RecordRec r = glNextRecordWalk(w, 0, false);
    EXPECT_EQ(r.id, 11);
    EXPECT_EQ(r.folderId, B);
    EXPECT_EQ(r.formId, 1);
}

TEST_F(Walks, FolderWalkOrder) {
    EXPECT_EQ(folders(A), (Ids{B, B1, C, H1, -1}));
    EXPECT_EQ(folders(B), (Ids{B1, -1}));
    EXPECT_EQ(folders(C), (Ids{-1}));
    FolderWalker w;
    folders(w, B);
    glNextFolderWalk(w, 0);
    EXPECT_EQ(w.folder.id, -1);
    // A new start call on the same walker starts afresh.
    EXPECT_EQ(folders(w, A), (Ids{B, B1, C, H1, -1}));
}

TEST_F(Walks, NestedWalksDoNotCutTheOuterOneShort) {
    FolderWalker outer;
    glNextFolderWalk(outer, A);
    Ids seen;
    for (int i = 0; i < 20; ++i) {
        glNextFolderWalk(outer, 0);
        if (outer.folder.id == -1) break;
        seen.push_back(outer.folder.id);
        // A whole folder walk and record walk of the same tree inside.
        EXPECT_EQ(folders(A), (Ids{B, B1, C, H1, -1}));
        EXPECT_EQ(records(outer.folder.id, true).back(), -1);
    }
    EXPECT_EQ(seen, (Ids{B, B1, C, H1}));

    RecordWalker outerRecords;
    glNextRecordWalk(outerRecords, A, true);
    Ids got;
    for (int i = 0; i < 20; ++i) {
        const int32_t id = glNextRecordWalk(outerRecords, 0, false).id;
        got.push_back(id);
        if (id == -1) break;
        EXPECT_EQ(records(A, true), (Ids{16, 10, 9, 11, 13, 12, 15, -1}));
    }
    EXPECT_EQ(got, (Ids{16, 10, 9, 11, 13, 12, 15, -1}));
}

TEST_F(Walks, DamagedTreesEnd) {
    struct Case {
        const char* what;
        std::function<void(std::vector<FolderSpec>&)> damage;
        Ids folders;
        Ids records;
    } cases[] = {
        {"a cycle below the start folder",
         [](std::vector<FolderSpec>& t) { at(t, B1).subfolders = {B}; },
         {B, B1, C, H1, -1}, {16, 10, 9, 11, 13, 12, 15, -1}},
        {"a cycle back to the start folder's child and a folder listed twice",
         [](std::vector<FolderSpec>& t) {
             at(t, H1).subfolders = {B, C};
             at(t, A).subfolders = {B, C, B, H};
         },
         {B, B1, C, H1, -1}, {16, 10, 9, 11, 13, 12, 15, -1}},
        {"parent ids that do not list the folder",
         [](std::vector<FolderSpec>& t) {
             at(t, B1).parent = C;
             at(t, C).parent = 99;
             at(t, B).parent = H1;
         },
         {B, B1, C, H1, -1}, {16, 10, 9, 11, 13, 12, 15, -1}},
        {"a record listed as a subfolder",
         [](std::vector<FolderSpec>& t) { at(t, C).subfolders = {12, 11}; },
         {B, B1, C, H1, -1}, {16, 10, 9, 11, 13, 12, 15, -1}},
    };
    const std::vector<FolderSpec> sound = tree;
    for (const Case& c : cases) {
        tree = sound;
        c.damage(tree);
        store();
        EXPECT_EQ(folders(A), c.folders) << c.what;
        EXPECT_EQ(records(A, true), c.records) << c.what;
    }
}

TEST_F(Walks, MissingSubfolderIsReportedAndPassedOver) {
    folder(B).subfolders = {40, B1};
    store();
    kzmtest::FakeMessageBox box;
    box.expect("is damaged: folder 40 cannot be read", vbOK);
    EXPECT_EQ(folders(A), (Ids{B, B1, C, H1, -1}));
    box.verifyAllConsumed();
}

}  // namespace
