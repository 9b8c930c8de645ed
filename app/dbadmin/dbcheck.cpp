// Integrity check and repair of the open database: the Check button's
// command (see dbcheck.h).
#include "dbadmin/dbcheck.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dblog.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/idmap.h"
#include "core/partext.h"
#include "core/services.h"
#include "dbadmin/dbcheckwin.h"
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
// Share of the progress bar taken by reading the file; the repair passes
// take the rest.
constexpr int kFileShare = 50;
// Repairs named in the summary (all of them are listed below it).
constexpr size_t kRepairsInSummary = 3;
constexpr int16_t kMoreText = 7553;
// Why the repair passes did not run.
constexpr int16_t kNotRepairedText = 7872;

void writeBack(RecordRec& record) {
    int32_t user = -1;
    neWriteRecord(record, user);
}

// Mends the record a good list entry names: a negative attachment count
// becomes 0, a record filed under another folder moves to this one. Each
// repair adds a line to repairs.
void mendRecord(RecordRec& record, int32_t folderId, std::vector<std::string>& repairs) {
    std::string attachments = adGetData(record, kAttachmentsField);
    if (ParGetNum(attachments, "filen") < 0) {
        ParSet(attachments, "filen", "0");
        adStoreData(record, kAttachmentsField, attachments, -2);
        writeBack(record);
        repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 2), {std::to_string(record.id)}));
    }
    if (record.folderId != folderId) {
        record.folderId = folderId;
        writeBack(record);
        repairs.push_back(
            glMsgArgs(txtGet(kRepairTexts, 3), {std::to_string(record.id), std::to_string(folderId)}));
    }
}

// Walks the folder's record list: bad entries (out of 1..n or naming a record
// that does not load) are dropped and the entries after them move up; good
// ones enter the referenced set and have their record mended. Returns how
// many entries were dropped.
int32_t walkFolderList(FolderRec& folder, int32_t n, IdMap& referenced, std::vector<std::string>& repairs) {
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
            mendRecord(record, folder.id, repairs);
        } else {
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
    return removed;
}

int passPercent(int pass, int32_t id, int32_t n) {
    return pass * 50 + static_cast<int>(int64_t(id) * 50 / (n + 1));
}

}  // namespace

std::vector<std::string> dpRepairDatabase(const DbCheckProgress& progress) {
    std::vector<std::string> repairs;
    // The damaged records met here are the check's findings, told in its summary.
    DamagedReadsQuiet quietReads;
    const StrovaneApi* found = strovaneApi();
    if (!found) return repairs;
    const StrovaneApi& api = *found;
    auto report = [&progress](int percent) {
        if (progress) progress(percent);
    };
    IdMap referenced;
    txtIdMapClear(referenced);
    neClearModel();
    int32_t n = 0;
    api.ffProGetElN(&n);
    txtDbLog("Restore Begin", "debug");
    txtDbLog("El N=" + std::to_string(n), "debug");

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
                const int32_t removed = walkFolderList(folder, n, referenced, repairs);
                if (removed > 0)
                    repairs.push_back(
                        glMsgArgs(txtGet(kRepairTexts, 1), {std::to_string(id), std::to_string(removed)}));
                neSaveFolder(id, folder, false);
            }
        }
        if (id % 64 == 0) report(passPercent(0, id, n));
    }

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
                txtDbLog("Lost record with id=" + std::to_string(id) + " was deleted", "check");
                repairs.push_back(glMsgArgs(txtGet(kRepairTexts, 4), {std::to_string(id)}));
            }
            if (id % 64 == 0) report(passPercent(1, id, n));
        }
    }
    report(100);
    return repairs;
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
    for (const DbDamage& d : run.findings.damaged) run.details.push_back(d.what + ": " + d.reason);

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
    const std::vector<std::string> repairs = repair([&](int percent) {
        form.SetStage(percent < 50 ? folderStage : orphanStage, kFileShare + percent * (100 - kFileShare) / 100);
        return true;
    });
    if (!repairs.empty()) {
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
    const DbCheckRun run = dpRunCheck(form, DbPath, dpRepairDatabase);
    if (run.findings.readable)
        if (const auto& prepare = dbSessionHooks().prepareWorkMode) prepare(true);
    form.Finish(run.summary, run.details);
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
