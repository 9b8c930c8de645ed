// The debug console's buttons, dumps and switches (see consoledumps.h).
#include "mainwin/consoledumps.h"

#include <QFile>
#include <QFileInfo>

#include "core/safewrite.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/progress.h"
#include "core/services.h"
#include "core/textroutines.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/targets.h"
#include "forms/formglobals.h"
#include "forms/showrecord.h"
#include "mainwin/debugconsole.h"
#include "mainwin/mainform.h"
#include "persist/dbclose.h"
#include "persist/dbopen.h"
#include "persist/f2dll.h"
#include "persist/folders.h"
#include "persist/lookups.h"
#include "persist/model.h"
#include "persist/records.h"
#include "persist/recvalues.h"
#include "persist/storelib.h"
#include "records/fieldvalues.h"

namespace {

// Width of the id column of a dump line.
constexpr size_t kDumpIdWidth = 10;
// The record's hidden property text and the key of the two switches.
constexpr int32_t kRecordPropsField = -117;
constexpr char kKeepInEmptyKey[] = "debug_save_in_empty";
// Text "The file [*] could not be written.".
constexpr int16_t kNotWrittenText = 523;
// ffOpen's modes of a readable database.
constexpr int32_t kOpenCurrent = 1;
// Accepted by RestoreDBToText just like kOpenCurrent; every other mode is refused there with a
// message.
constexpr int32_t kOpenCurrentFlagged = 5;
// Where the console's buttons stand (twips).
constexpr int kButtonLeft = 4400;
constexpr int kButtonTop = 360;
// Rows of 330 stand 360 apart, which leaves a gap of 30: row 4 starts at 360 + 4 * 360 = 1800 and
// ends at 2130. The column ends at 4400 + 1500 = 5900, inside the frame's width of 6000.
constexpr int kButtonStep = 360;
constexpr int kButtonWidth = 1500;
constexpr int kButtonHeight = 330;

const char* const kCrLf = "\r\n";

// Writes bytes into the user data folder's file name (replaced whole or not
// at all); false after telling why when it cannot be written.
bool writeConsoleFile(const char* name, const std::string& bytes) {
    return suWriteFileWhole(suUserDataFolder() + QString::fromLatin1(name), bytes, "Console dump");
}

// The block of one record element of the open file, or "" when it is no
// record or cannot be read or decoded.
std::string recordBlock(const StrovaneApi& api, int32_t id) {
    // The calls take the element number by pointer, so they get the copy q, set again before the
    // second call; id itself stays as it was for the reading below.
    int32_t q = id, blockSize = 0, freeBytes = 0, parent = 0, next = 0, exists = 0;
    api.ffProGetLayoutEl(&q, &blockSize, &freeBytes, &parent, &next, &exists);
    // A free slot or an element with a parent ends here, before any reading has begun, so
    // f2ReadElEnd is not needed on these early returns.
    if (exists == 0 || parent != 0) return {};
    int32_t type = 0;
    q = id;
    api.ffProGetElType(&q, &type);
    if (type != kTypeRecord) return {};
    std::string block;
    if (f2ReadRecBegin(id, 0, 0) > 0) {
        RecordRec record;
        f2SetDirection(kStreamRead);
        int32_t typeWord = 0;
        // The type word stands in the stream ahead of the record's own data. It was checked above
        // and is read here just to move past it, so that neSerializeRecord starts at the right
        // place.
        f2Do4(typeWord);
        if (neSerializeRecord(kStreamRead, record, id)) {
            block = "*** ID=" + std::to_string(record.id) + ", Form=" + std::to_string(record.formId) +
                    ", Root=" + std::to_string(record.folderId) + kCrLf;
            // The lines are bounded by both lists and by fieldCount, a negative count standing for
            // 0: with 4 ids, 3 texts and a fieldCount of 5, three lines are written.
            const size_t n = std::min(record.fieldIds.size(), record.texts.size());
            for (size_t i = 0; i < n && i < static_cast<size_t>(std::max<int16_t>(record.fieldCount, 0)); ++i)
                block += std::to_string(record.fieldIds[i]) + "=" + record.texts[i] + kCrLf;
            block += kCrLf;
        }
    }
    // Reached also when the reading did not begin or the decoding failed; block is then still
    // empty and the caller's dump simply gains nothing.
    f2ReadElEnd();
    return block;
}

// Copies the open database byte for byte to a name chosen in the save
// dialog; never onto the open file itself.
void saveDatabaseCopy() {
    const std::string chosen = suSaveFileDialog(std::string(), "File Name:", DbPath.toStdString(), false);
    if (chosen == "cancel") return;
    const QString target = QString::fromStdString(chosen);
    // Canonical paths resolve links and relative parts, so the open file is recognised under
    // another spelling too. The path of a missing file is empty, hence the second test: two empty
    // paths must not count as the same file.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(DbPath).canonicalFilePath() &&
        QFileInfo::exists(target)) {
        suMsgBox(glMsgArg(txtGet(kNotWrittenText, 0), chosen), vbExclamation);
        return;
    }
    std::string failure;
    if (!neCopyDatabaseTo(target, true, &failure)) suMsgBox(failure, vbExclamation);
    // Runs after success and failure alike, so the progress display gets its closing call either
    // way.
    mwProgress(200, std::string());
}

void goToRecord() {
    const std::string answer = suInputBox("Enter Rec ID", std::string());
    int32_t id = vbCLng(ccVal(answer));
    if (id > 0) frSetRecord(id, 0, 0, 0);
}

void enterCommand() {
    const std::string code = suInputBox("Enter code:", std::string());
    // An empty entry is dropped here, because mwDebugCommand would answer it with "Unknown
    // Command".
    if (LastDialogCancel != "1" && !code.empty()) mwDebugCommand(code);
}

}  // namespace

void lssNewGroup(std::string& text, const std::string& name) {
    text += kCrLf;
    text += kCrLf;
    text += "[" + name + "]";
}

void lssNewLine(std::string& text, int32_t id, const std::string& value) {
    // Id 12 becomes "12" and 8 blanks, -117 becomes "-117" and 6 blanks. The line break goes in
    // front of the line, so a finished text has none at its end; Command1_Click adds that one.
    std::string number = std::to_string(id);
    if (number.size() < kDumpIdWidth) number.append(kDumpIdWidth - number.size(), ' ');
    text += kCrLf + number + value;
}

std::string mwFormsDumpText() {
    std::string text;
    // Entry 0 of FormsTable is not used, so the last index is the size less one. A formCount of 5
    // with a table of 4 entries lists forms 1 to 3; an empty table gives -1 and the loop does not
    // run.
    const int32_t count = std::min<int32_t>(Head.formCount, static_cast<int32_t>(FormsTable.size()) - 1);
    for (int32_t i = 1; i <= count; ++i) {
        const FormRec& form = FormsTable[static_cast<size_t>(i)];
        lssNewGroup(text, "form" + std::to_string(form.id));
        lssNewLine(text, 0, form.name);
        const size_t n = std::min(form.elements.size(), static_cast<size_t>(std::max<int16_t>(form.elementCount, 0)));
        for (size_t e = 0; e < n; ++e) {
            const ElementRec& el = form.elements[e];
            if (adFieldValueKind(form, el.id, 0) == 0) lssNewLine(text, el.id, el.name);
        }
    }
    return text;
}

void RestoreDBToText() {
    // f2Open below works on the shared DbFile, so no database may be open when this starts.
    if (!NoDatabaseOpen) {
        suMsgBox("Close db first", vbOKOnly);
        return;
    }
    const std::string chosen = suOpenFileDialog("*", std::string(), false, std::string());
    if (chosen == "cancel" || chosen.empty()) return;
    const StrovaneApi* api = strovaneApi();
    if (!api) return;
    f2Open(QString::fromStdString(chosen));
    if (DbFile.mode != kOpenCurrent && DbFile.mode != kOpenCurrentFlagged) {
        // A file opened in another refused mode is closed before the message; after mode 2 there
        // is no ffClose call.
        if (DbFile.mode != 2) api->ffClose();
        suMsgBox("Not a database of this program: " + chosen, vbExclamation);
        return;
    }
    // The call gives the number after the last one to visit: for 5, the elements 1 to 4 are tried.
    int32_t next = 0;
    api->ffProGetElN(&next);
    std::string dump;
    for (int32_t id = 1; id < next; ++id) dump += recordBlock(*api, id);
    // The whole dump is in memory by now, so the database can be closed before the text is
    // written. A database without readable records still gets its dump written, as an empty text.
    api->ffClose();
    writeConsoleFile(kRecordDumpFile, dump);
}

void DebugButt_Click(int index) {
    switch (index) {
    case 0:
        saveDatabaseCopy();
        break;
    case 1:
        goToRecord();
        break;
    case 2:
        enterCommand();
        break;
    case 3:
        RestoreDBToText();
        break;
    default:
        break;
    }
}

void Command1_Click() { writeConsoleFile(kFormsDumpFile, mwFormsDumpText() + kCrLf); }

void ButtonPlus1_Click() {
    // The report may be unregistered, and calling an empty std::function would throw, so a click
    // then does nothing.
    const auto& report = dialogTargets().structExportToFile;
    if (report) report(suUserDataFolder() + QString::fromLatin1(kStructureReportFile));
}

// Run when the window is made and again at each showing of the console, so a report registered in
// between gets its button.
void mwSyncConsoleButtons(MainForm& m) { m.ButtonPlus1.setVisible(static_cast<bool>(dialogTargets().structExportToFile)); }

void DebugCheck_Click(int index) {
    // Values set by the views must not be taken for the user's clicks, or merely showing a record
    // or folder would save it.
    if (DebugCheckMuted != 0 || ElEventsMuted != 0) return;
    MainForm& m = mwMainForm();
    // Any value other than 1 is stored as 0.
    const std::string value = std::to_string(m.DebugCheck[index].Value() == 1 ? 1 : 0);
    if (index == 0) {
        // The property text is read, changed in this one key and put back, which keeps the
        // record's other properties; it must be in RecordNow before neSaveRecord runs.
        std::string props = adGetData(RecordNow, kRecordPropsField);
        ParSet(props, kKeepInEmptyKey, value);
        adSetData(RecordNow, kRecordPropsField, props, 0, 0);
        neSaveRecord(RecordNow, false, false);
    } else if (index == 1) {
        // Saved from a fresh copy: saving the folder shown replaces RootNow.
        FolderRec folder;
        neLoadFolder(RootNow.id, folder, false, false);
        ParSet(folder.props, kKeepInEmptyKey, value);
        neSaveFolder(RootNow.id, folder, false);
    }
}

void mwAttachConsoleDumps(MainForm& m) {
    struct Button {
        CommandButton* button;
        const char* caption;
        int row;
    };
    // DebugButt[2] is missing because mwAttachDebugConsole captions and places it; row 2 therefore
    // belongs to DebugButt[3].
    const Button buttons[] = {{&m.DebugButt[0], "Save DB As...", 0},
                              {&m.DebugButt[1], "Go To Rec...", 1},
                              {&m.DebugButt[3], "Restore Db...", 2},
                              {&m.Command1, "Export DB To Text", 3},
                              {&m.ButtonPlus1, "Structure...", 4}};
    for (const Button& b : buttons) {
        b.button->SetCaption(b.caption);
        b.button->Move(kButtonLeft, kButtonTop + b.row * kButtonStep, kButtonWidth, kButtonHeight);
    }
    m.Command1.setObjectName(QStringLiteral("Command1"));
    // Button 2 is included here: its click is wired in this loop, though it is placed elsewhere.
    // The index is captured by value, since i is gone when a click comes.
    for (int i = 0; i <= 3; ++i) {
        m.DebugButt[i].setObjectName(QStringLiteral("DebugButt%1").arg(i));
        QObject::connect(&m.DebugButt[i], &CommandButton::Click, &m, [i] { DebugButt_Click(i); });
    }
    QObject::connect(&m.Command1, &CommandButton::Click, &m, [] { Command1_Click(); });
    m.ButtonPlus1.setObjectName(QStringLiteral("ButtonPlus1"));
    QObject::connect(&m.ButtonPlus1, &CommandButton::Click, &m, [] { ButtonPlus1_Click(); });
    mwSyncConsoleButtons(m);
    for (int i = 0; i <= 1; ++i)
        QObject::connect(&m.DebugCheck[i], &CheckBox::Click, &m, [i] { DebugCheck_Click(i); });
}
