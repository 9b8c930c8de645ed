// The database properties window tests' fixture.
#include "dbadmin_fixture.h"

#include <QImage>

#include "core/partext.h"
#include "core/textable.h"
#include "dialogs/rights.h"
#include "dialogs/targets.h"
#include "persist/access.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "testpaths.h"
#include "views/viewstate.h"

namespace kzmtest {

// The order matters: the base opens the database first, and the forms element must be the next one
// created to get number 2. The dialog targets are reset before the input box is hooked in, so that
// the hook stays.
void DbAdminTest::SetUp() {
    PersistDbTest::SetUp();
    // A file of a known edition, so that the close's file check passes.
    int32_t w0 = 200, w1 = 101, w2 = 100, w3 = 123;
    api().ffWriteHeadBytes(&w0, &w1, &w2, &w3);
    ASSERT_EQ(createEl(std::string(4, '\0')), 2);  // the forms element
    // Static, so the texts are loaded once per test process; a failed load is remembered and fails
    // each later test as well.
    static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
    ASSERT_TRUE(loaded);
    suInitRights();
    dialogTargetsReset();
    buildTables();
    QImage pic(16, 16, QImage::Format_ARGB32);
    pic.fill(Qt::white);
    for (const char* key : {"fmgroup", "fmuser", "freebox", "menu", "sep"}) images_.Add(key, pic);
    // The list is passed by address, so it is a member that outlives the window, and TearDown
    // withdraws the address.
    uiSetMenuImages(&images_);
    messages_ = std::make_unique<FakeMessageBox>();
    inputs_ = std::make_unique<FakeInputBox>();
    // The password questions go through the scripted input boxes.
    dialogTargets().inputBox = [this](const std::string& prompt, const std::string& initial,
                                      bool password) -> std::optional<std::string> {
        bool cancelled = false;
        std::string answer = inputs_->inputBox(prompt, initial, password, {}, false, cancelled);
        // Cancel becomes an empty optional, which keeps it apart from an empty password confirmed
        // with OK.
        if (cancelled) return std::nullopt;
        return answer;
    };
}

// Starts from empty tables, so the result does not depend on an earlier test. A user's groupId
// holds the group's id, not its position: Anna's 2 means Staff, which is at index 1.
void DbAdminTest::buildTables() {
    GroupList = {};
    GroupRec admins;
    admins.id = 1;
    admins.name = "Administrators";
    admins.access = kAccessFull;
    neDefaultAbilities(admins.props);
    GroupRec staff;
    staff.id = 2;
    staff.name = "Staff";
    staff.access = kAccessChange;
    neDefaultAbilities(staff.props);
    GroupList.items = {admins, staff};
    // The count is kept beside the items and must be set with them.
    GroupList.count = 2;
    UserList = {};
    UserRec admin;
    admin.id = 1;
    admin.active = 1;
    admin.groupId = 1;
    admin.login = "Admin";
    UserRec anna;
    anna.id = 2;
    anna.active = 1;
    anna.groupId = 2;
    anna.login = "Anna";
    UserList.items = {admin, anna};
    UserList.count = 2;
    // Called only when both global lists and their counts are complete.
    neUpdateUserGroupIndexes();
    CurrentUserIndex = -1;
    CurrentGroupIndex = -1;
    Head.props.clear();
    // Both last ids are ahead of the ids 1 and 2 in use.
    ParSet(Head.props, "fmuserlastid", "3");
    ParSet(Head.props, "fmgrouplastid", "3");
    ParSet(Head.props, "rbackup_time", "60");
    for (auto& bar : UserToolbars) bar = ToolbarRec{};
}

// The window goes first, while the fakes, images and tables it was built on still exist. The
// scripts are checked before the fakes are destroyed, and the base comes last.
void DbAdminTest::TearDown() {
    window_.reset();
    messages_->verifyAllConsumed();
    inputs_->verifyAllConsumed();
    inputs_.reset();
    messages_.reset();
    uiSetMenuImages(nullptr);
    dialogTargetsReset();
    for (auto& bar : UserToolbars) bar = ToolbarRec{};
    suInitRights();
    PersistDbTest::TearDown();
}

// The tag and the positions are set before Setup runs. The reference returned is good until the
// next open or TearDown, either of which destroys the window.
DBProps& DbAdminTest::open(const std::string& tag, int16_t toolbar, int16_t button) {
    window_ = std::make_unique<DBProps>();
    window_->Tag = tag;
    window_->tbarINow = toolbar;
    window_->InputToolbarDefButtonI = button;
    window_->Setup();
    window_->show();
    return *window_;
}

std::vector<std::string> DbAdminTest::tabs() const {
    std::vector<std::string> keys;
    for (int i = 0; i < window_->TabStrip1.TabCount(); ++i) keys.push_back(window_->TabStrip1.TabKey(i));
    return keys;
}

// Joins the keys of all pages not hidden, so two pages left showing give "users,login" and fail a
// comparison with one key; none gives an empty text.
std::string DbAdminTest::shownPage() const {
    std::string shown;
    const std::pair<const QWidget*, const char*> pages[] = {
        {&window_->UsersFrame, "users"}, {&window_->LoginFrame, "login"}, {&window_->GroupFrame, "group"},
        {&window_->StatFrame, "stat"},   {&window_->CodeFrame, "security"}, {&window_->AdvFrame, "advanced"},
        {&window_->ubFrame, "ub"}};
    for (const auto& [page, key] : pages)
        if (!page->isHidden()) shown += (shown.empty() ? "" : ",") + std::string(key);
    return shown;
}

}  // namespace kzmtest
