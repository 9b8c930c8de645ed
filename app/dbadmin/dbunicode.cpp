// Conversion of an older database to Unicode text storage.
#include "dbadmin/dbunicode.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "codepages.h"
#include "core/codec.h"
#include "core/joboutcome.h"
#include "core/safewrite.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "dbadmin/dbunicodetexts.h"
#include "forms/formglobals.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/dbsession.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/mathvalue.h"
#include "persist/model.h"
#include "persist/nethooks.h"
#include "persist/records.h"
#include "persist/recwrite.h"
#include "persist/storelib.h"
#include "persist/storewatch.h"
#include "persist/textstore.h"
#include "persist/userpass.h"
#include "records/bulkwrite.h"
#include "records/recevents.h"

namespace {

// The head's own texts and those of every table kept with it: queries,
// rule sets and their rules, timers, user functions, report areas and
// templates, groups and users (a password hash keeps its bytes: a hash made
// before the conversion is matched in its single-byte form).
void convertHead(const UnicodeTexts& conv) {
    DbHead& h = Head;
    conv(h.props);
    conv(h.font);
    conv(h.font2);
    conv(h.vars);
    conv(h.staticVars);
    conv(h.enteredPassword);
    for (std::string& code : h.iconCodes) conv(code);
    for (std::string& code : h.pictureCodes) conv(code);
    for (std::string& caption : h.pictureCaptions) conv(caption);
    for (QueryRec& q : h.queries) {
        conv(q.name);
        conv(q.props);
    }
    for (ToolbarButton& b : h.toolbar.buttons) {
        conv(b.caption);
        conv(b.tip);
        conv(b.icon);
        conv(b.action);
        conv(b.options);
    }
    for (std::string& preset : h.presets) conv(preset);
    for (RuleSet& set : RuleSetList.items) {
        conv(set.name);
        conv(set.props);
        for (Rule& r : set.rules) {
            conv.rule(r);
        }
    }
    for (TimerDef& t : TimerList.items) {
        conv(t.name);
        conv(t.options);
        conv(t.action);
        conv(t.schedule);
    }
    for (UserFunctionRec& f : UserFunctionList.items) {
        conv(f.name);
        conv(f.action);
        conv(f.props);
    }
    for (ReportArea& a : ReportAreaList.items) {
        conv(a.name);
        conv(a.props);
        for (ReportItem& it : a.items) {
            conv(it.props);
            conv(it.text2);
        }
    }
    for (ReportTemplate& t : ReportTemplateList.items) {
        conv(t.name);
        conv(t.props);
    }
    for (GroupRec& g : GroupList.items) {
        conv(g.name);
        conv(g.description);
        conv(g.props);
    }
    for (UserRec& u : UserList.items) {
        conv(u.login);
        conv(u.comments);
        conv(u.further);
        if (!neIsPasswordHash(u.password)) conv(u.password);
    }
}

// The forms element's texts: each form with its sheets, elements, default
// values and export templates, the table sheets and the parsers.
void convertForms(const UnicodeTexts& conv) {
    for (FormRec& form : FormsTable) {
        for (std::string* t : {&form.name, &form.icon, &form.legacyTextA, &form.legacyTextB, &form.legacyTextC,
                               &form.legacyTextD, &form.backPicture, &form.props})
            conv(*t);
        for (FontRec* f : {&form.legacyFontA, &form.legacyFontB, &form.legacyFontC}) conv(*f);
        for (std::string& t : form.legacyColTexts) conv(t);
        for (std::string& t : form.defaultTexts) conv(t);
        for (SheetRec& sheet : form.sheets) {
            conv(sheet.name);
            conv(sheet.props);
        }
        for (ElementRec& e : form.elements) {
            conv(e.name);
            conv(e.props);
            conv(e.font);
            conv(e.tFormat);
        }
        for (TextOutTemplate& t : form.templates) {
            conv(t.name);
            for (std::string& part : t.parts) conv(part);
            conv(t.settings);
        }
    }
    for (TextList* list : {&TableSheetList, &ParserList})
        for (std::string& t : list->texts) conv(t);
    if (!neIsPasswordHash(FormsPasswordText)) conv(FormsPasswordText);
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

}  // namespace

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
    // The end through the one routine for a job's last message.
    JobOutcome outcome;
    outcome.name = jobName(JobName::UnicodeConversion);
    // The copy is written whole or not at all; the database is converted
    // only once its copy is on the disk.
    std::string failure;
    int error = 0;
    if (!neCopyDatabaseTo(copy, true, &failure, &error)) {
        outcome.end = neIsDiskFullError(error) ? JobEnd::DiskFull : JobEnd::Failed;
        outcome.error = error != 0 ? suFileFailureReason(copy, error) : failure;
        outcome.wrote = glPathText(copy);
        outcome.kept = JobKept::Nothing;
        outcome.lines.push_back("Nothing was converted.");
        jobTellOutcome(outcome);
        return false;
    }
    const int page = codecSingleBytePage();
    const std::vector<int32_t> folderIds = allFolderIds();
    const UnicodeTexts texts(page);

    // The records, in the store's batches.
    bool failed = false;
    {
        BulkWrite bulk;
        bulk.tellsFailure = false;  // the conversion's last message tells it
        for (const int32_t folderId : folderIds) {
            FolderRec folder;
            neLoadFolderRaw(folderId, folder);
            for (const int32_t id : folder.recordIds) {
                if (id <= 0) continue;
                RecordRec record;
                neLoadRecordOnce(id, record, true);
                if (RecordLoadFailed || record.id != id) continue;
                const int32_t fi = frFormIndex(record.formId);
                if (fi < 1 || static_cast<size_t>(fi) >= FormsTable.size()) continue;
                const FormRec& form = FormsTable[static_cast<size_t>(fi)];
                bool changed = neRecordBetweenStores(record, form, page, cp::kUtf8).changed;
                // An action value (a script with its If lines) packs texts.
                for (size_t i = 0; i < std::min(record.fieldIds.size(), record.texts.size()); ++i)
                    for (const ElementRec& e : form.elements)
                        if (e.id == record.fieldIds[i] && e.kind == ekActionText)
                            changed = texts.packed(record.texts[i], 0) || changed;
                if (!changed) continue;
                int32_t writer = -1;
                neWriteChangedRecord(record, writer);
                if (!bulk.recordWritten()) break;
            }
            if (bulk.failed() || bulk.stopped()) break;
        }
        bulk.commit();
        failed = bulk.failed() || bulk.stopped();
        if (failed) {
            const int why = bulk.failureError();
            outcome.end = neIsDiskFullError(why) ? JobEnd::DiskFull : JobEnd::Failed;
            outcome.error = why != 0 ? suFileFailureReason(DbPath, why) : std::string();
            outcome.wrote = glPathText(DbPath);
        }
    }
    neClearRecordCache();
    if (failed) {
        outcome.lines.push_back("The database is not marked as Unicode text, and some of its records may already "
                                "be converted. Close it and put its copy " +
                                glPathText(copy) + " in its place before you work on.");
        jobTellOutcome(outcome);
        return false;
    }

    const UnicodeTexts& conv = texts;
    // Folder names, icons and settings.
    for (const int32_t folderId : folderIds) {
        FolderRec folder;
        neLoadFolderRaw(folderId, folder);
        const FolderRec was = folder;
        conv(folder.name);
        conv(folder.icon);
        conv(folder.props);
        if (!(folder == was)) neSaveFolder(folderId, folder, false);
    }
    neClearFolderCache();

    // The forms' texts, written while the codec still reads the old page
    // (the database password's check compares in it).
    convertForms(conv);
    neSaveForms();

    // The head's texts and tables, and the mark, last.
    convertHead(conv);
    neMarkUnicode(Head);
    neSaveHead(Head);
    neApplyTextStorage(Head);
    if (dbSessionHooks().prepareWorkMode) dbSessionHooks().prepareWorkMode(true);
    // Told in the database's new text: the copy's name keeps every letter.
    outcome.lines.push_back("The database now stores Unicode text.");
    outcome.lines.push_back("Its copy before the conversion is " + glPathText(copy) + ".");
    jobTellOutcome(outcome);
    return true;
}
