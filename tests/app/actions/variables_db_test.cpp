// System variables that read folders of a real database: the current
// folder's path and the page lists of subfolders and queries.
#include "actions/variables.h"
#include "core/partext.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist_fixture.h"

namespace kzmtest {
namespace {

//   Top (parent 0)
//   └── Mail
//       ├── Inbox
//       └── Sent
class VariablesDbTest : public PersistDbTest {
protected:
    int32_t folder(const std::string& name, int32_t parent, std::vector<int32_t> subs = {}) {
        int32_t id = 0;
        neCreateEmptyEl(id, kTypeFolder);
        FolderRec f;
        f.id = id;
        f.name = name;
        f.parentId = parent;
        f.subfolderCount = static_cast<int32_t>(subs.size());
        std::copy(subs.begin(), subs.end(), f.subfolderIds.begin());
        neSaveFolder(id, f, true);
        return id;
    }
    VarFrame local;
};

TEST_F(VariablesDbTest, FolderPathAndSubfolderList) {
    // The main folder (its id fixed) reads as a top folder whatever its
    // parent says: the folders here take ids behind it.
    for (int32_t id = 0; id < kMainFolderId;) neCreateEmptyEl(id, kTypeFolder);
    const int32_t top = folder("Top", 0);
    const int32_t mail = folder("Mail", top);
    const int32_t inbox = folder("Inbox", mail);
    const int32_t sent = folder("Sent", mail);
    neLoadFolder(mail, RootNow, false, true);
    RootNow.id = mail;
    RootNow.subfolderCount = 2;
    RootNow.subfolderIds[0] = inbox;
    RootNow.subfolderIds[1] = sent;
    EXPECT_EQ(bbGetVar(local, "_cur folder path"), "Top\\Mail");
    EXPECT_EQ(bbGetVar(local, "_html_subfolders_list"),
              "<li><!select_root {" + std::to_string(inbox) + "}!>Inbox</a><li><!select_root {" +
                  std::to_string(sent) + "}!>Sent</a>");
    neLoadFolder(top, RootNow, false, true);
    RootNow.id = top;
    RootNow.parentId = 0;
    RootNow.name = "Top";
    EXPECT_EQ(bbGetVar(local, "_cur folder path"), "Top");
}

TEST_F(VariablesDbTest, QueryListLeavesOutQueriesHiddenFromMenus) {
    Head.queries[0].id = 5;
    Head.queries[0].name = "Open tasks";
    Head.queries[1].id = 6;
    Head.queries[1].name = "Hidden";
    ParSet(Head.queries[1].props, "nomenu", "1");
    Head.queries[2].id = 8;
    Head.queries[2].name = "Late";
    Head.queryCount = 3;
    EXPECT_EQ(bbGetVar(local, "_html_queries_list"),
              "<li><!run_query {5}!>Open tasks</a><li><!run_query {8}!>Late</a>");
    Head.queryCount = 0;
    EXPECT_EQ(bbGetVar(local, "_html_queries_list"), "");
}

}  // namespace
}  // namespace kzmtest
