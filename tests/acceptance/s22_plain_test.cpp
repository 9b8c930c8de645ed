// Acceptance check that faults of the program's own data reach the user as
// one plain sentence, never as an internal text ("ERROR: ..."):
// - Reports > Manage queries... on a query whose rule set the database no
//   longer has: the editor says the query's rules are missing, by name;
// - a folder whose element is damaged, chosen in the tree: the user reads
//   that the database is damaged, which folder cannot be read, that nothing
//   was written over it and where the check is.
// See docs/acceptance.md.
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/codec.h"
#include "harness.h"
#include "mainwin/mainform.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/model.h"
#include "persist/storelib.h"
#include "queries/queryform.h"
#include "responder.h"
#include "steps.h"

namespace {

using acc::idle;
using acc::shot;

// The message boxes seen since the last clear.
std::vector<acc::ModalSeen> messagesSeen() {
    std::vector<acc::ModalSeen> out;
    for (const acc::ModalSeen& s : acc::AnswerEverything::current().seen)
        if (s.message) out.push_back(s);
    return out;
}

// "" when every box shows sentence and at least one was shown; else what
// was shown.
std::string onlyTold(const std::vector<acc::ModalSeen>& boxes, const std::string& sentence) {
    bool bad = boxes.empty();
    std::string all;
    for (const acc::ModalSeen& s : boxes) {
        all += "\n  " + acc::describe(s);
        if (s.text != sentence || s.text.find("ERROR") != std::string::npos) bad = true;
    }
    return bad ? "expected only \"" + sentence + "\", shown:" + (boxes.empty() ? std::string(" nothing") : all)
               : std::string();
}

TEST(Accept, S22InternalFaultsToldPlainly) {
    MainForm& m = acc::mainWindow();
    acc::AnswerEverything& all = acc::AnswerEverything::current();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();

    // A stored query whose rule set is gone (as a damaged or half-imported
    // database leaves it), opened in the query editor.
    ASSERT_GT(Head.queryCount, 0) << "the demo has no stored query";
    QueryRec& query = Head.queries[0];
    const std::string name = query.name;
    query.ruleSetId = 999999;
    QAction* manage = acc::menuItem({QStringLiteral("Reports"), QStringLiteral("Manage queries...")});
    ASSERT_NE(manage, nullptr);
    all.clear();
    bool opened = false;
    all.onWindow = [&](QWidget& w) {
        auto* editor = qobject_cast<QueryForm*>(&w);
        if (!editor) return;
        opened = true;
        for (int i = 1; i <= editor->RepList.NodeCount(); ++i)
            if (editor->RepList.NodeAt(i).Text() == name) editor->RepList.SetSelectedItem(editor->RepList.NodeAt(i));
        editor->LoadQueryPage();
        idle();
        shot("s22-query-without-rules");
        acc::click(editor->CancelButt);
    };
    manage->trigger();
    idle();
    all.onWindow = nullptr;
    ASSERT_TRUE(opened) << "Manage queries... opened no editor";
    EXPECT_EQ(onlyTold(messagesSeen(), "The rules of the query \"" + name +
                                           "\" are missing from the database, so there are none to show or "
                                           "change here."),
              "");

    // A folder element overwritten with bytes that are no folder, then the
    // folder chosen in the tree.
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    const int32_t clients = RootNow.id;
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Orders")));
    idle();
    int32_t damaged = clients;
    const StrovaneApi* api = strovaneApi();
    ASSERT_NE(api, nullptr);
    api->ffUpdateElBegin();
    int32_t junk = 7;
    api->ffOut4(&junk);
    api->ffUpdateElEnd(&damaged);
    neClearFolderCache();
    all.clear();
    ASSERT_TRUE(acc::selectFolder(QStringLiteral("Clients")));
    idle();
    shot("s22-damaged-folder");
    const std::string file = codecFromQString(DbPath);
    EXPECT_EQ(onlyTold(messagesSeen(), "The database " + file + " is damaged: folder " + std::to_string(clients) +
                                           " cannot be read, and nothing was written over it. Check and Rescue are "
                                           "under File > Security and backup..., on the Advanced page."),
              "");
    EXPECT_FALSE(m.isHidden());
}

}  // namespace
