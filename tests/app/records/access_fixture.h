// The access tests' database: the records layer's test database with users,
// groups and a few more folders, numbered texts that name their id and
// line, and fakes of the message box and the folder views.
//
//   groups: 7 "Staff" level 1, 8 "Editors" level 2, 9 "Admins" level 3
//   users (index: id, group): 0: 100 Staff, 1: 101 Staff, 2: 102 Admins,
//   3: 103 Editors
#pragma once

#include <cstdint>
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

    std::string recordTitle(const RecordRec& r) override { return "title" + std::to_string(r.id); }
    std::string menuIconIndex(const std::string&) override { return "1"; }
    void calcErrorIndicator(bool, const std::string&) override {}
    void setRoot(int32_t folderId) override { rootsSet.push_back(folderId); }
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
