// The element menu tests' model: the access tests' database (records 10..14
// in folder 3, record 20 in the hidden folder 4) with an admin logged in,
// form 1 ("Person") widened by one link field of every kind, a second and a
// third multi-relational grid, an image, an editable combo and a rich-text
// element, placed on a test host that shows record 10 (Ann, linked to the
// items 13 and 14). The popup, the dialogs, the URL opener and the action
// engine are scripted fakes that record what they were asked.
#pragma once

#include <QMenu>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "core/varframe.h"
#include "fake_services.h"
#include "forms/hostform.h"
#include "records/services.h"
#include "testhost.h"

namespace kzmtest {

// The action engine as the element events reach it: records each script
// run with its "key" variable.
class ScriptRecorder final : public RecordActionsService {
public:
    struct Run {
        std::string action;
        std::string key;
    };
    ScriptRecorder() { setRecordActionsService(this); }
    ~ScriptRecorder() override { setRecordActionsService(nullptr); }
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    std::vector<Run> runs;
    std::string getVar(const VarFrame*, const std::string&, bool, bool) override { return {}; }
    std::vector<int32_t> resolveRecordSet(const std::string&, int32_t, const VarFrame*) override { return {}; }
    void runActionLine(const std::string& action, RecordRec&, RecordHost*, VarFrame& vars, int32_t) override;
    void setVar(VarFrame& vars, const std::string& name, const std::string& value) override;
};

class ElMenusTest : public AccessDbTest {
protected:
    // Element ids added to form 1 (Person) besides its own: 2 Friend, 3
    // Loop (relational), 4 Place (folder), 7 Items (grid over form 2, set
    // 1), 8 ItemTitles (lookup through Items), 9 Pick (combo).
    enum : int32_t {
        kFriend = 2, kPlace = 4, kItems = 7, kItemTitles = 8,
        kMail = 21, kWeb, kIdent, kFile, kImage, kCombo, kItems2, kItems3, kRich,
    };
    // Control indexes of the link fields and grids of form 1.
    enum : int { kFriendCtl = 0, kPlaceCtl = 2, kItemTitlesCtl = 3, kMailCtl = 4, kWebCtl, kIdentCtl, kFileCtl };
    enum : int { kItemsCtl = 0, kItems2Ctl, kItems3Ctl };
    static constexpr int kEditComboCtl = 1;
    static constexpr int32_t kAnn = 10, kBob = 11, kItemX = 13, kItemY = 14;

    void SetUp() override;
    void TearDown() override;

    // Places form 1 on a new host of kind showing record id (loaded into rec).
    void showOn(HostKind kind, int32_t id = kAnn);
    // Replaces an option of element id of form 1 (and of the shown record's
    // form definition).
    void setOption(int32_t elementId, const std::string& key, const std::string& value);
    // The element index of element id in form 1.
    static int16_t indexOf(int32_t elementId);
    // The element popup as last prepared: (enabled, visible) of a link item.
    static bool linkEnabled(int item);
    static bool linkVisible(int item);
    // Writes a file below the test's folder and returns its path.
    std::string writeFile(const std::string& name, const QByteArray& content, bool executable = false);
    // The messages shown so far (their texts), forgetting them.
    std::vector<std::string> messages() { return takeMessages(); }

    std::unique_ptr<TestHost> host;
    RecordRec rec;
    FakeInputBox input;
    ScriptRecorder scripts;
    FakeFolders folders;
    // Popups shown: menu object name and position; choose runs inside the
    // popup (it triggers an item, or nothing for a dismissed menu).
    struct Shown {
        std::string menu;
        std::string position;
    };
    std::vector<Shown> popups;
    std::function<void(QMenu&)> choose;
    // URLs handed to the desktop.
    std::vector<QUrl> opened;
    // Calls of the scripted dialogs and routines, in order ("name args").
    std::vector<std::string> calls;
    // Answers of the scripted dialogs.
    std::string chooserAnswer = "0";
    bool chooserCancels = false;
    std::string inputRecordsAnswer;
    std::string openFileAnswer = "cancel";
    std::string pickAnswer;
    bool deleteSucceeds = true;
    int32_t setRecordCalls = 0;
    int32_t setRecordId = 0;
};

}  // namespace kzmtest
