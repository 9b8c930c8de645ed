// Attachments of records.
#include "records/attachments.h"

#include <QFileInfo>

#include "core/sysnames.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "persist/filecheck.h"
#include "persist/filevalue.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/services.h"

// Attaches a file to a record and takes the extension from a file name. adAddFileToRecord makes
// all its checks before it stores the file, and touches the record's list only after storing
// worked, so a refusal at any step leaves the list as it was. It answers -1 when the file was
// added and 0 otherwise. A file of exactly the maximum size is still accepted.
bool adAttachmentSizeOk(int64_t size) { return size <= kMaxAttachmentBytes; }

int16_t adAddFileToRecord(RecordRec& record, const QString& file) {
    const std::string path = nePathToStored(file);
    if (!neCheckFile(file, false, true, false)) return 0;
    // The size is read in 64 bits: files of 2 GiB and more are refused too.
    const int64_t size = QFileInfo(file).size();
    if (!adAttachmentSizeOk(size)) {
        suMsgBoxText(codecToQString(txtGet(1111, 3)) + file + codecToQString(txtGet(1111, 5)), vbCritical);
        return 0;
    }
    txtDbLog("adAddFileToRecord Begin. Size=" + std::to_string(size) + ", RecID=" + std::to_string(record.id),
             "debug");
    if (!recValueHooks().beginRecordChange(std::to_string(record.id))) return 0;
    int32_t id = 0;
    if (!neStoreFile(1, file, id, false)) return 0;
    std::string list = adGetData(record, kAttachmentsField);
    const int32_t k = ParGetNum(list, "filen");
    // Entries are numbered from 0, so the old count is the new index: with filen 2 the keys start
    // with "file2" and filen becomes 3.
    const std::string at = "file" + std::to_string(k);
    FileStampRec stamp;
    sysFileWriteTime(file, stamp);
    ParSet(list, at + "id", std::to_string(id));
    ParSet(list, at + "addedfrom", path);
    ParSet(list, at + "modified", neFormatFileTime(stamp));
    ParSet(list, at + "size", std::to_string(size));
    ParSet(list, "filen", std::to_string(k + 1));
    adSetData(record, kAttachmentsField, list);
    RecordViewsService* views = recordViewsService();
    if (views) {
        views->fileTypeIcon(path);
        // Only a record with an id above 0 that is the one on view has a display to refresh.
        if (record.id > 0 && views->currentRecordId() == record.id) views->attachmentsChanged(record.id);
    }
    txtDbLog("adAddFileToRecord End.", "debug");
    return -1;
}

std::string adFileExt(const std::string& name) {
    // Searches from the end, so "a.tar.gz" gives "gz", and stops at a slash so that a dot in a
    // folder name does not count: "v1.2/readme" gives nothing. i stays one above the index read,
    // which keeps the unsigned counter from wrapping and makes substr(i) start after the dot.
    for (size_t i = name.size(); i > 0; --i) {
        const char c = name[i - 1];
        if (c == '.') return name.substr(i);
        if (c == '/' || c == '\\') return {};
    }
    return {};
}
