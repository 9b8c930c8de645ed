// The folder, record and database commands on the folder views' test
// database (views_fixture.h) with a Recycle Bin added, user 2 (group
// Admins, full rights) logged in unless a test logs in another:
//
//   3 "Main" {4, 5, 7, 8, 46}
//   +-- 46 "Bin" (the Recycle Bin): record 48 (form 1)
//       +-- 47 "Old": records 40, 41, 42 (form 1)
//
// Records carry the previous-folder field of a move where a test needs it.
// Texts the commands show read "<id>/<line>" ("[*]" kept where a value
// goes in). The main window is the fixture's TestHost, registered as the
// form runtime's main host; ReportList is a second real grid on the main
// surface; progress calls, beeps and the command hooks' calls are recorded.
#pragma once

#include <string>
#include <vector>

#include "fake_services.h"
#include "grids/gridview.h"
#include "views_fixture.h"

namespace kzmtest {

class CommandsTest : public FolderViewTest {
protected:
    static constexpr int32_t kBin = 46, kOld = 47, kBinRecord = 48;

    void SetUp() override;
    void TearDown() override;

    // Makes store elements (spare ones) until ids up to maxId exist, so that
    // records and folders can be written under them.
    // (The store leaves a few ids out, so the ids below 128 are the ones to
    // name in advance.)
    void ensureIds(int32_t maxId);
    // Makes n spare elements and gives their ids.
    std::vector<int32_t> makeIds(int32_t n);
    // Opens folder id in the main window (frSetRoot) and forgets the
    // messages of placing the form (the test forms' grid element has no
    // sheet of its own).
    void openFolder(int32_t id);
    // Selects the rows of these records in grid g (by record id), nothing
    // else.
    static void selectRecords(Grid& g, const std::vector<int32_t>& ids);
    // Whether record id still exists in the store.
    static bool recordExists(int32_t id);
    // The folder's record ids as stored.
    static std::vector<int32_t> folderRecords(int32_t id);
    // The record's folder id as stored.
    static int32_t folderOf(int32_t id);
    // The percents the progress panel was given, in order.
    std::vector<double> percents() const;

    Grid reportList;
    FakeProgress progress;
    int beeps = 0;
    std::vector<std::string> hookCalls;
};

}  // namespace kzmtest
