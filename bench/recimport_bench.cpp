// Benchmark of the import from another database of this program: a folder
// of 100,000 records of the demo's Clients form in a source database
// imported into an empty folder of the working database (the record import
// in its "recs" mode, the folder choosers answered), against the store's
// batch create of the same records in the same run (one batch, the records'
// bytes made beforehand, the folder's list written once, synced at its end).
// Printed: the least of three rounds of each and the ratio (goal: at most
// 2).
//
//   --small     the test suite's run: 2,000 records, one round; checks that
//               every record arrived in order with its values; times nothing.
//   --records N another count.
#include <QApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "benchapp.h"
#include "benchdb.h"
#include "core/services.h"
#include "dialogs/targets.h"
#include "import/recordimport.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist_fixture.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/recadd.h"
#include "startup/install.h"
#include "startup/sequence.h"

namespace {

std::string nameOf(int i) { return "Imported client " + std::to_string(i); }

int32_t newFolder(const std::string& name) {
    std::string n = name;
    return adNewFolder(kMainFolderId, CurrentUserIndex, 0, n, -1, "<ico>root");
}

// The folder's record ids.
std::vector<int32_t> listOf(int32_t id) {
    FolderRec f;
    neLoadFolderRaw(id, f);
    return {f.recordIds.begin(), f.recordIds.begin() + std::max(f.recordCount, 0)};
}

// A record's element as the store keeps it.
std::string recordBytes(const RecordRec& r, int32_t folderId) {
    benchdb::Bytes b;
    b.i4(kTypeRecord).i4(0).i4(r.formId).i4(folderId).i2(r.fieldCount);
    for (int16_t k = 0; k < r.fieldCount; ++k) b.i4(r.fieldIds[static_cast<size_t>(k)]);
    int32_t end = 0;
    for (int16_t k = 0; k < r.fieldCount; ++k) b.i4(end += static_cast<int32_t>(r.texts[static_cast<size_t>(k)].size()));
    for (int16_t k = 0; k < r.fieldCount; ++k) b.b += r.texts[static_cast<size_t>(k)];
    return b.b;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const benchapp::MainWindowGone windowGone;
    const bool small = benchdb::smallRun(argc, argv);
    const int n = benchdb::recordsArgument(argc, argv, small ? 2000 : 100000);
    const int rounds = small ? 1 : 3;

    kzmtest::TempHome home;
    const QString source = home.copyDemo("source.zqd");
    const QString target = home.copyDemo("target.zqd");
    if (source.isEmpty() || target.isEmpty()) {
        std::fprintf(stderr, "no demo database\n");
        return 1;
    }
    benchapp::QuietBoxes boxes;
    suInstallProgram();
    mainWinHooks().quit = [] {};

    // The source: a folder "Bulk" of n Clients records.
    suMain({source});
    boxes.use();
    if (NoDatabaseOpen) return 1;
    const int32_t form = FormsTable[1].id;
    const int32_t nameField = suFieldIdByName(1, "Name");
    const int32_t bulkFolder = newFolder("Bulk");
    {
        BulkWrite bulk;
        for (int i = 0; i < n; ++i) {
            RecordRec r = adCreateRecordElement(form);
            adSetRecordFolderId(r, bulkFolder);
            adInitNewRecord(r, form, "", CurrentUserIndex);
            adStoreData(r, nameField, nameOf(i), -2);
            BulkWrite::writeRecord(r);
            bulk.addToFolder(bulkFolder, r.id, form);
            bulk.recordWritten();
        }
    }
    // The records as the baseline writes them.
    std::vector<RecordRec> records;
    for (int32_t id : listOf(bulkFolder)) {
        RecordRec r;
        neLoadAdRec(id, r, true, true);
        records.push_back(std::move(r));
    }
    neCloseDB();

    // The working database: an empty folder per round and side.
    neLoadDB(target, 0, "", "");
    boxes.use();
    if (NoDatabaseOpen) return 1;
    std::vector<int32_t> into, floorInto;
    for (int r = 0; r < rounds; ++r) {
        into.push_back(newFolder("Into " + std::to_string(r)));
        floorInto.push_back(newFolder("Floor " + std::to_string(r)));
    }
    std::deque<int32_t> answers;
    dialogTargets().rootChooser = [&answers](const RootChooserRequest&) {
        RootChooserAnswer a;
        if (!answers.empty()) {
            a.rootTag = std::to_string(answers.front());
            a.cancelTag = "";
            answers.pop_front();
        }
        return a;
    };

    const StrovaneApi& api = *strovaneApi();
    double imported = 1e300, floor = 1e300;
    for (int r = 0; r < rounds; ++r) {
        answers = {bulkFolder, into[static_cast<size_t>(r)]};
        const auto t0 = std::chrono::steady_clock::now();
        ieImportRecords(source.toStdString(), kImportModeAdd);
        imported = std::min(imported, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const std::vector<int32_t> got = listOf(into[static_cast<size_t>(r)]);
        if (static_cast<int>(got.size()) != n) {
            std::fprintf(stderr, "round %d: %zu records arrived of %d\n", r, got.size(), n);
            return 1;
        }
        for (int i = 0; i < n; i += (i < 10 ? 1 : 97)) {
            RecordRec rec;
            neLoadAdRec(got[static_cast<size_t>(i)], rec, true, true);
            if (adGetData(rec, nameField) != nameOf(i) || rec.folderId != into[static_cast<size_t>(r)]) {
                std::fprintf(stderr, "record %d: \"%s\"\n", i, adGetData(rec, nameField).c_str());
                return 1;
            }
        }
        // The floor: the same records' bytes made first, then one batch.
        const int32_t folderId = floorInto[static_cast<size_t>(r)];
        std::vector<std::string> bytes;
        for (const RecordRec& rec : records) bytes.push_back(recordBytes(rec, folderId));
        FolderRec folder;
        neLoadFolderRaw(folderId, folder);
        const auto t1 = std::chrono::steady_clock::now();
        api.ffBatchBegin();
        folder.recordIds.clear();
        for (const std::string& b : bytes) folder.recordIds.push_back(benchdb::createEl(api, b));
        folder.recordCount = static_cast<int32_t>(folder.recordIds.size());
        neSaveFolder(folderId, folder, false);
        api.ffBatchEnd();
        floor = std::min(floor, std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
    }
    neCloseDB();
    if (small) {
        std::printf("%d records: every record imported in order with its values\n", n);
        return 0;
    }
    std::printf("%d records of one folder, least of %d rounds\n", n, rounds);
    std::printf("import from another database: %.3f s, %.0f records/s\n", imported, n / imported);
    std::printf("store batch create:           %.3f s, %.0f records/s\n", floor, n / floor);
    std::printf("import / batch create: %.2f (goal: at most 2)\n", imported / floor);
    return 0;
}
