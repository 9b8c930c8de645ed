// Benchmark of the find window's search: a database of 100,000 records of a
// form with 20 text fields in a tree of 10 folders, made in set-up and not
// timed; the search "alpha AND beta OR gamma" over the whole tree, the
// terms held by 0.5% of the records. The baseline, measured in the same
// run, is the plain scan: every record read from the record cache and each
// of its 20 stored texts searched for the three terms with cp::findNoCase,
// nothing else. Timed: the narrowed find (all fields searched, the store's
// engine selecting the records that may hold a term), the full find (the
// same with the narrowing switched off: every record read and matched),
// each with and without whole words and match case, with the record cache
// warm and emptied; and replacing in every listed record (about 500)
// against loading, changing (adSetData) and saving (neSaveRecord) the same
// records directly.
// Goals, by processor time of the thread: narrowed find / plain scan at
// most 1, full find / plain scan at most 3, replace / direct at most 1.5.
// Each time is the best of three rounds.
//
//   --small   the test suite's run: 2,000 records; checks that the finds
//             and the plain scan list the same records and that a replace
//             writes every listed record, and times nothing.
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchdb.h"
#include "codepages.h"
#include "core/codec.h"
#include "persist/access.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "persist/walks.h"
#include "queries/findsearch.h"
#include "records/install.h"
#include "storefix.h"

namespace {

using benchdb::kTextFields;
using benchdb::kTextForm;
using benchdb::Times;
using benchdb::timeBest;
constexpr int32_t kMainId = 3;
constexpr int kFolders = 10;
// Records holding the terms: one in 200.
constexpr int32_t kHitEvery = 200;
constexpr int kAlphaField = 5;
constexpr int kGammaField = 12;
const char* const kSearch = "alpha AND beta OR gamma";

std::string fieldValue(int32_t i, int f) {
    if (i % kHitEvery == 7) {
        if (f == kAlphaField) return "alpha and beta notes " + std::to_string(i);
        if (f == kGammaField) return "gamma ray " + std::to_string(i);
    }
    return "Text " + std::to_string(i * 31 + f) + " of field " + std::to_string(f) + ", lorem ipsum dolor";
}

struct Db {
    std::vector<int32_t> folders;  // the main folder first
    std::vector<int32_t> ids;
};

// The main folder with three subfolders, each with two of its own: ten
// folders; record i lies in folder i mod 10.
Db makeDatabase(const StrovaneApi& api, int32_t n) {
    Db db;
    api.ffBatchBegin();
    while (benchdb::reserve(api) < kMainId) {
    }
    db.folders.push_back(kMainId);
    for (int k = 1; k < kFolders; ++k) db.folders.push_back(benchdb::reserve(api));
    std::vector<std::vector<int32_t>> records(kFolders);
    db.ids.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = benchdb::reserve(api);
        const int k = i % kFolders;
        std::vector<storefix::Field> fields;
        for (int f = 1; f <= kTextFields; ++f) fields.emplace_back(f, fieldValue(i, f));
        benchdb::writeEl(api, id, storefix::recordContent(id, kTextForm, db.folders[static_cast<size_t>(k)], fields));
        records[static_cast<size_t>(k)].push_back(id);
        db.ids.push_back(id);
    }
    // 3 -> 1, 2, 3; 1 -> 4, 5; 2 -> 6, 7; 3 -> 8, 9 (positions in folders).
    const auto parentOf = [](int k) { return k <= 3 ? 0 : (k - 2) / 2; };
    for (int k = 0; k < kFolders; ++k) {
        storefix::FolderSpec spec;
        spec.id = db.folders[static_cast<size_t>(k)];
        spec.name = k == 0 ? "Main" : "Folder " + std::to_string(k);
        spec.parentId = k == 0 ? -1 : db.folders[static_cast<size_t>(parentOf(k))];
        spec.properties.clear();
        spec.recordIds = records[static_cast<size_t>(k)];
        for (int c = 1; c < kFolders; ++c)
            if (parentOf(c) == k) spec.subfolderIds.push_back(db.folders[static_cast<size_t>(c)]);
        benchdb::writeEl(api, spec.id, storefix::folderContent(spec));
    }
    api.ffBatchEnd();
    return db;
}

FindSettings settingsFor(bool wholeWord, bool matchCase) {
    FindSettings s;
    s.options.codePage = codecCodePage();
    s.terms = fdSplitTerms(kSearch, s.options.codePage);
    s.options.wholeWord = wholeWord;
    s.options.matchCase = matchCase;
    s.folderId = kMainId;
    s.subfolders = true;
    return s;
}

// The find: the ids of the records with hits, in the walk's order.
std::vector<int32_t> findIds(const FindSettings& settings, bool narrow) {
    FindNarrowing = narrow;
    std::vector<int32_t> out;
    FindWalk walk(settings);
    RecordRec record;
    std::string hit;
    while (walk.next(record, hit))
        if (!hit.empty()) out.push_back(record.id);
    FindNarrowing = true;
    return out;
}

// The plain scan: each record from the cache, each stored text searched
// for the three terms, joined (alpha AND beta) OR gamma.
std::vector<int32_t> plainScan(const std::vector<int32_t>& ids, int codePage) {
    std::vector<int32_t> out;
    RecordRec record;
    for (const int32_t id : ids) {
        neLoadAdRec(id, record, false, false);
        for (const std::string& text : record.texts) {
            const bool a = cp::findNoCase(codePage, text, "alpha") != std::string::npos;
            const bool b = cp::findNoCase(codePage, text, "beta") != std::string::npos;
            const bool c = cp::findNoCase(codePage, text, "gamma") != std::string::npos;
            if ((a && b) || c) {
                out.push_back(id);
                break;
            }
        }
    }
    return out;
}

// Puts the two fields of the listed records back as made, loading,
// changing and saving each record directly.
void restoreDirectly(const std::vector<int32_t>& ids, const std::vector<int32_t>& numbers) {
    for (size_t k = 0; k < ids.size(); ++k) {
        RecordRec record;
        neLoadAdRec(ids[k], record, false, false);
        adSetData(record, kAlphaField, fieldValue(numbers[k], kAlphaField), -1);
        adSetData(record, kGammaField, fieldValue(numbers[k], kGammaField), -1);
        neSaveRecord(record, false, false);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const int32_t n = small ? 2000 : 100000;

    QTemporaryDir dir;
    const StrovaneApi* api = benchdb::openStore(dir);
    if (api == nullptr) return 1;
    benchdb::makeTextForm();
    lookupHooks().databaseReady = [] { return true; };
    adInstallHooks();
    // One user of a group with full rights, logged in.
    GroupRec admins;
    admins.id = 1;
    admins.name = "Admins";
    admins.access = 3;
    GroupList.items = {admins};
    GroupList.count = 1;
    UserRec user;
    user.id = 1;
    user.groupId = 1;
    user.login = "bench";
    user.active = 1;
    UserList.items = {user};
    UserList.count = 1;
    neUpdateUserGroupIndexes();
    CurrentUserIndex = 0;
    const Db db = makeDatabase(*api, n);
    const int codePage = codecCodePage();

    // The walk's order of every record, for the plain scan.
    std::vector<int32_t> walkOrder;
    {
        RecordWalker walker;
        glNextRecordWalk(walker, kMainId, true);
        for (RecordRec r = glNextRecordWalk(walker, 0, false); r.id != -1; r = glNextRecordWalk(walker, 0, false))
            walkOrder.push_back(r.id);
    }
    const std::vector<int32_t> expected = plainScan(walkOrder, codePage);
    const FindSettings plain = settingsFor(false, false);
    const std::vector<int32_t> narrowed = findIds(plain, true);
    const std::vector<int32_t> full = findIds(plain, false);
    if (expected.empty() || narrowed != expected || full != expected || walkOrder.size() != static_cast<size_t>(n)) {
        std::fprintf(stderr, "%zu records walked; scan %zu, narrowed %zu, full %zu records listed\n",
                     walkOrder.size(), expected.size(), narrowed.size(), full.size());
        return 1;
    }
    // The record numbers of the listed records, for putting them back.
    std::vector<int32_t> numbers;
    for (const int32_t id : expected)
        numbers.push_back(static_cast<int32_t>(std::find(db.ids.begin(), db.ids.end(), id) - db.ids.begin()));

    if (small) {
        const int32_t saved = fdReplaceRecords(expected, plain, "delta", nullptr);
        if (saved != static_cast<int32_t>(expected.size()) || !findIds(plain, true).empty()) {
            std::fprintf(stderr, "replace saved %d of %zu records\n", saved, expected.size());
            return 1;
        }
        restoreDirectly(expected, numbers);
        if (findIds(plain, true) != expected) {
            std::fprintf(stderr, "the records put back are not found again\n");
            return 1;
        }
        api->ffClose();
        std::printf("%d records: narrowed and full find list the %zu records of the plain scan; replace wrote them\n",
                    n, expected.size());
        return 0;
    }

    const int rounds = 3;
    Times scan;
    for (int round = 0; round < rounds; ++round) timeBest(scan, [&] { plainScan(walkOrder, codePage); });
    std::printf("%d records x %d text fields in %d folders, \"%s\" in %zu records; best of %d rounds\n", n,
                kTextFields, kFolders, kSearch, expected.size(), rounds);
    std::printf("plain scan (records cached):              %.3f s / %.3f s (wall / thread)\n", scan.wall,
                scan.thread);
    std::printf("%-42s %8s %8s %10s\n", "runner", "wall s", "thread s", "ratio");
    struct Variant {
        const char* name;
        bool wholeWord;
        bool matchCase;
    };
    const Variant variants[] = {{"", false, false}, {", whole word", true, false}, {", match case", false, true},
                                {", whole word, match case", true, true}};
    for (const bool narrow : {true, false})
        for (const Variant& v : variants)
            for (const bool cold : {false, true}) {
                const FindSettings s = settingsFor(v.wholeWord, v.matchCase);
                Times t;
                for (int round = 0; round < rounds; ++round) {
                    if (cold) {
                        neClearFolderCache();
                        neClearRecordCache();
                    } else {
                        findIds(s, narrow);
                    }
                    timeBest(t, [&] { findIds(s, narrow); });
                }
                const std::string name = std::string(narrow ? "narrowed find" : "full find") + v.name +
                                         (cold ? ", cache emptied" : ", cache warm");
                std::printf("%-42s %8.3f %8.3f %10.2f\n", name.c_str(), t.wall, t.thread, t.thread / scan.thread);
            }
    Times replace, direct;
    for (int round = 0; round < rounds; ++round) {
        timeBest(replace, [&] { fdReplaceRecords(expected, plain, "delta", nullptr); });
        timeBest(direct, [&] { restoreDirectly(expected, numbers); });
    }
    std::printf("replace in %zu records:                   %8.3f %8.3f %10.2f (against direct)\n", expected.size(),
                replace.wall, replace.thread, replace.thread / direct.thread);
    std::printf("load, adSetData, neSaveRecord directly:   %8.3f %8.3f\n", direct.wall, direct.thread);
    std::printf("goals (thread): narrowed find <= 1, full find <= 3 (against the plain scan); replace <= 1.5\n");
    api->ffClose();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    return 0;
}
