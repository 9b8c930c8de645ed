// The import of version-1 database files (see oldimport.h).
#include "import/oldimport.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/codec.h"
#include "core/paths.h"
#include "core/dblog.h"
#include "core/joboutcome.h"
#include "core/safewrite.h"
#include "core/sysnames.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/filedialogs.h"
#include "forms/elsetup.h"
#include "dialogs/product.h"
#include "import/oldfile.h"
#include "persist/access.h"
#include "persist/filevalue.h"
#include "persist/folders.h"
#include "persist/forms.h"
#include "persist/head.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/dbopen.h"
#include "persist/newobjects.h"
#include "persist/storewatch.h"
#include "persist/picimport.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/bulkwrite.h"
#include "records/folderops.h"
#include "records/formlookups.h"
#include "records/outsidevalue.h"
#include "records/recadd.h"
#include "views/foldercmds.h"
#include "views/foldermenu.h"
#include "views/rootopen.h"

namespace {

constexpr size_t kMaxIconPairs = 257;
constexpr int32_t kMainFolder = 3;
constexpr int32_t kPureBlue = 0xFF0000;  // red 0, green 0, blue 255 as a stored colour

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, so each char goes in as unsigned char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Fills element p of the form at position index + 1 from the old element.
void fillElement(int16_t index, int16_t p, int16_t kind, const OldElement& old) {
    // Sets the new element up first; the values of the file then replace what they cover. It takes
    // the form's index, while the table position is one higher.
    neInitNewElement(index, p, kind);
    FormRec& form = FormsTable[static_cast<size_t>(index) + 1];
    ElementRec& e = form.elements[static_cast<size_t>(p)];
    e.height = old.height;
    e.width = old.width;
    e.left = old.left;
    e.top = old.top;
    e.name = old.name;
    e.borderStyle = old.border;
    e.foreColour = old.foreColour;
    e.backColour = old.backColour;
    // Stored flags use -1 for true.
    e.transparent = old.transparent ? -1 : 0;
    e.alignment = old.alignment;
    e.font = FontRec{old.font.name, old.font.size, old.font.bold, old.font.italic};
    // Runs after the general copy, because some kinds override what was just copied. An image
    // takes the form's back colour, so addForm must set that before it adds elements.
    switch (kind) {
    case kOldImage: e.backColour = form.backColour; break;
    case kOldLabel: ParSet(e.props, "tip", old.text); break;
    case kOldText: ParSet(e.props, "ttype", old.option == 1 ? "1" : "0"); break;
    case kOldLink:
        // Positive values all become 1, while 0 and negative ones pass unchanged: 3 gives 1, 0
        // gives 0.
        ParSet(e.props, "doing", std::to_string(old.option > 0 ? 1 : old.option));
        e.transparent = -1;
        e.alignment = 2;
        e.foreColour = kPureBlue;
        break;
    case kOldCombo: ParSet(e.props, "liststr", old.text); break;
    default: break;
    }
}

// Adds the old form as a new form of the forms table.
void addForm(const OldForm& old) {
    // With 4 forms present the new one has index 4 and stands at position 5 of FormsTable. The
    // count is raised only at the end, so a form whose icon throws is not counted.
    int16_t index = static_cast<int16_t>(Head.formCount);
    neInitNewForm(index);
    FormRec& form = FormsTable[static_cast<size_t>(index) + 1];
    form.legacyShort = 0;
    form.backColour = old.backColour;
    form.border = old.border;
    form.designHeight = old.height;
    form.designWidth = old.width;
    form.icon = ieOldIconName(old.icon, "<ico>record");
    form.name = old.name;
    form.legacyNumA = old.reserveA;
    form.legacyNumB = old.reserveB;
    form.frameStyle = old.shadow ? 1 : 0;
    // Starts from cleared elements with room for three; the list is cut to the real number after
    // the loop.
    form.elements.clear();
    form.elements.resize(3);
    form.elementCount = 0;
    form.nextElementId = 1;
    // Runs on through all kinds: two images and three labels stand at 0 to 1 and 2 to 4. Elements
    // of one kind thus keep the file's order, on which valueFor relies when it finds a value by
    // rank.
    int16_t p = 0;
    for (int16_t k = 0; k < kOldKindCount; ++k)
        for (const OldElement& e : old.groups[static_cast<size_t>(k)]) fillElement(index, p++, k, e);
    FormRec& made = FormsTable[static_cast<size_t>(index) + 1];
    made.elementCount = p;
    // A form without elements still keeps one slot.
    made.elements.resize(static_cast<size_t>(std::max<int16_t>(p, 1)));
    // The title element: the first element of the freshly read form.
    made.titleElementId = p > 0 ? made.elements[0].id : 0;
    ++Head.formCount;
}

// The value of element e of the record's form.
std::string valueFor(const OldRecord& r, const ElementRec& e, int16_t rank, const std::string& path) {
    // rank is the element's place among those of its kind, counted from 0. Labels and kinds
    // unknown to the old format have no value.
    if (e.kind == kOldLabel || e.kind < 0 || e.kind >= kOldKindCount) return {};
    const auto& values = r.values[static_cast<size_t>(e.kind)];
    // A record with fewer values than the form has elements gives an empty value instead of
    // reading past the end.
    if (rank < 0 || static_cast<size_t>(rank) >= values.size()) return {};
    const std::string& v = values[static_cast<size_t>(rank)];
    switch (e.kind) {
    case kOldImage: {
        if (v.empty()) return {};
        // The record holds only a path. It is looked for below the folder of the imported file; a
        // path leading elsewhere, or to no plain file, leaves the field empty and the import goes
        // on.
        const std::string file = ieOldPathInFolder(v, path);
        if (file.empty() || !QFileInfo(nePathFromStored(file)).isFile()) return {};
        int32_t id = 0;
        // A picture that cannot be stored leaves its field empty too.
        if (!neStoreFile(1, nePathFromStored(file), id, false)) return {};
        return neMakeFileValue(file, id);
    }
    // The file holds a line number, the database the line's text. v was made by std::to_string in
    // ieReadOldRecordItem, so std::stoi has a number to read.
    case kOldCombo: return frGetLine(ParGet(e.props, "liststr"), std::stoi(v));
    default:
        // A text holding the program's separator bytes is refused whole.
        if (!adOutsideValueFits(v)) {
            // Only this one field stays empty; the record is still imported, and the log names the
            // field.
            txtDbLog("Version-1 import: a value of the field \"" + e.name +
                         "\" was not stored: it holds NUL or Chr(5) to Chr(8): " + adShownOutsideValue(v),
                     "warning");
            return {};
        }
        return v;
    }
}

// The end of an import: 0 the file, 1 forms, 2 folders, 3 records.
constexpr int16_t kOldImportDone = 7636;

// A file that could not be imported (damaged, not of an old version, a
// wrong password): the import's end says it stopped and why. A protected
// file read with a wrong password reads as noise, which nothing tells from
// damage: its end names both ("wrong password or damaged file"), never what
// the noise happened to read as. why: the words of a refusal of an
// unprotected file ("" for damage).
void failMessage(bool passwordAsked, const std::string& why = {}) {
    JobOutcome outcome;
    outcome.name = jobName(JobName::Import);
    outcome.end = JobEnd::Failed;
    // Comes before why, so that a reason worked out from noise is not shown for a protected file.
    if (passwordAsked) {
        outcome.error = txtGet(500, 3);
        outcome.lines = {txtGet(500, 0), txtGet(500, 2)};
    } else if (!why.empty()) {
        outcome.lines = {txtGet(500, 0), why};
    } else {
        outcome.lines = {txtGet(500, 0), txtGet(500, 1)};
    }
    jobTellOutcome(outcome);
}

}  // namespace

OldIconMap& oldIconMap() {
    // One map for the whole program; ieImportOldStream empties it when an import starts.
    static OldIconMap map;
    return map;
}

std::string ieOldIconName(const std::string& oldName, const std::string& defaultIcon) {
    // Names are compared without regard to case, and the first matching pair wins.
    const std::string key = lower(oldName);
    for (const auto& [from, to] : oldIconMap().pairs)
        if (lower(from) == key) return to;
    std::string result = defaultIcon;
    // The old form is "default", one separator, a name and a three-letter extension. From
    // "default\disk.ico", 16 characters, substr(8, 5) takes "disk." and the result is "disk.gif".
    // More than 11 characters are needed for the part taken out not to be empty.
    if (oldName.size() > 11 && key.compare(0, 7, "default") == 0) {
        const std::string file = oldName.substr(8, oldName.size() - 11) + "gif";
        const QString libPath = suProgramFolder() + QStringLiteral("icons/lib/") + codecToQString(file);
        // A name with a slash in it could point outside icons/lib, so it keeps the default icon.
        if (file.find_first_of("\\/") == std::string::npos && QFileInfo(libPath).isFile()) {
            const std::string code = glAddIconEl(libPath);
            if (!code.empty()) result = code;
        }
    }
    // Only translated icons are remembered, so that the same picture is not added again for each
    // form or folder. A name that fell back to the default is looked up anew each time.
    if (result != defaultIcon) {
        // A file with more different icons than the map may hold ends the import as damaged.
        if (oldIconMap().pairs.size() >= kMaxIconPairs) throw OldStreamDamaged("too many old icons");
        oldIconMap().pairs.emplace_back(oldName, result);
    }
    return result;
}

std::string ieOldPathInFolder(const std::string& storedPath, const std::string& importedFile) {
    if (storedPath.empty()) return {};
    const QString stored = codecToQString(storedPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive letter names another machine's disk.
    if (stored.size() > 1 && stored[1] == QLatin1Char(':')) return {};
    const QString folder = QFileInfo(QString::fromStdString(importedFile)).absolutePath();
    // Resolves links in the folder, so that it compares with the resolved file path below. The
    // result is empty when the folder does not exist; then the cleaned path has to do.
    QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty()) root = QDir::cleanPath(folder);
    // A leading slash means the imported file's folder, not the disk's root. With the file in
    // /data/old, "\pics\a.gif" becomes /data/old/pics/a.gif, while "..\b.gif" becomes /data/b.gif
    // and is refused below.
    const QString clean = QDir::cleanPath(stored.startsWith(QLatin1Char('/')) ? root + stored
                                                                              : root + QLatin1Char('/') + stored);
    const QFileInfo info(clean);
    // An existing file is resolved through its links, so a link inside the folder that points out
    // of it is refused as well.
    const QString real = info.exists() ? info.canonicalFilePath() : clean;
    // The added slash matters: without it /data/old2/a.gif would pass as lying in /data/old.
    if (!real.startsWith(root + QLatin1Char('/'))) return {};
    return nePathToStored(real);
}

std::string ieOldFileFilter() { return suProductTitle() + " v1.0 - 1.18 files (*.2db)|*.2db"; }

// Returns false when the import stopped and its message was already shown, so the caller must not
// tell it again. A failed store returns true, with counts->storeError set and the message left to
// the caller.
bool ieImportOldStream(OldStream& in, int32_t kind, const std::string& path, bool passwordAsked,
                       OldImportCounts* counts) {
    OldImportCounts made;
    if (!counts) counts = &made;
    *counts = {};
    try {
        // Icons found in an earlier import must not be reused for this file's names, and the limit
        // on pairs counts per import.
        oldIconMap().pairs.clear();
        const int16_t formCount = in.int16();
        if (formCount < 0) throw OldStreamDamaged("negative form count");
        if (formCount + Head.formCount + 2 > kMaxForms) {
            // Read through a password, the count may be noise: told as a
            // wrong password or damage like any other.
            if (passwordAsked) throw OldStreamDamaged("too many forms");
            failMessage(false, txtGet(349, 0));
            return false;
        }
        // Taken before any form is added, since addForm uses up ids. The file numbers its forms
        // from 0, so with a first id of 12 form 2 of the file is form 14 here.
        const int32_t firstFormId = Head.nextFormId;
        std::vector<OldForm> forms;
        for (int16_t i = 0; i < formCount; ++i) {
            // The read forms are kept beside the table entries, because the reading of the records
            // needs their element counts.
            forms.push_back(ieReadOldForm(in, ieOldKindIsLater(kind)));
            addForm(forms.back());
            ++counts->forms;
        }
        frSetAddMenus();
        // The forms are saved before the rest is read; a file damaged further on ends the import
        // with its forms already in the database.
        neSaveForms();
        neSaveHead(Head);

        // All records and folders are read before the first folder is made, so damage in this part
        // adds neither.
        const OldTail tail = ieReadOldTail(in, forms, [](int32_t i, int32_t count) {
            mwProgress(100.0 * i / std::max(count, 1), txtGet(825, 0));
        });
        mwProgress(200.0, "");

        // Folders pass by pass: a folder is made once its parent was made in
        // an earlier pass; folders whose parents never lead to the main
        // folder are left out.
        const auto count = static_cast<int32_t>(tail.folders.size());
        // The new id of each folder of the file, by its number there; 0 means not made yet.
        std::vector<int32_t> madeId(static_cast<size_t>(count), 0);
        int32_t lastFolder = 0;
        // The records in batches of the store, each with its folders' lists.
        BulkWrite bulk;
        bulk.tellsFailure = false;  // the import's last message tells it
        // Ends with the first pass that makes no folder. Each other pass makes at least one, so
        // parents that form a circle cannot keep it running.
        for (bool progress = true; progress && !bulk.failed();) {
            progress = false;
            // Parents are looked up in this copy, so a folder made in this pass does not yet
            // count. With folder 1 inside 0 and 2 inside 1, the passes make 0, then 1, then 2, and
            // a fourth makes nothing.
            const std::vector<int32_t> before = madeId;
            for (int32_t f = 0; f < count; ++f) {
                const OldFolder& old = tail.folders[static_cast<size_t>(f)];
                if (madeId[static_cast<size_t>(f)] != 0) continue;
                int32_t parentId = 0;
                if (old.parent == -1)
                    parentId = kMainFolder;
                else if (old.parent >= 0 && old.parent < count)
                    parentId = before[static_cast<size_t>(old.parent)];
                // The parent is not made yet, or its number names no folder; the folder waits for
                // the next pass.
                if (parentId == 0) continue;
                std::string name = "-";
                // Made under a placeholder name and icon; the real ones are set below on the
                // folder loaded back from the store.
                const int32_t id = adNewFolder(parentId, CurrentUserIndex, 0, name, -1, "<ico>root");
                if (id <= 0) throw OldStreamDamaged("a folder could not be made");
                madeId[static_cast<size_t>(f)] = id;
                ++counts->folders;
                progress = true;
                lastFolder = id;
                FolderRec folder;
                neLoadFolder(id, folder, false, true);
                folder.name = old.name;
                folder.icon = ieOldIconName(old.icon, "<ico>root");
                neSaveFolder(id, folder, false);
                cmdUpdateFolderNode(folder);
                // Records are written with their own folder, so those of a folder that is never
                // made are left out. The whole list is gone through once per folder made.
                for (const OldRecord& r : tail.records) {
                    if (r.folder != f || r.form < 0 || r.form >= formCount) continue;
                    const int32_t formId = firstFormId + r.form;
                    const int32_t formIndex = frFormIndex(formId);
                    if (formIndex < 1) continue;
                    RecordRec record = adCreateRecordElement(formId);
                    // No record could be made: it is skipped and not counted.
                    if (record.id <= 0) continue;
                    adSetRecordFolderId(record, id);
                    adInitNewRecord(record, formId, "", CurrentUserIndex);
                    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
                    for (int16_t e = 0; e < form.elementCount; ++e) {
                        const ElementRec& el = form.elements[static_cast<size_t>(e)];
                        // frCtlIndex turns the element's place in the form into its rank within
                        // its kind, the way the old record's values are grouped.
                        const std::string value =
                            valueFor(r, el, frCtlIndex(formIndex, el.kind, e), path);
                        if (!value.empty()) adStoreData(record, el.id, value, -2);
                    }
                    // The record is written before its folder's list names it, and recordWritten
                    // comes last, so that a batch does not end between the two.
                    BulkWrite::writeRecord(record);
                    bulk.addToFolder(id, record.id, formId);
                    ++counts->records;
                    if (!bulk.recordWritten()) break;
                }
                // The break above leaves only the record loop; this one stops the folders as well.
                if (bulk.failed()) break;
            }
        }
        // Writes the last, partly filled batch. It can fail too, so failed() is asked after it and
        // not only in the loop.
        bulk.commit();
        if (bulk.failed()) {
            // Only the committed records are in the database.
            counts->records = bulk.committed();
            // The caller takes 0 for success, so a failure without a code of its own is given EIO.
            counts->storeError = bulk.failureError() != 0 ? bulk.failureError() : EIO;
            return true;
        }
        std::string leftOut;
        // What is still 0 here has a parent number that names no folder, or parents that run in a
        // circle. Such folders are named in the log, not in a message.
        for (int32_t f = 0; f < count; ++f)
            if (madeId[static_cast<size_t>(f)] == 0)
                leftOut += (leftOut.empty() ? "" : ", ") + tail.folders[static_cast<size_t>(f)].name;
        if (!leftOut.empty())
            txtDbLog("Version-1 import: folders without a parent chain to the main folder left out: " + leftOut,
                     "import");
        // Opens the folder made last; when none was made the view stays where it is.
        if (lastFolder > 0) frSetRoot(lastFolder, -1, 0);
        return true;
    } catch (const OldStreamDamaged&) {
        // Damage may be thrown in the middle of the progress display, so the call that follows a
        // complete reading is made here too.
        mwProgress(200.0, "");
        failMessage(passwordAsked);
        return false;
    }
}

void ieImportOldFile() {
    const std::string path = suOpenFileDialog(ieOldFileFilter(), {}, false, {});
    // The dialog answers with the word "cancel" or an empty path when no file was chosen.
    if (path == "cancel" || path.empty()) return;
    QFile file(QString::fromStdString(path));  // the dialog's path: the system's (UTF-8)
    if (!file.open(QIODevice::ReadOnly)) {
        failMessage(false);
        return;
    }
    // The whole file is read into memory, so it can be closed before the import starts.
    OldStream in(file.readAll());
    file.close();
    try {
        // The kind comes first: it tells whether the file is of an old version and whether a
        // password is needed before its items can be read.
        const int32_t kind = in.kind();
        if (!ieIsOldKind(kind)) throw OldStreamDamaged("not a version-1 file");
        const bool asked = ieOldKindHasPassword(kind);
        if (asked) {
            const std::string password = suInputBox(txtGet(680, 0), {}, true);
            // An empty password counts as giving up and ends without a message.
            if (password.empty()) return;
            in.setPassword(password);
        }
        OldImportCounts counts;
        // On false failMessage has already told the end.
        if (!ieImportOldStream(in, kind, path, asked, &counts)) return;
        // The end through the one routine for a job's last message: what
        // was imported from the file (each line of text 7636 a count).
        JobOutcome outcome;
        outcome.name = jobName(JobName::Import);
        outcome.wrote = glPathText(DbPath);
        // After a store failure the lines below still list what was made; the record count then
        // holds only the committed ones.
        if (counts.storeError != 0) {
            outcome.end = neIsDiskFullError(counts.storeError) ? JobEnd::DiskFull : JobEnd::Failed;
            outcome.error = suFileFailureReason(DbPath, counts.storeError);
        }
        outcome.lines.push_back(glMsgArg(txtGet(kOldImportDone, 0), glFileName(path)));
        outcome.lines.push_back(glMsgArg(txtGet(kOldImportDone, 1), counts.forms));
        outcome.lines.push_back(glMsgArg(txtGet(kOldImportDone, 2), counts.folders));
        outcome.lines.push_back(glMsgArg(txtGet(kOldImportDone, 3), counts.records));
        jobTellOutcome(outcome);
    } catch (const OldStreamDamaged&) {
        // ieImportOldStream catches its own damage, so what arrives here was thrown outside it,
        // such as an unknown kind.
        failMessage(false);
    }
}
