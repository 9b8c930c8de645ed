// Record links and attachments: the work of the actions over the link list
// (field -20) and the attachment list (field -10) of the context record.
#include "attachactions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>
#include <vector>

#include "core/codec.h"
#include "core/safewrite.h"
#include "core/dblog.h"
#include "core/idlist.h"
#include "core/mask.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/sysnames.h"
#include "dispatcher.h"
#include "persist/filecheck.h"
#include "persist/filevalue.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/fieldvalues.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "records/services.h"
#include "variables.h"

namespace {

// Keys of attachment k in the attachment list.
std::string attachmentKey(int32_t k, const char* what) {
    return "file" + std::to_string(k) + what;
}

// The file name attachment k was added with, as the database's text (for a
// script's mask) and as the system keeps it.
std::string attachmentName(const std::string& list, int32_t k) {
    return neShownFileName(ParGet(list, attachmentKey(k, "addedfrom")));
}
QString attachmentFileName(const std::string& list, int32_t k) {
    return neStoredFileName(ParGet(list, attachmentKey(k, "addedfrom")));
}

// Deletes, with their stored files, the attachments for which doomed(k)
// holds, each examined once while later ones move down; the count deleted.
template <typename Pred>
int32_t deleteAttachments(std::string& list, Pred doomed) {
    int32_t n = ParGetNum(list, "filen");
    int32_t deleted = 0;
    for (int32_t k = 0; k < n;) {
        if (doomed(k)) {
            adDeleteAttachment(list, static_cast<int16_t>(k));
            --n;
            ++deleted;
        } else {
            ++k;
        }
    }
    return deleted;
}

}  // namespace

void bbLinksAction(ActionCall& call) {
    std::string list = adGetData(call.record, kFieldRecordLinks);
    std::string result;
    const std::string mode = bbModeWord(call.p[0]);
    if (mode.empty() || mode == "add" || mode == "del") {
        int32_t count = 0;
        std::vector<int32_t> ids;
        bbSplitIds(bbGetVar(call.vars, call.p[1]), ids, count, " ");
        for (int32_t i = 0; i < count; ++i) {
            const int32_t id = ids[static_cast<size_t>(i)];
            const bool changed = mode == "del" ? bbIdListRemove(list, id) : bbIdListAdd(list, id);
            if (changed) bbIdListAdd(result, id);
        }
    } else if (mode == "dea") {
        result = list;
        list.clear();
    } else if (mode == "get") {
        result = list;
    }
    adSetData(call.record, kFieldRecordLinks, list);
    call.result = result;
}

namespace {

// The files "attach" works on: a readable file alone, else the plain files
// of a folder that match mask ("" every file), in name order, at most
// kMaxAttachFiles.
std::vector<QString> gatherFiles(const QString& path, const std::string& mask) {
    const QFileInfo info(path);
    if (info.isFile() && neCheckFile(path, true, true, false)) return {path};
    if (!info.isDir() || !neDirExists(path)) return {};
    std::vector<QString> files;
    const QStringList names = QDir(path).entryList(QDir::Files, QDir::Name);
    bool capped = false;
    for (const QString& name : names) {
        if (!glMaskMatch(codecFromQString(name), mask == "*.*" ? std::string() : mask, true)) continue;
        if (static_cast<int32_t>(files.size()) == kMaxAttachFiles) {
            capped = true;
            break;
        }
        files.push_back(QDir(path).filePath(name));
    }
    if (capped)
        txtDbLog("Only the first " + std::to_string(kMaxAttachFiles) + " files of " + glPathText(path) +
                     " were attached",
                 "warning");
    return files;
}

// Deletes the attachments of file's name older than the file; true when
// one was deleted (the list is then written back).
bool replaceOlder(RecordRec& record, const QString& file) {
    FileStampRec stamp;
    sysFileWriteTime(file, stamp);
    const std::string time = neFormatFileTime(stamp);
    // Names are compared letter for letter: in a database whose code page
    // lacks some letters, two files differing only in those are not one.
    const QString name = neShownFileName(QFileInfo(file).fileName());
    std::string list = adGetData(record, kAttachmentsField);
    const int32_t deleted = deleteAttachments(list, [&](int32_t k) {
        return attachmentFileName(list, k) == name && ParGet(list, attachmentKey(k, "modified")) < time;
    });
    if (deleted == 0) return false;
    adSetData(record, kAttachmentsField, list);
    return true;
}

}  // namespace

int32_t bbAttachAction(ActionCall& call) {
    const QString path = codecToQString(bbExpanded(call, 0));
    const std::string mask = bbTrimmed(call, 1);
    const std::string& mode = call.p[2];
    int32_t count = 0;
    for (const QString& file : gatherFiles(path, mask)) {
        if (mode == "parse") {
            recordSlots().autoParse(neReadTextFile(file), call.record);
            continue;
        }
        if (mode == "replace_by_date" && !replaceOlder(call.record, file)) continue;
        if (adAddFileToRecord(call.record, file) == -1) ++count;
    }
    call.result = std::to_string(count);
    return count;
}

bool bbAttachCreateAction(ActionCall& call) {
    // Only the name part counts, so the file stays in the run's temporary folder.
    const std::string name = glFileName(bbExpanded(call, 0));
    if (name.empty() || name == "." || name == "..") {
        bbLogScriptError("Error while creating attachment: Bad file name");
        return false;
    }
    const QString path = QDir(suSessionTempFolder()).filePath(codecToQString(name));
    const std::string content = bbExpanded(call, 1) + "\r\n";
    std::string failure;
    if (!suWriteFileWhole(path, content, "Create attachment", true, &failure)) {
        bbLogScriptError("Error while creating attachment: " + failure);
        return false;
    }
    if (adAddFileToRecord(call.record, path) == -1) return true;
    bbLogScriptError("Error while creating attachment: the file could not be attached");
    return false;
}

int32_t bbAttachDeleteAction(ActionCall& call) {
    if (adRecordAccessLevel(call.record, 0, -1, -1) <= 1) return 0;
    const std::string mask = bbExpanded(call, 0);
    std::string list = adGetData(call.record, kAttachmentsField);
    const int32_t deleted =
        deleteAttachments(list, [&](int32_t k) { return glMaskMatch(attachmentName(list, k), mask, true); });
    adSetData(call.record, kAttachmentsField, list);
    call.result = std::to_string(deleted);
    return deleted;
}

namespace {

void attachSave(ActionCall& call) {
    const QString folder = codecToQString(bbExpanded(call, 0));
    const std::string mask = bbExpanded(call, 1);
    const std::string list = adGetData(call.record, kAttachmentsField);
    const int32_t n = ParGetNum(list, "filen");
    std::string result;
    for (int32_t k = 0; k < n; ++k) {
        if (!glMaskMatch(attachmentName(list, k), mask, true)) continue;
        const QString written = neSaveFileValue(list, k, folder, kExtractTryOldName);
        if (written.isEmpty()) continue;
        if (!result.empty()) result += "\r\n";
        result += codecFromQString(QFileInfo(written).fileName());
    }
    call.result = result;
}

}  // namespace

void bbInstallAttachActions() {
    bbRegisterAction("attach_save", attachSave);
}
