// Conversion of an older database to Unicode text storage.
#include "dbadmin/dbunicode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "core/codec.h"
#include "core/services.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/storelib.h"
#include "persist/textstore.h"
#include "records/bulkwrite.h"
#include "records/recevents.h"

namespace {

// The kinds of element whose record values are texts.
bool holdsText(int16_t kind) {
    return kind == ekText || kind == ekCombo || kind == ekMultiLine || kind == ekList || kind == ekActionText ||
           kind == ekRichText;
}

bool convert(std::string& text, int page) {
    std::string utf8 = dpSingleByteToUtf8(text, page);
    if (utf8 == text) return false;
    text = std::move(utf8);
    return true;
}

// The kind of each element of the record's form, by element id.
int16_t kindOf(const FormRec& form, int32_t elementId) {
    for (const ElementRec& e : form.elements)
        if (e.id == elementId) return e.kind;
    return -1;
}

// The record's text values converted; true when one changed.
bool convertRecord(RecordRec& record, int page) {
    const int32_t fi = frFormIndex(record.formId);
    if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) return false;
    const FormRec& form = FormsTable[static_cast<size_t>(fi)];
    bool changed = false;
    const size_t n = std::min(record.fieldIds.size(), record.texts.size());
    for (size_t i = 0; i < n; ++i) {
        const int16_t kind = kindOf(form, record.fieldIds[i]);
        if (!holdsText(kind)) continue;
        std::string& value = record.texts[i];
        if (kind == ekRichText) {
            // Plain text, then the RTF, which names its own code page.
            const size_t cut = value.find('\x08');
            std::string plain = value.substr(0, cut);
            if (convert(plain, page)) {
                value = plain + (cut == std::string::npos ? std::string() : value.substr(cut));
                changed = true;
            }
            continue;
        }
        changed = convert(value, page) || changed;
    }
    return changed;
}

// Every folder id of the tree under the main folder, and the Recycle Bin.
std::vector<int32_t> allFolderIds() {
    std::vector<int32_t> ids{kMainFolderId};
    for (size_t k = 0; k < ids.size(); ++k) {
        FolderRec folder;
        neLoadFolderHeadRaw(ids[k], folder);
        const size_t count = std::min(static_cast<size_t>(std::max(folder.subfolderCount, 0)), folder.subfolderIds.size());
        for (size_t i = 0; i < count; ++i) {
            const int32_t id = folder.subfolderIds[i];
            if (id > 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        }
    }
    if (Head.recycleBinId > 0 && std::find(ids.begin(), ids.end(), Head.recycleBinId) == ids.end())
        ids.push_back(Head.recycleBinId);
    return ids;
}

bool makeCopy(const QString& target) {
    QFile::remove(target);
    int32_t result = 1;
    if (const StrovaneApi* api = strovaneApi()) {
        const QByteArray path = target.toUtf8();
        api->ffProMakeCopy(path.constData(), &neCopyProgress, nullptr, &result);
    }
    return result == 0 && QFileInfo::exists(target);
}

}  // namespace

std::string dpSingleByteToUtf8(const std::string& bytes, int codePage) {
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return bytes;
    return codecToQString(bytes, codePage).toStdString();
}

bool dpUnicodeConversionOffered() { return !NoDatabaseOpen && !codecIsUnicode() && neNetMode() == kNetLocal; }

bool dpConvertToUnicode() {
    if (!dpUnicodeConversionOffered()) return false;
    const QString copy = DbPath + QStringLiteral("-before-unicode");
    const std::string question =
        "Convert this database to Unicode text? Every text is then kept with any letter of any script. "
        "A copy of the file as it is now is made first:\r\n" +
        copy.toStdString() + "\r\n\r\nOlder versions of the program show the converted letters wrongly.";
    if (suMsgBoxText(QString::fromStdString(question), vbYesNo | vbQuestion) != vbYes) return false;
    if (RecordNow.id > 0 && frSaveRecordNow(0, 0) == 0) return false;
    if (!makeCopy(copy)) {
        suMsgBoxText(QStringLiteral("The copy %1 could not be made: nothing was converted.").arg(copy), vbExclamation);
        return false;
    }
    const int page = codecSingleBytePage();
    const std::vector<int32_t> folderIds = allFolderIds();

    // The records, in the store's batches.
    bool failed = false;
    {
        BulkWrite bulk;
        for (const int32_t folderId : folderIds) {
            FolderRec folder;
            neLoadFolderRaw(folderId, folder);
            for (const int32_t id : folder.recordIds) {
                if (id <= 0) continue;
                RecordRec record;
                neLoadRecordOnce(id, record, true);
                if (RecordLoadFailed || record.id != id || !convertRecord(record, page)) continue;
                int32_t writer = -1;
                neWriteChangedRecord(record, writer);
                if (!bulk.recordWritten()) break;
            }
            if (bulk.failed() || bulk.stopped()) break;
        }
        bulk.commit();
        failed = bulk.failed() || bulk.stopped();
    }
    neClearRecordCache();
    if (failed) {
        suMsgBoxText(QStringLiteral("The conversion stopped before its end: the database is not marked as "
                                    "Unicode text, and some of its records may already be converted. Close it "
                                    "and put its copy %1 in its place before you work on.")
                         .arg(copy),
                     vbExclamation);
        return false;
    }

    // Folder names.
    for (const int32_t folderId : folderIds) {
        FolderRec folder;
        neLoadFolderRaw(folderId, folder);
        if (convert(folder.name, page)) neSaveFolder(folderId, folder, false);
    }
    neClearFolderCache();

    // The forms' texts.
    for (FormRec& form : FormsTable) {
        convert(form.name, page);
        for (ElementRec& e : form.elements) {
            convert(e.name, page);
            convert(e.props, page);
            convert(e.tFormat, page);
        }
    }
    neSaveForms();

    // The mark, last.
    neMarkUnicode(Head);
    neSaveHead(Head);
    neApplyTextStorage(Head);
    if (dbSessionHooks().prepareWorkMode) dbSessionHooks().prepareWorkMode(true);
    suMsgBoxText(QStringLiteral("The database now stores Unicode text. Its copy before the conversion is %1.").arg(copy),
                 vbInformation);
    return true;
}
