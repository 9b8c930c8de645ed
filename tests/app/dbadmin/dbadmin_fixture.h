// The fixture of the database properties window tests: a fresh database on
// the real store library (so that OK and closing write real elements), the
// English texts, two groups and two users built in code, a menu image list,
// fake message and input boxes and the window made for one mode.
//
//   groups: 0 "Administrators" (id 1, full rights)  1 "Staff" (id 2, level 2)
//   users:  0 "Admin" (id 1, Administrators)        1 "Anna" (id 2, Staff)
//   fmuserlastid 3, fmgrouplastid 3; nobody signed in (full rights).
#pragma once

#include <memory>
#include <string>

#include "dbadmin/dbprops.h"
#include "fake_services.h"
#include "persist_fixture.h"
#include "ui/imagelist.h"

namespace kzmtest {

class DbAdminTest : public PersistDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The two groups, two users and head keys of the top comment, nobody
    // signed in, empty tool bars.
    void buildTables();
    // Builds the window for tag (and in mode 3 the tool bar slot and the item
    // to select first), runs its set-up and shows it (not modally).
    DBProps& open(const std::string& tag, int16_t toolbar = 0, int16_t button = -1);
    // Keys of the window's tabs in order.
    std::vector<std::string> tabs() const;
    // The key of the page panel shown.
    std::string shownPage() const;

    std::unique_ptr<DBProps> window_;
    ImageList images_;
    std::unique_ptr<FakeMessageBox> messages_;
    std::unique_ptr<FakeInputBox> inputs_;
};

}  // namespace kzmtest
