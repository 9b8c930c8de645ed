// The record launchers on a real database: the record window takes the
// form slot of the first record when the user may read it, and the record
// picker lists only readable records, answering one id or a blank-separated
// list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/textable.h"
#include "dialogs/pickers.h"
#include "dialogs/recwindows.h"
#include "dialogs/selectfield.h"
#include "dialogs/targets.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist_fixture.h"
#include "testpaths.h"
#include "ui_harness.h"

namespace kzmtest {
namespace {

// A record window that notes only which reusable slot window it is.
class SlotWindow final : public RecordWindowApi {
public:
    explicit SlotWindow(std::vector<int>& shown, int n) : shown_(shown), n_(n) {}
    bool InitRecsEdit(const std::vector<int32_t>&, int32_t, int32_t) override { return true; }
    bool InitNewRec(int32_t) override { return true; }
    void SetFormInited(bool) override {}
    void SetIsStatic(bool) override {}
    void SetWidth(int32_t) override {}
    void SetHeight(int32_t) override {}
    void ShowModal() override { shown_.push_back(n_); }
    HostForm* Host() override { return nullptr; }

private:
    std::vector<int>& shown_;
    int n_;
};

class RecordsOnDbTest : public PersistDbTest {
protected:
    void SetUp() override {
        PersistDbTest::SetUp();
        static const bool loaded = txtLoad(QString::fromStdString(kzmtest::englishTexts()), false);
        ASSERT_TRUE(loaded);
        dialogTargetsReset();
        suResetRecordWindows();
        FormsTable.assign(kFormSlots, FormRec{});
        Head.formCount = 2;
        FormsTable[1].id = 40;
        FormsTable[1].name = "Person";
        FormsTable[2].id = 41;
        FormsTable[2].name = "Task";
        dialogTargets().createRecordWindow = [this]() -> std::unique_ptr<RecordWindowApi> {
            return std::make_unique<SlotWindow>(shown, ++created);
        };
        lookupHooks().databaseReady = [] { return true; };
        // Folder 9 is closed to the user.
        lookupHooks().folderAccess = [](int32_t folder) -> int16_t { return folder == 9 ? 0 : 3; };
    }
    void TearDown() override {
        suUnloadSelectFieldForm();
        suResetRecordWindows();
        dialogTargetsReset();
        PersistDbTest::TearDown();
    }
    int32_t record(int32_t folder, int32_t form) {
        const int32_t id = createEl("x");
        RecordRec r = makeRecord(id, folder, form, {});
        int32_t user = -1;
        neWriteRecord(r, user);
        return id;
    }
    // The number of the window shown for these records (0: none).
    int windowFor(const std::vector<int32_t>& ids) {
        shown.clear();
        std::string size;
        suEditRecords(nullptr, ids, static_cast<int32_t>(ids.size()), 0, size);
        return shown.empty() ? 0 : shown.back();
    }
    std::vector<int> shown;
    int created = 0;
    ScriptedModals modals;
};

TEST_F(RecordsOnDbTest, RecordWindowTakesTheFirstReadableRecordsFormSlot) {
    const int32_t task = record(5, 41), person = record(5, 40), hidden = record(9, 41);
    // The reusable window of the task form's slot, kept for the next call.
    const int taskWindow = windowFor({task, person});
    ASSERT_NE(taskWindow, 0);
    EXPECT_EQ(windowFor({task}), taskWindow);
    const int personWindow = windowFor({person, task});
    EXPECT_NE(personWindow, taskWindow);
    EXPECT_EQ(windowFor({person}), personWindow);
    // A first record the user may not read, or one that does not exist:
    // slot 0, whatever the records after it are.
    const int slot0 = windowFor({hidden, task});
    EXPECT_NE(slot0, taskWindow);
    EXPECT_NE(slot0, personWindow);
    EXPECT_EQ(windowFor({99999, person}), slot0);
}

TEST_F(RecordsOnDbTest, RecordPickerListsReadableRecordsOnly) {
    const int32_t a = record(5, 40), hidden = record(9, 40), b = record(5, 41);
    std::vector<std::string> keys;
    auto tickAll = [&keys](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        keys.clear();
        for (int i = 0; i < f.lv1.Count(); ++i) {
            keys.push_back(f.lv1.Key(i));
            f.lv1.Select(i, true);
        }
        f.OkButt.Press();
    };
    modals.expect("SelectFieldForm", tickAll);
    EXPECT_EQ(suPickFromRecords({a, hidden, 88888, b}, "", false), std::to_string(a) + " " + std::to_string(b));
    EXPECT_EQ(keys, (std::vector<std::string>{"ffff" + std::to_string(a), "ffff" + std::to_string(b)}));
    // Single choice: the id of the chosen record.
    modals.expect("SelectFieldForm", [b](QWidget& w) {
        auto& f = static_cast<SelectFieldForm&>(w);
        f.lv1.Select(f.lv1.IndexOfKey("ffff" + std::to_string(b)));
        f.OkButt.Press();
    });
    EXPECT_EQ(suPickFromRecords({a, b}, "Pick one", true), std::to_string(b));
    // Cancelled: nothing chosen.
    modals.expect("SelectFieldForm", [](QWidget& w) { static_cast<SelectFieldForm&>(w).CancelButt.Press(); });
    EXPECT_EQ(suPickFromRecords({a, b}, "", false), "");
    modals.verifyAllConsumed();
}

}  // namespace
}  // namespace kzmtest
