// The link and attachment actions as the form runtime registers them, run
// through the dispatcher on a record window: the window's attachment and
// link menus follow each change the action makes, and nothing is rebuilt
// when the action changed nothing.
#include <string>
#include <vector>

#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "actions/variables.h"
#include "core/partext.h"
#include "attach_fixture.h"
#include "forms/actattach.h"
#include "forms/attlinks.h"
#include "forms/recmenus.h"
#include "persist/recvalues.h"
#include "testhost.h"

namespace kzmtest {
namespace {

// A record window as the engine sees it: the test host behind an action
// host.
class HostedRecordWindow final : public ActionHost {
public:
    explicit HostedRecordWindow(TestHost& host) : host_(host) {}
    std::string windowName() const override { return "RecordForm"; }
    int64_t windowHandle() const override { return 7; }
    RecordHost* recordHost() override { return &host_; }

private:
    TestHost& host_;
};

class AttachActions : public AttachTest {
protected:
    void SetUp() override {
        AttachTest::SetUp();
        saved_ = ActionCatalog;
        for (const char* key : kKeys) {
            ActionDef d;
            d.key = key;
            d.name = std::string("FLS: ") + key;
            ActionCatalog.push_back(d);
        }
        frInstallAttachActions();
        record_ = load(10);
        frFillRecMenus(host_, record_);
    }
    void TearDown() override {
        for (const char* key : kKeys) bbUnregisterAction(key);
        ActionCatalog = saved_;
        AttachTest::TearDown();
    }
    std::string run(const std::string& key, ActionParams p) {
        return bbExecAction(key, p, record_, &window_, vars_, 0, 0);
    }
    // The visible items of one of the window's record menus.
    static size_t shown(MenuArray& items) {
        size_t n = 0;
        for (int i = 0; items.Exists(i); ++i) n += items.Item(i).isVisible() ? 1 : 0;
        return n;
    }
    size_t attachmentItems() { return shown(host_.recordMenus->mnuAtt2); }
    size_t linkItems() { return shown(host_.recordMenus->mnuRecLinks2); }

    static constexpr const char* kKeys[] = {"links", "attach", "attach_create", "attach_del"};
    TestHost host_{HostKind::Record};
    HostedRecordWindow window_{host_};
    RecordRec record_;
    VarFrame vars_;
    std::vector<ActionDef> saved_;
};

TEST_F(AttachActions, TheMenusFollowEachChange) {
    ASSERT_EQ(attachmentItems(), 0u);
    const std::string file = writeFile("a.txt", "aa");
    EXPECT_EQ(run("attach", {file, "", "", ""}), "1");
    EXPECT_EQ(attachmentItems(), 1u);
    EXPECT_EQ(run("attach_create", {"note.txt", "hello", "", ""}), "0");
    EXPECT_EQ(attachmentItems(), 2u);
    EXPECT_EQ(run("attach_del", {"a.txt", "", "", ""}), "1");
    EXPECT_EQ(attachmentItems(), 1u);

    bbSetVar(vars_, "ids", "11 12");
    EXPECT_EQ(run("links", {"add", "ids", "", ""}), "11 12");
    EXPECT_EQ(linkItems(), 2u);
    bbSetVar(vars_, "ids", "11");
    EXPECT_EQ(run("links", {"del", "ids", "", ""}), "11");
    EXPECT_EQ(linkItems(), 1u);
    EXPECT_EQ(adGetData(record_, kRecordLinksField), "12");
}

// An action that changes nothing leaves the menus as they were, even when
// the record changed behind the window's back.
TEST_F(AttachActions, NothingChangedRebuildsNothing) {
    attachFiles(record_, {"x.txt"});
    ASSERT_EQ(attachmentItems(), 0u) << "the menus were built before the file was attached";
    EXPECT_EQ(run("attach", {writeFile("none", "", "empty") + "/missing", "", "", ""}), "0");
    EXPECT_EQ(run("attach_del", {"nomatch*", "", "", ""}), "0");
    EXPECT_EQ(attachmentItems(), 0u);
    // A change brings the menus up to date with both files.
    EXPECT_EQ(run("attach", {writeFile("y.txt", "y"), "", "", ""}), "1");
    EXPECT_EQ(attachmentItems(), 2u);
}

}  // namespace
}  // namespace kzmtest
