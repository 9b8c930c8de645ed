// Benchmark of the database maintenance walks on a generated database of
// 200,000 records of eight fields in 1,000 folders (ten groups of 100 under
// the main folder, 200 records each); every fifth record was rewritten
// longer after all were written, so its element is chained into parts.
// Baselines measured in the same run on the same file: a raw read of the
// whole file into memory (read() calls of 8 MiB into a buffer kept from
// round to round) and the store's byte copy (ffProMakeCopy).
// Timed: the statistics walk (dpCollectStats), the defragmented copy
// (ffProDefragment2 with the program's progress callback, and without one),
// the integrity check as Check runs it (the file walk, and the repair passes
// when it wants them) and the optimisation with nothing to purge
// (dpOptimizeDb, last; each round against a byte copy made just before it).
// Bounds: statistics <= 3 x raw read; defragmented copy <= 2 x byte copy;
// integrity check <= 10 x raw read; optimisation <= 5 x byte copy; the
// structural check every open runs (ffCheckOpenFile) <= 4 x raw read. Also
// printed: ids per second of each walk, the copy's time without the
// progress callback, the check's two steps alone (the file walk, with the
// store's part of it, and the repair passes), and the file streamed through
// one 1 MiB block with the check's time over it. Each time is the best of
// three rounds, in wall time.
//
//   --small   the test suite's run: 5,000 records in 50 folders, one round;
//             checks the counts, the repaired nothing and the reopened
//             database, and prints the ratios without judging them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchdb.h"
#include "core/services.h"
#include "dbadmin/dbcheck.h"
#include "dbadmin/dboptim.h"
#include "dbadmin/dbstats.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/openfront.h"
#include "persist/storelib.h"
#include "records/install.h"
#include "storefix.h"

namespace {

using benchdb::Times;
using benchdb::timeBest;
constexpr int32_t kMainId = 3;
constexpr int kGroups = 10;

// Every question answered Yes, every message OK; the messages are counted.
class YesToAll final : public MessageBoxService {
public:
    int msgBox(const std::string& text, int buttons, const std::string&, bool) override {
        ++shown;
        last = text;
        return (buttons & 7) == vbYesNoCancel || (buttons & 7) == vbYesNo ? vbYes : vbOK;
    }
    int shown = 0;
    std::string last;
};

// The program's folders inside the benchmark's temporary folder.
class BenchFolders final : public FolderService {
public:
    explicit BenchFolders(const QString& root) : root_(root) {
        QDir(root_).mkpath("temp");
        QDir(root_).mkpath("user");
    }
    QString programFolder() override { return root_; }
    QString userDataFolder() override { return root_ + "/user/"; }
    QString sessionTempFolder() override { return root_ + "/temp/"; }

private:
    QString root_;
};

struct Db {
    int32_t folders = 0;
    int32_t records = 0;
};

std::string recordFields(int32_t id, int32_t folder, int32_t i, bool longer) {
    std::vector<storefix::Field> fields;
    for (int f = 0; f < benchdb::kFields; ++f) {
        std::string t = benchdb::fieldText(i, f);
        if (longer && f == 2) t += std::string(600, 'n');
        fields.emplace_back(f + 1, t);
    }
    return storefix::recordContent(id, benchdb::kForm, folder, fields);
}

Db makeDatabase(const StrovaneApi& api, int32_t records, int32_t folders) {
    Db db;
    api.ffBatchBegin();
    while (benchdb::reserve(api) < kMainId) {
    }
    std::vector<int32_t> groups(kGroups);
    for (int32_t& g : groups) g = benchdb::reserve(api);
    std::vector<int32_t> folderIds(static_cast<size_t>(folders));
    for (int32_t& f : folderIds) f = benchdb::reserve(api);
    const int32_t perFolder = records / folders;
    std::vector<std::vector<int32_t>> lists(static_cast<size_t>(folders));
    std::vector<std::pair<int32_t, int32_t>> written;   // id, folder
    for (int32_t i = 0; i < records; ++i) {
        const int32_t folder = folderIds[static_cast<size_t>(i / perFolder)];
        const int32_t id = benchdb::reserve(api);
        benchdb::writeEl(api, id, recordFields(id, folder, i, false));
        lists[static_cast<size_t>(i / perFolder)].push_back(id);
        written.emplace_back(id, folder);
    }
    // Every fifth record grows beyond its block: chained parts.
    for (int32_t i = 0; i < records; i += 5)
        benchdb::writeEl(api, written[static_cast<size_t>(i)].first,
                         recordFields(written[static_cast<size_t>(i)].first, written[static_cast<size_t>(i)].second, i, true));
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.properties.clear();
    main.subfolderIds = groups;
    benchdb::writeEl(api, kMainId, storefix::folderContent(main));
    const int perGroup = folders / kGroups;
    for (int g = 0; g < kGroups; ++g) {
        storefix::FolderSpec group;
        group.id = groups[static_cast<size_t>(g)];
        group.name = "Group " + std::to_string(g);
        group.properties.clear();
        group.subfolderIds.assign(folderIds.begin() + g * perGroup, folderIds.begin() + (g + 1) * perGroup);
        benchdb::writeEl(api, group.id, storefix::folderContent(group));
    }
    for (int32_t f = 0; f < folders; ++f) {
        storefix::FolderSpec folder;
        folder.id = folderIds[static_cast<size_t>(f)];
        folder.name = "Folder " + std::to_string(f);
        folder.properties.clear();
        folder.parentId = groups[static_cast<size_t>(f / perGroup)];
        folder.recordIds = lists[static_cast<size_t>(f)];
        benchdb::writeEl(api, folder.id, storefix::folderContent(folder));
    }
    api.ffBatchEnd();
    db.folders = folders + kGroups + 1;
    db.records = records;
    return db;
}

// Reads the whole file's bytes into memory with large read() calls (8 MiB
// each) into into, a buffer kept from round to round (its pages touched by
// the round before, as the store keeps its whole-file memory from walk to
// walk: the time is the reading, not the first touch of fresh memory nor
// the allocator's state); the bytes read.
int64_t rawRead(const QString& path, std::vector<char>& into) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return 0;
    const auto size = static_cast<size_t>(QFileInfo(path).size());
    if (into.size() < size) into.resize(size);
    constexpr size_t kRead = size_t(8) << 20;
    size_t total = 0;
    ssize_t got = 0;
    while (total < size && (got = ::read(fd, into.data() + total, std::min(kRead, size - total))) > 0)
        total += static_cast<size_t>(got);
    ::close(fd);
    return static_cast<int64_t>(total);
}

// The same bytes streamed through one 1 MiB block kept from round to round
// (nothing held whole): printed beside the raw read, not a bound's base.
int64_t streamRead(const QString& path, std::vector<char>& block) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return 0;
    block.resize(size_t(1) << 20);
    int64_t total = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, block.data(), block.size())) > 0) total += got;
    ::close(fd);
    return total;
}

// The program's progress callback, counted.
int64_t gCallbackCalls = 0;
void countedDefragProgress(void* ctx, int32_t* answer, int32_t* percent) {
    ++gCallbackCalls;
    neDefragProgressFn(ctx, answer, percent);
}

bool within(const char* what, double ratio, double bound, bool small) {
    const bool ok = ratio <= bound;
    std::printf("%-40s %6.2f  (bound %.0f)%s\n", what, ratio, bound, small ? "" : ok ? "" : "  OVER");
    return ok || small;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t records = small ? 5000 : 200000;
    const int32_t folders = small ? 50 : 1000;
    const int rounds = small ? 1 : 3;

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    BenchFolders paths(dir.path());
    setFolderService(&paths);
    YesToAll answers;
    setMessageBoxService(&answers);
    benchdb::makeForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    benchdb::logInAdmin();
    const Db db = makeDatabase(*api, records, folders);
    DbPath = dir.path() + "/bench.db";
    DbFile.open = -1;
    DbFile.path = DbPath;
    const QString copyPath = dir.path() + "/copy.db";
    const QByteArray copyName = QFile::encodeName(copyPath);

    std::vector<char> rawBytes, streamBlock;
    Times raw, streamed, copy, stats, defrag, defragBare, check, storeWalk, fileWalk, repair, openCheck;
    int32_t n = 0;
    api->ffProGetElN(&n);
    StatCounts counts;
    int64_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        timeBest(raw, [&] { bytes = rawRead(DbPath, rawBytes); });
        timeBest(streamed, [&] { (void)streamRead(DbPath, streamBlock); });
        int32_t result = 0;
        QFile::remove(copyPath);
        timeBest(copy, [&] { api->ffProMakeCopy(copyName.constData(), nullptr, nullptr, &result); });
        timeBest(stats, [&] { dpCollectStats(1000, StatWalkSink{}, counts); });
        // The copy as the optimisation makes it (the program's callback),
        // and without a callback: the difference is the callback's share.
        QFile::remove(copyPath);
        gCallbackCalls = 0;
        timeBest(defrag, [&] { api->ffProDefragment2(copyName.constData(), &countedDefragProgress, nullptr, &result); });
        if (result != 0) {
            std::fprintf(stderr, "the defragmented copy failed: %d\n", result);
            return 1;
        }
        QFile::remove(copyPath);
        timeBest(defragBare, [&] { api->ffProDefragment2(copyName.constData(), nullptr, nullptr, &result); });
        answers.shown = 0;
        // The store's file walk alone, with a visitor that does nothing:
        // the part of the check's file walk the program only drives.
        timeBest(storeWalk, [&] {
            const QByteArray name = QFile::encodeName(DbPath);
            int32_t elements = 0, walked = 0;
            api->ffCheckFile(name.constData(), [](void*, int32_t, const char*, int32_t, const char*) { return 0; },
                             nullptr, nullptr, nullptr, &elements, &walked);
        });
        // The structural check every open runs: the sound file passes it.
        int32_t openResult = -1;
        timeBest(openCheck, [&] {
            char problem[256];
            int32_t capacity = sizeof problem;
            api->ffCheckOpenFile(problem, &capacity, &openResult);
        });
        if (openResult != 0) {
            std::fprintf(stderr, "the open's structural check answered %d on the sound file\n", openResult);
            return 1;
        }
        // The check as Check runs it, without its window: the file walk,
        // then the repair passes over folders and records.
        DbCheckFindings findings;
        timeBest(check, [&] {
            findings = dpCheckFile(DbPath, {});
            if (findings.repairsWanted) dpRepairDatabase({});
        });
        // Its two steps alone, to show where the check's time goes (the
        // repair passes run only when the file walk finds something to
        // repair; timed here all the same).
        timeBest(fileWalk, [&] { findings = dpCheckFile(DbPath, {}); });
        timeBest(repair, [&] { dpRepairDatabase({}); });
        // The file is sound: the check reads it whole, names nothing and
        // leaves the repair passes out.
        if (!findings.readable || findings.elements < records || !findings.damaged.empty() ||
            findings.repairsWanted) {
            std::fprintf(stderr, "the check read %d elements of the file and named %d as damaged%s%s\n",
                         findings.elements, static_cast<int>(findings.damaged.size()),
                         findings.damaged.empty() ? "" : ", the first: ",
                         findings.damaged.empty() ? "" : findings.damaged.front().reason.c_str());
            return 1;
        }
    }
    // The optimisation against a byte copy of the same file, each round
    // on the file the round before left (the first compacts the chained
    // parts, the later ones find nothing to compact).
    Times optimise, copyBefore;
    const int64_t sizeBefore = QFileInfo(DbPath).size();
    int64_t sizeAfterFirst = 0;
    int backupsAfterFirst = 0;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(copyPath);
        int32_t result = 0;
        timeBest(copyBefore, [&] { api->ffProMakeCopy(copyName.constData(), nullptr, nullptr, &result); });
        timeBest(optimise, [&] { dpOptimizeDb(true); });
        const QStringList backups = QDir(dir.path()).entryList({"bench (before optimising *).db"}, QDir::Files);
        if (round == 0) {
            sizeAfterFirst = QFileInfo(DbPath).size();
            backupsAfterFirst = static_cast<int>(backups.size());
        }
        for (const QString& b : backups) QFile::remove(dir.filePath(b));
    }

    // What the walks saw, and the database open again from its copy.
    const bool ok = counts.records == db.records && counts.folders == db.folders && counts.last >= db.records / 5 &&
                    DbFile.open == -1 && backupsAfterFirst == 1 && sizeAfterFirst < sizeBefore;
    std::printf("%d records in %d folders, %d ids, %.1f MB, %d chained parts\n", db.records, db.folders, n,
                static_cast<double>(bytes) / 1e6, counts.last + counts.middle);
    if (!ok) {
        std::fprintf(stderr, "counted %d records, %d folders, %d last parts; open %d, %d backups, %lld -> %lld bytes\n",
                     counts.records, counts.folders, counts.last, DbFile.open, backupsAfterFirst,
                     static_cast<long long>(sizeBefore), static_cast<long long>(sizeAfterFirst));
        return 1;
    }
    std::printf("best of %d rounds, wall time\n", rounds);
    std::printf("raw read %.3f s, byte copy %.3f s, statistics %.3f s, defragmented copy %.3f s, check %.3f s, "
                "optimisation %.3f s (byte copy before it %.3f s)\n",
                raw.wall, copy.wall, stats.wall, defrag.wall, check.wall, optimise.wall, copyBefore.wall);
    std::printf("the check's file walk %.3f s (the store's part of it %.3f s), its repair passes %.3f s\n",
                fileWalk.wall, storeWalk.wall, repair.wall);
    std::printf("the open's structural check %.3f s (raw read / that: %.1f)\n", openCheck.wall,
                raw.wall / openCheck.wall);
    std::printf("the file streamed through one 1 MiB block %.3f s (check / that: %.2f)\n", streamed.wall,
                check.wall / streamed.wall);
    std::printf("ids per second: statistics %.0f, defragmented copy %.0f, check %.0f, optimisation %.0f\n",
                n / stats.wall, n / defrag.wall, n / check.wall, n / optimise.wall);
    std::printf("progress callback: %lld calls a copy; the copy without it %.3f s (%.1f%% less)\n",
                static_cast<long long>(gCallbackCalls), defragBare.wall,
                100.0 * (1.0 - defragBare.wall / defrag.wall));
    bool inBounds = true;
    inBounds &= within("statistics / raw read", stats.wall / raw.wall, 3, small);
    inBounds &= within("defragmented copy / byte copy", defrag.wall / copy.wall, 2, small);
    inBounds &= within("check / raw read", check.wall / raw.wall, 10, small);
    inBounds &= within("optimisation / byte copy", optimise.wall / copyBefore.wall, 5, small);
    // Every open runs it: a few reads of the file from memory, well below
    // the full check (2.7 x raw read, 0.4 x the check, when it was set).
    inBounds &= within("open's structural check / raw read", openCheck.wall / raw.wall, 4, small);
    api->ffClose();
    setMessageBoxService(nullptr);
    setFolderService(nullptr);
    if (small) return 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return inBounds ? 0 : 1;
}
