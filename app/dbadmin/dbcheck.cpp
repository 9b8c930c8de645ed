// Integrity check and repair of the open database: the Check button's
// command (see dbcheck.h).
#include "dbadmin/dbcheck.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <set>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/counted.h"
#include "core/dblog.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "dbadmin/dbcheckwin.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbdamage.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/attachments.h"
#include "records/recadd.h"
#include "ui/shownow.h"
#include "ui/modal.h"

namespace {

constexpr int32_t kTypeFolderOld1 = 0x40000001;
constexpr int32_t kTypeRecord1 = 0x30000001;
constexpr int32_t kTypeRecord2 = 0x30000002;

// Texts of the question, the window's stages and the repairs.
constexpr int16_t kQuestionTexts = 7550;
constexpr int16_t kStageTexts = 7551;
constexpr int16_t kRepairTexts = 7552;
// Lines of kRepairTexts naming a record the damage took: deleted, or only
// taken out of its folder's list.
constexpr int16_t kLostDeletedLine = 7, kLostKeptLine = 8;
// The names of elements ("record [*]", "of [*]").
constexpr int16_t kElementNames = 7554;
// Share of the progress bar taken by reading the file; the repair passes
// take the rest.
constexpr int kFileShare = 50;
// Repairs named in the summary (all of them are listed below it).
constexpr size_t kRepairsInSummary = 3;
constexpr int16_t kMoreText = 7553;
// Line of kMoreText: no element damaged, but the lists needed repairs.
constexpr int16_t kListsMendedLine = 6;
// Why the repair passes did not run.
constexpr int16_t kNotRepairedText = 7872;
// "Damaged elements left as they are: [*]."
constexpr int16_t kLeftText = 8703;

void writeBack(RecordRec& record) {
    int32_t user = -1;
    neWriteRecord(record, user);
}

// A folder as the repairs name it: its name in quotes, its id when it has none.
std::string folderLabel(const std::map<int32_t, std::string>& names, int32_t id) {
    const auto found = names.find(id);
    if (found == names.end() || found->second.empty()) return std::to_string(id);
    return "\"" + found->second + "\"";
}

// What the first pass learns of the folders' lists: for each listed record
// the first folder listing it (in id order) and the folder it is filed
// under; the further listings; each folder's name and subfolders.
struct Listings {
    IdMap first;     // record -> first folder listing it
    IdMap filed;     // record -> the folder id the record names
    std::vector<std::pair<int32_t, int32_t>> more;  // (record, folder) listed again
    std::map<int32_t, std::string> names;
    std::map<int32_t, std::vector<int32_t>> subfolders;
};

// Mends the attachment count of the record a good list entry names: a
// negative count becomes 0 (one repair line).
void mendAttachments(RecordRec& record, std::vector<std::string>& repairs) {
    std::string attachments = adGetData(record, kAttachmentsField);
    if (ParGetNum(attachments, "filen") < 0) {
        ParSet(attachments, "filen", "0");
        adStoreData(record, kAttachmentsField, attachments, -2);
        writeBack(record);
        repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 2), {std::to_string(record.id)}));
    }
}

// Walks the folder's record list: bad entries (out of 1..n or naming a record
// that does not load) are dropped and the entries after them move up; good
// ones enter the referenced set and the listings, and have their attachment
// count mended. Returns the entries dropped, in list order.
std::vector<int32_t> walkFolderList(FolderRec& folder, int32_t n, IdMap& referenced, Listings& listings,
                                    std::vector<std::string>& repairs) {
    std::vector<int32_t> dropped;
    const int32_t c0 = folder.recordCount;
    if (folder.recordIds.size() < static_cast<size_t>(c0)) folder.recordIds.resize(c0);
    int32_t c = c0, removed = 0, i = 0;
    while (i <= c0 - 1) {
        if (removed > 0 && i < c) folder.recordIds[i] = folder.recordIds[i + removed];
        const int32_t e = folder.recordIds[i];
        bool bad = e < 1 || e > n;
        RecordRec record;
        if (!bad) {
            neLoadAdRec(e, record, true, false);
            bad = RecordLoadFailed;
        }
        if (!bad) {
            txtIdMapSet(referenced, e, 1);
            if (txtIdMapGet(listings.first, e) <= 0) {
                txtIdMapSet(listings.first, e, folder.id);
                txtIdMapSet(listings.filed, e, record.folderId);
            } else {
                listings.more.emplace_back(e, folder.id);
            }
            mendAttachments(record, repairs);
        } else {
            dropped.push_back(e);
            ++removed;
            --c;
            --i;
            if (c == 0) break;
        }
        if (i >= c - 1) break;
        ++i;
    }
    folder.recordCount = c;
    folder.recordIds.resize(static_cast<size_t>(c));
    return dropped;
}

// The folders of the tree: the main folder and every folder its subfolder
// lists reach.
std::set<int32_t> treeFolders(const Listings& listings) {
    std::set<int32_t> tree;
    std::vector<int32_t> open{kMainFolderId};
    while (!open.empty()) {
        const int32_t id = open.back();
        open.pop_back();
        if (!tree.insert(id).second) continue;
        const auto found = listings.subfolders.find(id);
        if (found != listings.subfolders.end())
            for (const int32_t sub : found->second)
                if (sub > 0) open.push_back(sub);
    }
    return tree;
}

// Gives every listed record one folder: a record listed by several folders
// stays in the one it is filed under when that one lists it, else in the
// first of the tree's folders listing it (else the first listing it), and
// the other folders' lists lose it; a record filed under another folder than
// the one listing it is filed under that one. Each change is one repair
// line, so that a second check finds nothing to do.
void settleListings(Listings& listings, std::vector<std::string>& repairs) {
    const std::set<int32_t> tree = treeFolders(listings);
    // Every folder listing a record listed more than once, in id order.
    std::map<int32_t, std::vector<int32_t>> listedBy;
    for (const auto& [record, folder] : listings.more) {
        std::vector<int32_t>& by = listedBy[record];
        if (by.empty()) by.push_back(txtIdMapGet(listings.first, record));
        by.push_back(folder);
    }
    std::map<int32_t, std::vector<int32_t>> dropFrom;  // folder -> records it no longer lists
    for (auto& [record, by] : listedBy) {
        const int32_t filed = txtIdMapGet(listings.filed, record);
        int32_t keeper = 0;
        if (std::find(by.begin(), by.end(), filed) != by.end()) keeper = filed;
        for (size_t k = 0; keeper == 0 && k < by.size(); ++k)
            if (tree.count(by[k])) keeper = by[k];
        if (keeper == 0) keeper = by.front();
        txtIdMapSet(listings.first, record, keeper);
        for (const int32_t folder : by)
            if (folder != keeper) dropFrom[folder].push_back(record);
        // Listed twice by the folder that keeps it: that list is rewritten
        // with its first entry only.
        if (std::count(by.begin(), by.end(), keeper) > 1) dropFrom[keeper];
        repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 6), {std::to_string(record), folderLabel(listings.names, keeper)}));
    }
    for (auto& [id, records] : dropFrom) {
        FolderRec folder;
        neLoadFolderRaw(id, folder);
        if (folder.hidden != 0) continue;
        std::sort(records.begin(), records.end());
        const auto end = folder.recordIds.begin() + std::clamp<int32_t>(folder.recordCount, 0,
                                                                         static_cast<int32_t>(folder.recordIds.size()));
        // A record listed twice by one folder keeps its first entry there.
        std::set<int32_t> seen;
        const auto kept = std::remove_if(folder.recordIds.begin(), end, [&](int32_t r) {
            const bool drop = std::binary_search(records.begin(), records.end(), r) ||
                              (txtIdMapGet(listings.first, r) == id && !seen.insert(r).second);
            return drop;
        });
        folder.recordCount = static_cast<int32_t>(kept - folder.recordIds.begin());
        folder.recordIds.resize(static_cast<size_t>(folder.recordCount));
        neSaveFolder(id, folder, false);
    }
    // Each record filed under the folder that keeps it (the map's pairs in
    // key order; -1 marks none, key 0 is the map's placeholder).
    for (const std::vector<IdPair>& bucket : listings.first.buckets)
        for (const IdPair& pair : bucket) {
        const int32_t record = pair.key, folder = pair.value;
        if (record <= 0 || folder <= 0 || txtIdMapGet(listings.filed, record) == folder) continue;
        RecordRec r;
        neLoadAdRec(record, r, true, false);
        if (RecordLoadFailed) continue;
        r.folderId = folder;
        writeBack(r);
        repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 3), {std::to_string(record), folderLabel(listings.names, folder)}));
        }
}

int passPercent(int pass, int32_t id, int32_t n) {
    return pass * 50 + static_cast<int>(int64_t(id) * 50 / (n + 1));
}

}  // namespace

namespace {

// A record the damage left unreadable, named as a user knows it: as the
// file check named it, else by its number and the folder that listed it.
std::string lostRecordName(const std::map<int32_t, std::string>& named, const Listings& listings, int32_t id,
                           int32_t folder) {
    if (const auto found = named.find(id); found != named.end() && !found->second.empty()) return found->second;
    std::string name = glMsgArgs(txtGet(kElementNames, 0), {std::to_string(id)});
    const auto f = listings.names.find(folder);
    if (f != listings.names.end() && !f->second.empty()) name += " " + glMsgArgs(txtGet(kElementNames, 4), {f->second});
    return name;
}

// Whether a list entry the walk dropped names a record the damage left
// unreadable (its element is a record, or the file check found it
// damaged), rather than no record at all.
bool namesDamagedRecord(const StrovaneApi& api, const std::map<int32_t, std::string>& named, int32_t id, int32_t n) {
    if (id < 1 || id > n - 1) return false;
    if (named.count(id)) return true;
    int32_t q = id, type = 0;
    api.ffProGetElType(&q, &type);
    return dpIsRecordType(type);
}

}  // namespace

DbRepairs dpRepairDatabaseFor(const DbCheckProgress& progress, const DbCheckFindings* findings) {
    DbRepairs out;
    std::vector<std::string>& repairs = out.lines;
    // The damaged records met here are the check's findings, told in its summary.
    DamagedReadsQuiet quietReads;
    const StrovaneApi* found = strovaneApi();
    if (!found) return out;
    const StrovaneApi& api = *found;
    auto report = [&progress](int percent) {
        if (progress) progress(percent);
    };
    // The damaged elements as the file check named them.
    std::map<int32_t, std::string> named;
    if (findings)
        for (const DbDamage& d : findings->damaged)
            if (d.id > 0) named.emplace(d.id, d.what);
    IdMap referenced;
    txtIdMapClear(referenced);
    Listings listings;
    neClearModel();
    int32_t n = 0;
    api.ffProGetElN(&n);
    txtDbLog("Restore Begin", "debug");
    txtDbLog("El N=" + std::to_string(n), "debug");

    // Records a folder listed that could not be read, with that folder, in
    // the order met.
    std::vector<std::pair<int32_t, int32_t>> unreadableListed;
    // Folders are read without the user's access filter: a folder hidden
    // from the user still lists its records.
    int32_t unreadable = 0;
    for (int32_t id = 1; id <= n - 1; ++id) {
        if (dpIsFolderType(dpFirstPartType(api, id))) {
            txtDbLog("Root Found with ID=" + std::to_string(id), "debug");
            FolderRec folder;
            neLoadFolderRaw(id, folder);
            if (folder.hidden != 0) {
                if (unreadable == 0) unreadable = id;
            } else {
                listings.names[id] = folder.name;
                listings.subfolders[id].assign(
                    folder.subfolderIds.begin(),
                    folder.subfolderIds.begin() + std::clamp<int32_t>(folder.subfolderCount, 0,
                                                                      static_cast<int32_t>(folder.subfolderIds.size())));
                int32_t gone = 0;
                for (const int32_t e : walkFolderList(folder, n, referenced, listings, repairs)) {
                    if (namesDamagedRecord(api, named, e, n)) unreadableListed.emplace_back(e, id);
                    else ++gone;
                }
                if (gone > 0)
                    repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 1),
                                                {folderLabel(listings.names, id), std::to_string(gone)}));
                neSaveFolder(id, folder, false);
            }
        }
        if (id % 64 == 0) report(passPercent(0, id, n));
    }
    // One folder for every listed record, and the record filed under it.
    settleListings(listings, repairs);

    // The records the damage took: each one listed, named with the folder
    // that listed it; deleted below when its element is a record's.
    std::map<int32_t, std::string> lost;
    for (const auto& [record, folder] : unreadableListed)
        if (!lost.count(record) && txtIdMapGet(referenced, record) != 1)
            lost.emplace(record, lostRecordName(named, listings, record, folder));
    std::set<int32_t> deleted;
    if (unreadable != 0) {
        // The records of a folder that could not be read look unlisted;
        // deleting them would lose data the check cannot see.
        txtDbLog("Folder with id=" + std::to_string(unreadable) +
                     " could not be read: no unlisted record was deleted",
                 "error");
        repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 5), {std::to_string(unreadable)}));
    } else {
        for (int32_t id = 1; id <= n - 1; ++id) {
            int32_t q = id, type = 0;
            api.ffProGetElType(&q, &type);
            if (dpIsRecordType(type) && txtIdMapGet(referenced, id) != 1) {
                RecordRec record;
                neLoadAdRec(id, record, true, false);
                adDeleteRecordFiles(record);
                f2DeleteEl(id);
                deleted.insert(id);
                txtDbLog("Lost record with id=" + std::to_string(id) + " was deleted", "check");
                if (const auto l = lost.find(id); l != lost.end())
                    repairs.push_back(glMsgArgs(txtGet(kRepairTexts, kLostDeletedLine), {l->second}));
                else
                    repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 4), {std::to_string(id)}));
            }
            if (id % 64 == 0) report(passPercent(1, id, n));
        }
    }
    // Listed records the damage took whose element stays (its kind cannot
    // be read, or a folder could not be read): only out of their folder.
    for (const auto& [id, name] : lost) {
        if (!deleted.count(id)) repairs.push_back(glMsgArgs(txtGet(kRepairTexts, kLostKeptLine), {name}));
        out.lost.push_back(name);
    }
    report(100);
    return out;
}

std::vector<std::string> dpRepairDatabase(const DbCheckProgress& progress) {
    return dpRepairDatabaseFor(progress, nullptr).lines;
}

bool dpRepairApplies(const DbCheckFindings& findings) {
    if (!findings.readable) return false;
    return std::all_of(findings.damaged.begin(), findings.damaged.end(),
                       [](const DbDamage& d) { return d.id != 0 && (d.record || d.listsSound); });
}

std::string dpNotRepairedReason(const DbCheckFindings& findings) {
    std::vector<std::string> named;
    bool layout = false;
    for (const DbDamage& d : findings.damaged) {
        if (d.id != 0 && (d.record || d.listsSound)) continue;
        if (d.id == 0) {
            if (layout) continue;
            layout = true;
        }
        named.push_back(d.what);
    }
    if (named.empty()) return txtGet(kNotRepairedText, 0);
    constexpr size_t kNamed = 3;
    if (named.size() > kNamed) {
        const size_t more = named.size() - kNamed;
        named.resize(kNamed);
        named.push_back(std::to_string(more) + " more");
    }
    std::string what;
    for (size_t k = 0; k < named.size(); ++k) what += (k == 0 ? "" : k + 1 == named.size() ? " and " : ", ") + named[k];
    return glMsgArgs(txtGet(kNotRepairedText, 1), {what + (named.size() == 1 ? " is" : " are")});
}

DbCheckRun dpRunCheck(DbCheckForm& form, const QString& path, const DbRepairPasses& repair,
                      const DbLoadCheck& loading) {
    DbCheckRun run;
    const std::string fileStage = txtGet(kStageTexts, 1);
    form.SetStage(fileStage, 0);
    run.findings = dpCheckFile(path, [&form, &fileStage](int percent) {
        form.SetStage(fileStage, percent * kFileShare / 100);
        return true;
    });
    // Whether the repair passes could run on what the file check found
    // (before the head and forms join it).
    const bool applies = dpRepairApplies(run.findings);
    bool loads = true;
    if (loading && run.findings.readable) {
        std::vector<DbDamage> found = loading();
        loads = found.empty();
        // The head and the forms come first, as the opening reads them; one
        // the file check named already is not named twice.
        std::erase_if(found, [&run](const DbDamage& d) {
            return std::any_of(run.findings.damaged.begin(), run.findings.damaged.end(),
                               [&d](const DbDamage& e) { return e.id == d.id; });
        });
        run.findings.damaged.insert(run.findings.damaged.begin(), found.begin(), found.end());
    }
    run.details = dpDamageLines(run.findings);

    run.summary = dpCheckSummary(run.findings);
    if (!loads) {
        run.summary += "\r\n" + (applies ? std::string("Nothing was repaired: the database's head or "
                                                      "forms cannot be read, and the check cannot "
                                                      "mend them.")
                                          : dpNotRepairedReason(run.findings));
        return run;
    }
    // On a sound database the repair passes would change nothing.
    if (!run.findings.readable || !repair || !run.findings.repairsWanted) return run;
    if (!applies) {
        run.summary += "\r\n" + dpNotRepairedReason(run.findings);
        return run;
    }
    const std::string folderStage = txtGet(kStageTexts, 2), orphanStage = txtGet(kStageTexts, 3);
    run.repairRan = true;
    DbRepairs done = repair(
        [&](int percent) {
            form.SetStage(percent < 50 ? folderStage : orphanStage, kFileShare + percent * (100 - kFileShare) / 100);
            return true;
        },
        run.findings);
    const std::vector<std::string>& repairs = done.lines;
    run.lost = std::move(done.lost);
    if (!repairs.empty()) {
        // Repairs on a file with no damaged element: the summary says what
        // needed them, never that no damage was found.
        if (run.findings.damaged.empty() && !run.findings.stopped)
            run.summary = glMsgArgs(glCountForm(txtGet(kMoreText, kListsMendedLine), run.findings.elements),
                                    {QLocale().toString(static_cast<qlonglong>(run.findings.elements)).toStdString()});
        run.summary += "\r\n" + txtGet(kRepairTexts, 0) + " ";
        for (size_t k = 0; k < std::min(repairs.size(), kRepairsInSummary); ++k)
            run.summary += (k ? "; " : "") + repairs[k];
        if (repairs.size() > kRepairsInSummary)
            run.summary += " " + glMsgArgs(txtGet(kMoreText, 3), {std::to_string(repairs.size() - kRepairsInSummary)});
        run.summary += ".";
        run.details.insert(run.details.end(), repairs.begin(), repairs.end());
    }
    run.repairs = repairs;
    return run;
}

JobOutcome dpCheckOutcome(const DbCheckRun& run) {
    JobOutcome o;
    o.name = jobName(JobName::Check);
    // The summary says why the file cannot be read.
    if (!run.findings.readable)
        o.end = JobEnd::Failed;
    else if (run.findings.stopped)
        o.end = JobEnd::Cancelled;
    if (run.findings.readable && !run.repairRan) {
        // Counted as the summary names them: the layout's damage once.
        int64_t left = 0;
        bool layout = false;
        for (const DbDamage& d : run.findings.damaged) {
            if (d.id == 0 && std::exchange(layout, true)) continue;
            ++left;
        }
        if (left > 0) o.counts.push_back({txtGetOr(kLeftText, 0, "Damaged elements left as they are: [*]."), left, true});
    }
    o.lost.records = static_cast<int64_t>(run.lost.size());
    o.lost.named = run.lost;
    o.lines.push_back(run.summary);
    return o;
}

void dpCheckDatabase() {
    const std::string question = txtGet(kQuestionTexts, 0) + "\r\n\r\n" + txtGet(kQuestionTexts, 1);
    if (suMsgBox(question, vbYesNo | vbQuestion) != vbYes) return;
    const StrovaneApi* api = strovaneApi();
    if (!api) return;

    DbCheckForm form;
    form.setWindowModality(Qt::ApplicationModal);
    // On the screen and painted before the check starts: the window never
    // shows what is behind it while the first stage runs.
    uiShowAndPaint(form);
    // The user stays where they were: the folder and record shown, the
    // panes as they are. Only repairs change what the main window shows; it
    // is built again then, on the same folder and record where they remain.
    const int32_t folderShown = RootNow.id, recordShown = RecordNow.id;
    const DbCheckRun run = dpRunCheck(form, DbPath, [](const DbCheckProgress& progress, const DbCheckFindings& findings) {
        return dpRepairDatabaseFor(progress, &findings);
    });
    if (run.findings.readable && !run.repairs.empty()) {
        if (const auto& prepare = dbSessionHooks().prepareWorkMode) prepare(true);
        if (const auto& back = dbSessionHooks().showFolderRecord) back(folderShown, recordShown);
    }
    // The end through the one routine for a job's last words: its first
    // line ends the window's stages, the summary follows.
    form.Finish(jobOutcomeMessage(dpCheckOutcome(run)), run.details);
    uiShowModal(form);
}

bool dpIsFolderType(int32_t type) { return type == kTypeFolderOld1 || type == kTypeFolder; }

bool dpIsRecordType(int32_t type) {
    return type == kTypeRecord || type == kTypeRecord1 || type == kTypeRecord2;
}

int32_t dpFirstPartType(const StrovaneApi& api, int32_t id) {
    int32_t q = id, blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    api.ffProGetLayoutEl(&q, &blockSize, &freeBytes, &parent, &next, &exists);
    if (exists == 0 || parent != 0) return 0;
    int32_t type = 0;
    q = id;
    api.ffProGetElType(&q, &type);
    return type;
}
