// A small database on the real store for the records layer's tests.
//
//   folder 3 "Main": records 10, 11, 12 (form 1), 13, 14 (form 2); subfolder 4
//   folder 4 "Hidden" (no access for the user): record 20 (form 1)
//
// Form 1 "Person": 1 Name, 2 Friend (link to a person's Name), 3 Loop (link
// to a person's Loop), 4 Place (folder link), 5 Born (date), 6 Seven (its
// own formula: 7), 7 Items (multi-relational grid over form 2, set 1), 8
// ItemTitles (lookup through Items of form 2's Title), 9 Pick (combo of
// type 2 over form 2's Title), 10 Total (formula field, stored formula),
// 11 A = field(12) + 1 and 12 B = field(11) + 1 (each other's).
// Form 2 "Item" (title element 1): 1 Title, 2 Qty (number), 3 Calc (its
// own formula: 5), 4 Total (formula field, stored formula).
// Records: 10 Ann (friend 11, loop 11, place 3, born 2024-01-14, related
// to 13 and 14, total = relatedagg(7,2,0)*10 + relatedcount(7,2)), 11 Bob
// (loop 10, total = relatedcount(7,2)), 12 Cy (friend 20, the hidden one;
// total = recordfield(20,5)*10 + recordfield(13,2)), 13 item x qty 2 (total
// = folderagg(3,2,4,0)), 14 item y qty 3 (total "10"), 20 Zed (born
// 2024-01-14).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "persist_fixture.h"

namespace kzmtest {

class RecordsDbTest : public PersistDbTest {
protected:
    static constexpr int32_t kPerson = 1, kItem = 2;
    static constexpr int32_t kMain = 3, kHidden = 4;

    void SetUp() override;
    void TearDown() override;

    // Writes a record (type word, id, form, folder, fields) past every cache.
    void putRecord(int32_t id, int32_t form, int32_t folder,
                   std::vector<std::pair<int32_t, std::string>> fields);
    void putFolder(int32_t id, int32_t parent, const std::string& name,
                   const std::vector<int32_t>& subfolders, const std::vector<int32_t>& records);
    // Record id as the program loads it.
    static RecordRec load(int32_t id);
    // Empties the caches of records, folders and element facts.
    static void forgetCaches();
    // Makes one user (id userId, login "u" + id) of one group (groupId,
    // "Staff", the given access level) the only user and group, logged in;
    // the access cache and the caches above are emptied.
    static void logInOnlyUser(int32_t userId, int32_t groupId, int32_t access);
};

}  // namespace kzmtest
