// The record, folder and page action tests' database: the access tests'
// database with a few more folders and records, a catalog that lists the
// keys under test, the engine's hooks reset, and a host window that
// records what the actions asked of it.
//
//   3 Main {4, 5, 6, 8}: records 10, 11, 12 (Person), 13, 14 (Item)
//   4 Hidden (custom rights, no group key): record 20
//   5 Other: records 15 (Person), 16 (Item)
//   6 Bin, the Recycle Bin {7}
//   7 Binned (inside the Recycle Bin)
//   8 Second: record 17 (Person)
//
// The main folder takes no new records: additions go to Other or Second.
//
// Users (index: group, level on Main): 0 Staff 1, 1 Staff 1, 2 Admins 3,
// 3 Editors 2. Record 10 is related to 13 and 14 through Items (element 7)
// and names 11 in its link field Friend (element 2).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "../records/access_fixture.h"
#include "actions/actionhooks.h"
#include "actions/catalog.h"
#include "actions/dispatcher.h"
#include "fake_services.h"

namespace kzmtest {

// A host window that records the steps asked of it.
class FakeHost final : public ActionHost {
public:
    explicit FakeHost(std::string name = "MainForm", int64_t handle = 1) : name_(std::move(name)), handle_(handle) {}
    std::string windowName() const override { return name_; }
    int64_t windowHandle() const override { return handle_; }
    int32_t formFormPart() const override { return page; }
    void setFormFormPart(int32_t p) override {
        page = p;
        pagesSet.push_back(p);
    }
    void closeOk() override { ++closes; }
    void frNavRecords(int32_t step) override { steps.push_back(step); }

    int32_t page = 0;
    std::vector<int32_t> pagesSet, steps;
    int closes = 0;

private:
    std::string name_;
    int64_t handle_;
};

class ActionsDbTest : public AccessDbTest {
protected:
    static constexpr int32_t kOther = 5, kBin = 6, kBinned = 7, kSecond = 8;
    static constexpr int32_t kStaffUser = 0, kAdminUser = 2, kEditorUser = 3;

    void SetUp() override;
    void TearDown() override;

    // Runs key through the dispatcher with the fixture's record, host and
    // frame; the result text.
    std::string run(const std::string& key, ActionParams p = {});
    // Opens folder id as the main window's current folder (RootNow).
    static void showFolder(int32_t id);
    // The stored record list of folder id.
    static std::vector<int32_t> folderRecords(int32_t id);
    // The lines of the database log so far.
    std::vector<std::string> logLines() const;

    RecordRec record_;    // context record (id -1: none)
    FakeHost main_{"MainForm", 1};
    ActionHost* host_ = &main_;
    VarFrame vars_;
    FakeDbLog log_;
    std::vector<ActionDef> savedCatalog_;
};

}  // namespace kzmtest
