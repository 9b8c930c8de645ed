// Bulk paths of the program against the store's own batch work on the same
// records, in one run (each figure the least of its rounds, wall time: the
// syncs are what a user waits for; processor time of the thread beside it).
//
//   replace  find and replace changing field F1 in 50,000 of 100,000
//            records of one folder (fdReplaceRecords, the records read from
//            the store) against the store's batch rewrite of the same
//            records with their contents made beforehand. Goal: at most 2.
//   parser   a parser run making 100,000 records from a text of 100,000
//            blocks of three lines (psParseText, one record a block into a
//            folder) against cutting the text and taking the three values of
//            every block into a record in memory (psExtractFields, the
//            parser definition read once as the run reads it) plus the
//            store's batch create of the same records and their folder.
//            Goal: at most 3.
//   restore  the maintenance window's record restore of 10,000 records
//            (dpRestoreRecords, every question answered Yes) against the
//            store's batch create of the same records and their folder.
//            Goal: at most 2.
//
// Each database is made in a temporary folder (TMPDIR) in set-up, not
// timed. Options besides Google Benchmark's own:
//   --records=N  records of the replace folder (100000; half are changed)
//   --blocks=N   blocks of the parser's text (100000)
//   --restore=N  records restored (10000)
//   --rounds=N   rounds of each case (3)
//   --small      the test suite's run: 2,000 / 2,000 / 500, one round; checks
//                the records each path wrote (values, folder lists, counts)
//                and times nothing (exit status 1 on a mismatch).
#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actions/variables.h"
#include "benchdb.h"
#include "codepages.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "dbadmin/dbrestore.h"
#include "persist/dbclose.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "parsers/parseengine.h"
#include "parsers/parserdefs.h"
#include "queries/findsearch.h"
#include "records/install.h"
#include "storefix.h"

namespace {

using benchdb::kForm;
using benchdb::reserve;
using benchdb::Times;
using benchdb::timeBest;
using benchdb::writeEl;
constexpr int32_t kMainId = 3;

// Every question answered Yes; the last text kept.
class YesBoxes final : public MessageBoxService {
public:
    int msgBox(const std::string& text, int, const std::string&, bool) override {
        last = text;
        return vbYes;
    }
    std::string last;
};

int optionValue(int argc, char** argv, const char* name, int fallback) {
    const size_t n = std::strlen(name);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return std::atoi(argv[i] + n + 1);
    return fallback;
}

// The value of field F1 of record i: every other record holds "alpha".
std::string nameOf(int32_t i, const char* word) {
    return i % 2 == 0 ? std::string("Client ") + word + " " + std::to_string(i) : "Client " + std::to_string(i);
}

std::string recordOf(int32_t id, int32_t folder, int32_t i, const char* word) {
    std::vector<storefix::Field> fields;
    fields.emplace_back(1, nameOf(i, word));
    for (int f = 2; f <= benchdb::kFields; ++f) fields.emplace_back(f, benchdb::fieldText(i, f - 1));
    return storefix::recordContent(id, kForm, folder, fields);
}

// A new store in dir with the main folder and folder "Work" (empty); its id.
int32_t newDatabase(const StrovaneApi& api, const QTemporaryDir& dir) {
    neClearModel();
    benchdb::openStore(dir);
    // The file counts as the program's open database (the restore closes it).
    DbFile.open = -1;
    DbFile.path = dir.path() + "/bench.db";
    api.ffBatchBegin();
    while (reserve(api) < kMainId) {
    }
    const int32_t work = reserve(api);
    // Element 5 is the Recycle Bin (the restore writes its folder there).
    const int32_t bin = reserve(api);
    storefix::FolderSpec main;
    main.id = kMainId;
    main.name = "Main";
    main.parentId = -1;
    main.subfolderIds = {work};
    writeEl(api, kMainId, storefix::folderContent(main));
    storefix::FolderSpec recycle;
    recycle.id = bin;
    recycle.name = "Recycle Bin";
    recycle.parentId = -1;
    writeEl(api, bin, storefix::folderContent(recycle));
    storefix::FolderSpec spec;
    spec.id = work;
    spec.name = "Work";
    spec.parentId = kMainId;
    writeEl(api, work, storefix::folderContent(spec));
    api.ffBatchEnd();
    return work;
}

// Records 0..n-1 of folder, with their contents, in one batch; their ids.
std::vector<int32_t> batchCreate(const StrovaneApi& api, int32_t folder, int32_t n, const char* word) {
    std::vector<int32_t> ids;
    ids.reserve(static_cast<size_t>(n));
    api.ffBatchBegin();
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = reserve(api);
        writeEl(api, id, recordOf(id, folder, i, word));
        ids.push_back(id);
    }
    storefix::FolderSpec spec;
    spec.id = folder;
    spec.name = "Work";
    spec.parentId = kMainId;
    spec.recordIds = ids;
    writeEl(api, folder, storefix::folderContent(spec));
    api.ffBatchEnd();
    return ids;
}

// ---------------------------------------------------------------- replace

FindSettings replaceSettings(int32_t folder) {
    FindSettings s;
    s.options.codePage = codecCodePage();
    s.terms = fdSplitTerms("alpha", s.options.codePage);
    s.folderId = folder;
    s.fieldId = 1;
    return s;
}

// Field F1 of every record of ids (record numbers 2k) holds its word again.
bool checkNames(const std::vector<int32_t>& ids, const char* word) {
    neClearRecordCache();
    for (size_t k = 0; k < ids.size(); ++k) {
        RecordRec r;
        neLoadAdRec(ids[k], r, true, false);
        if (adGetData(r, 1) != nameOf(static_cast<int32_t>(2 * k), word)) {
            std::fprintf(stderr, "record %d holds \"%s\"\n", ids[k], adGetData(r, 1).c_str());
            return false;
        }
    }
    return true;
}

bool runReplace(const StrovaneApi& api, int32_t n, int rounds, bool small, double& ratio) {
    QTemporaryDir dir;
    const int32_t folder = newDatabase(api, dir);
    const std::vector<int32_t> all = batchCreate(api, folder, n, "alpha");
    std::vector<int32_t> changed;
    for (size_t k = 0; k < all.size(); k += 2) changed.push_back(all[k]);
    // The store's rewrite puts "alpha" back: the contents made beforehand.
    std::vector<std::string> back;
    for (size_t k = 0; k < changed.size(); ++k)
        back.push_back(recordOf(changed[k], folder, static_cast<int32_t>(2 * k), "alpha"));
    const auto rewrite = [&] {
        api.ffBatchBegin();
        for (size_t k = 0; k < changed.size(); ++k) writeEl(api, changed[k], back[k]);
        api.ffBatchEnd();
    };
    const FindSettings settings = replaceSettings(folder);
    Times replace, store;
    for (int round = 0; round < rounds; ++round) {
        neClearRecordCache();
        int32_t saved = 0;
        timeBest(replace, [&] { saved = fdReplaceRecords(changed, settings, "omega", nullptr); });
        if (saved != static_cast<int32_t>(changed.size())) {
            std::fprintf(stderr, "replace saved %d of %zu records\n", saved, changed.size());
            return false;
        }
        if (small && !checkNames(changed, "omega")) return false;
        timeBest(store, rewrite);
        if (small && !checkNames(changed, "alpha")) return false;
    }
    f2CloseDB();
    ratio = replace.wall / store.wall;
    if (!small)
        std::printf("replace %zu of %d records      %8.3f %8.3f | store rewrite %8.3f %8.3f | %5.2f (goal 2)\n",
                    changed.size(), n, replace.wall, replace.thread, store.wall, store.thread, ratio);
    return true;
}

// ---------------------------------------------------------------- parser

std::string parserText(int32_t n) {
    std::string text;
    text.reserve(static_cast<size_t>(n) * 64);
    for (int32_t i = 0; i < n; ++i) {
        if (i > 0) text += "----\r\n";
        text += "Name: " + nameOf(i, "alpha") + "\r\nCity: " + benchdb::fieldText(i, 1) +
                "\r\nAmount: " + benchdb::fieldText(i, 3);
    }
    return text;
}

std::string parserDef(int32_t folder) {
    std::string def;
    ParSet(def, "id", "1");
    ParSet(def, "form_id", std::to_string(kForm));
    ParSet(def, "new_rec", "1");
    ParSet(def, "sep", "1");
    ParSet(def, "sep_text", "----[BR]");
    ParSet(def, "root_set", "1");
    ParSet(def, "root_id", std::to_string(folder));
    const char* const lefts[] = {"Name: ", "City: ", "Amount: "};
    const int fields[] = {1, 2, 4};
    ParSet(def, "field_n", "3");
    for (int i = 0; i < 3; ++i) {
        ParSet(def, psRuleKey("field_id", i), std::to_string(fields[i]));
        ParSet(def, psRuleKey("field_bl", i), lefts[i]);
        ParSet(def, psRuleKey("field_br", i), i < 2 ? "[BR]" : "[END]");
    }
    return def;
}

// Cutting the text and taking the values alone: records in memory.
size_t splitAndExtract(const std::string& text, const std::string& def) {
    const std::string sep = "----\r\n";
    VarFrame vars;
    PsRules rules = psReadRules(def);
    size_t made = 0, start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        const std::string block = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        RecordRec record;
        record.formId = kForm;
        psExtractFields(block, record, rules, vars, false);
        made += record.texts.empty() ? 0 : 1;
        if (at == std::string::npos) break;
        start = at + sep.size();
    }
    return made;
}

bool runParser(const StrovaneApi& api, int32_t n, int rounds, bool small, double& ratio) {
    const std::string text = parserText(n);
    Times run, extract, create;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const int32_t folder = newDatabase(api, dir);
        const std::string def = parserDef(folder);
        RecordRec record;
        VarFrame vars;
        timeBest(run, [&] { psParseText(text, record, def, vars); });
        FolderRec f;
        neLoadFolderRaw(folder, f);
        if (f.recordCount != n) {
            std::fprintf(stderr, "the parser's folder lists %d of %d records\n", f.recordCount, n);
            return false;
        }
        if (small) {
            neClearRecordCache();
            for (int32_t i = 0; i < n; ++i) {
                RecordRec r;
                neLoadAdRec(f.recordIds[static_cast<size_t>(i)], r, true, false);
                if (adGetData(r, 1) != nameOf(i, "alpha") || adGetData(r, 2) != benchdb::fieldText(i, 1) ||
                    adGetData(r, 4) != benchdb::fieldText(i, 3) || adRecordFolderId(r) != folder) {
                    std::fprintf(stderr, "parsed record %d: \"%s\" \"%s\" \"%s\"\n", i, adGetData(r, 1).c_str(),
                                 adGetData(r, 2).c_str(), adGetData(r, 4).c_str());
                    return false;
                }
            }
        }
        size_t made = 0;
        timeBest(extract, [&] { made = splitAndExtract(text, def); });
        if (made != static_cast<size_t>(n)) return false;
        f2CloseDB();
        QTemporaryDir other;
        const int32_t target = newDatabase(api, other);
        timeBest(create, [&] { batchCreate(api, target, n, "alpha"); });
        f2CloseDB();
    }
    ratio = run.wall / (extract.wall + create.wall);
    if (!small)
        std::printf("parser run of %d blocks          %8.3f %8.3f | cut+extract %8.3f %8.3f + batch create %8.3f %8.3f | "
                    "%5.2f (goal 3)\n",
                    n, run.wall, run.thread, extract.wall, extract.thread, create.wall, create.thread, ratio);
    return true;
}

// ---------------------------------------------------------------- restore

bool runRestore(const StrovaneApi& api, int32_t n, int rounds, bool small, YesBoxes& boxes, double& ratio) {
    restoreHooks().endProgram = [] {};
    // The runs before may have put another message service in place.
    setMessageBoxService(&boxes);
    Times restore, create;
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir dir;
        const int32_t folder = newDatabase(api, dir);
        const std::vector<int32_t> ids = batchCreate(api, folder, n, "alpha");
        neClearModel();
        timeBest(restore, [&] { dpRestoreRecords(); });
        // The restore closed the file: the restore folder is read again.
        neClearModel();
        f2OpenDB(dir.path() + "/bench.db");
        FolderRec f;
        neLoadFolderRaw(5, f);
        f.recordIds.resize(static_cast<size_t>(std::max(f.recordCount, 0)));
        if (f.recordIds != ids) {
            std::fprintf(stderr, "the restore folder lists %d of %d records\n", f.recordCount, n);
            return false;
        }
        if (small) {
            for (int32_t i = 0; i < n; ++i) {
                RecordRec r;
                neLoadAdRec(ids[static_cast<size_t>(i)], r, true, false);
                if (adRecordFolderId(r) != 5 || adGetData(r, 1) != nameOf(i, "alpha")) {
                    std::fprintf(stderr, "restored record %d is in folder %d\n", i, adRecordFolderId(r));
                    return false;
                }
            }
        }
        f2CloseDB();
        QTemporaryDir other;
        const int32_t target = newDatabase(api, other);
        timeBest(create, [&] { batchCreate(api, target, n, "alpha"); });
        f2CloseDB();
    }
    ratio = restore.wall / create.wall;
    if (!small)
        std::printf("restore of %d records            %8.3f %8.3f | batch create %8.3f %8.3f | %5.2f (goal 2)\n", n,
                    restore.wall, restore.thread, create.wall, create.thread, ratio);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool small = benchdb::smallRun(argc, argv);
    const int records = small ? 2000 : optionValue(argc, argv, "--records", 100000);
    const int blocks = small ? 2000 : optionValue(argc, argv, "--blocks", 100000);
    const int restored = small ? 500 : optionValue(argc, argv, "--restore", 10000);
    const int rounds = small ? 1 : optionValue(argc, argv, "--rounds", 3);
    const StrovaneApi* api = strovaneApi();
    if (api == nullptr) {
        std::fprintf(stderr, "no store library\n");
        return 1;
    }
    adInstallHooks();
    YesBoxes boxes;
    setMessageBoxService(&boxes);
    benchdb::makeForm();
    benchdb::logInAdmin();
    if (!small)
        std::printf("%-34s %8s %8s   %s\n", "runner (least of rounds)", "wall s", "thread s", "baseline, ratio of wall");
    double replace = 0, parser = 0, restore = 0;
    if (!runReplace(*api, records, rounds, small, replace)) return 1;
    if (!runParser(*api, blocks, rounds, small, parser)) return 1;
    if (!runRestore(*api, restored, rounds, small, boxes, restore)) return 1;
    if (small) {
        std::printf("replace, parser run and restore wrote every record, with its values and folder\n");
        return 0;
    }
    // The options above are this program's own: Google Benchmark sees none.
    int none = 1;
    benchmark::Initialize(&none, argv);
    return 0;
}
