// The access tests' database: the records layer's test database with users,
// groups and a few more folders, numbered texts that name their id and
// line, and fakes of the message box and the folder views.
//
//   groups: 7 "Staff" level 1, 8 "Editors" level 2, 9 "Admins" level 3
//   users (index: id, group): 0: 100 Staff, 1: 101 Staff, 2: 102 Admins,
//   3: 103 Editors
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fake_services.h"
#include "records/services.h"
#include "records_db.h"

namespace kzmtest {

// The views service's folder and record calls, recorded.
class RecordingViews final : public RecordViewsService {
public:
    RecordingViews() { setRecordViewsService(this); }
    ~RecordingViews() override { setRecordViewsService(nullptr); }
    RecordingViews(const RecordingViews&) = delete;
    RecordingViews& operator=(const RecordingViews&) = delete;

    std::vector<int32_t> rootsSet;
    std::vector<std::string> calls;   // "<call> <ids>" in order
    bool refuseLeave = false, cancelWindow = false, withoutList = false;
    int32_t shownForm = -1;
    int32_t currentRecord = 0;
    int32_t pendingRow = 0, noColumn = 0, picked = 0;
    std::string treeKey;
    std::vector<int32_t> rows, selected;  // grid rows' record ids, selection
    bool onlyOne = false, isBusy = false;
    // The folder view's filter (none while it has no rules).
    RuleSet filter;
    RecordHost* host = nullptr;
    RecordRec* now = nullptr;
    std::function<void(const std::vector<int32_t>&)> onDelete;
    // Runs after a record was asked to be shown (the main window making it
    // current).
    std::function<void(int32_t)> onShow;

    std::string recordTitle(const RecordRec& r) override { return "title" + std::to_string(r.id); }
    std::string menuIconIndex(const std::string&) override { return "1"; }
    void calcErrorIndicator(bool, const std::string&) override {}
    void setRoot(int32_t folderId, int32_t select) override {
        rootsSet.push_back(folderId);
        note("setRoot", {folderId, select});
    }
    int32_t pendingGridRecordId() override { return pendingRow; }
    bool commitPendingGridRow() override {
        note("commitRow", {});
        return !refuseLeave;
    }
    bool pendingGridHasColumn(int32_t elementId) override { return elementId != noColumn; }
    RecordHost* mainHost() override { return host; }
    RecordRec* recordNow() override { return now; }
    void showRecordAccess(int32_t id) override { note("access", {id}); }
    int32_t shownFormId() override { return shownForm; }
    bool newRecordWindow(int32_t formIndex, int32_t recordId) override {
        note("window", {formIndex, recordId});
        return cancelWindow;
    }
    void deleteRecords(const std::vector<int32_t>& ids) override {
        note("delete", ids);
        if (onDelete) onDelete(ids);
    }
    void dropNewRecord(int32_t id) override {
        note("drop", {id});
        if (onDelete) onDelete({id});
    }
    bool rootShownWithoutList() override { return withoutList; }
    void addRecordRows(const std::vector<int32_t>& ids, bool) override { note("rows", ids); }
    void showRecord(int32_t id) override {
        note("show", {id});
        if (onShow) onShow(id);
    }
    void newRecordShown(int32_t id) override { note("shown", {id}); }
    void selectRecordRows(int32_t first, int32_t last) override { note("select", {first, last}); }
    void folderChanged(const FolderRec& f) override { note("folder", {f.id, f.recordCount}); }
    int32_t currentRecordId() override { return currentRecord; }
    int32_t gridRowOf(int32_t id) override {
        note("rowOf", {id});
        return 7;
    }
    void gridPainting(bool on) override { note("painting", {on ? 1 : 0}); }
    void removeRecordRow(int32_t id) override { note("remove", {id}); }
    void fillRecords(const FolderRec& f) override { note("fill", {f.id, f.recordCount}); }
    bool refreshRowsKeepCurrent() override {
        note("refresh", {});
        return false;
    }
    void treeEnsureNode(int32_t id) override { note("node", {id}); }
    bool treeRemoveFolderNode(int32_t id) override {
        note("unnode", {id});
        return true;
    }
    void selectRootNode() override { note("selectNode", {}); }
    std::string treeSelectedKey() override {
        note("treeKey", {});
        return treeKey;
    }
    int32_t gridRowCount(int32_t) override { return static_cast<int32_t>(rows.size()); }
    int32_t gridRowRecordId(int32_t, int32_t row) override { return rows.at(static_cast<size_t>(row)); }
    std::vector<int32_t> selectedRecordIds(int32_t) override { return selected; }
    void removeListRows(int32_t grid, const std::vector<int32_t>& ids) override {
        std::vector<int32_t> all{grid};
        all.insert(all.end(), ids.begin(), ids.end());
        note("listRows", all);
    }
    void focusGrid(int32_t grid) override { note("focus", {grid}); }
    void fillRecordIds(const std::vector<int32_t>& ids) override { note("fillIds", ids); }
    bool recordMenuOnlyOne() override { return onlyOne; }
    int32_t selectFolder(int32_t start) override {
        note("pick", {start});
        return picked;
    }
    bool busy() override { return isBusy; }
    bool folderFilter(int32_t, RuleSet& set) override {
        if (filter.rules.empty()) return false;
        set = filter;
        return true;
    }
    void statusMessage(int32_t n) override { note("status", {n}); }

private:
    void note(const std::string& what, const std::vector<int32_t>& ids) {
        std::string s = what;
        for (int32_t id : ids) s += " " + std::to_string(id);
        calls.push_back(s);
    }
};

class AccessDbTest : public RecordsDbTest {
protected:
    static constexpr int32_t kStaff = 7, kEditors = 8, kAdmins = 9;

    void SetUp() override;
    void TearDown() override;

    // Writes a folder element with the given properties (rights keys).
    void putFolderWithProps(int32_t id, int32_t parent, const std::string& name,
                            const std::string& props, const std::vector<int32_t>& subfolders,
                            const std::vector<int32_t>& records);
    // Makes user index u current without a login; -1 logs out.
    static void becomeUser(int32_t u);
    // The texts of the messages shown so far, and forgets them.
    std::vector<std::string> takeMessages();

    FakeMessageBox box_;
    RecordingViews views_;
    size_t seen_ = 0;
};

}  // namespace kzmtest
