// The file-set page (12): the list of files that go with an export (a mail
// template's attachments, an action's file-set parameter). Each list line
// is one stored entry (description, kind, value, mask joined by the 91
// character separator), so the list read back top to bottom is the stored
// text; only the description lies in view.
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "dialogs/choosers.h"
#include "dialogs/inputdlg.h"
#include "dialogs/pickers.h"
#include "forms/formglobals.h"
#include "persist/openfront.h"
#include "props/optionsform.h"
#include "core/vbnum.h"
#include "ui/geometry.h"
#include "records/paramtexts.h"
#include "ui/uitext.h"

namespace {

// The entry's line with its description rebuilt from the other fields.
std::string entryLine(std::vector<std::string> fields) {
    tfAttachmentSpecText(fields);
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += fileSetSeparator();
        line += fields[i];
    }
    return line;
}

// An entry made by the page: description, kind, value and the "*" mask.
std::string newEntry(const std::string& kind, const std::string& value) {
    return entryLine({"-", kind, value, "*"});
}

}  // namespace

void OptionsForm::buildFileSetPage() {
    FilesList.Move(120, 120, 4600, 2700);
    FilesList.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (size_t i = 0; i < FilesAddButt.size(); ++i) {
        FilesAddButt[i] = new CommandButton(&FilesFrame);
        FilesAddButt[i]->SetIndex(static_cast<int>(i));
        FilesAddButt[i]->Move(4840, 120 + static_cast<int>(i) * 450, 1560, 375);
        const int index = static_cast<int>(i);
        connect(FilesAddButt[i], &CommandButton::Click, this, [this, index] { FilesAddButtClick(index); });
    }
    // The third add button has no action and is never shown.
    FilesAddButt[2]->SetVisible(false);
    FilesMaskButt.Move(4840, 1020, 1560, 375);
    FilesDelButt.Move(4840, 1470, 1560, 375);
    connect(&FilesMaskButt, &CommandButton::Click, this, [this] { FilesMaskButtClick(); });
    connect(&FilesDelButt, &CommandButton::Click, this, [this] { FilesDelButtClick(); });
}

void OptionsForm::initFileSet() {
    setWindowTitle(uiToWidget(txtGet(2240, 0)));
    MainTab.AddTab("fileset", txtGet(2240, 1));
    FilesSetList(data.files);
}

void OptionsForm::FilesSetList(const std::string& files) {
    FilesList.Clear();
    if (files.empty()) return;
    for (const std::string& line : txtSplit(files, "\r\n")) {
        std::vector<std::string> fields = txtSplit(line, fileSetSeparator());
        // A line of fewer fields was not written by the program: it is
        // listed and given back as it came.
        FilesList.AddItem(fields.size() < 4 ? line : entryLine(std::move(fields)));
    }
}

std::string OptionsForm::FilesGetFromList() const {
    std::string files;
    for (int i = 0; i < FilesList.ListCount(); ++i) {
        if (i > 0) files += "\r\n";
        files += FilesList.List(i);
    }
    return files;
}

void OptionsForm::FilesAddButtClick(int index) {
    std::string line;
    if (index == 0) {
        const std::string path = suInputBox(txtGet(2242, 0), "", false, "*.*");
        if (path.empty()) return;
        line = newEntry("file", path);
    } else if (index == 1) {
        const int answer = suAskThreeOptions(txtGet(2244, 0), txtGet(2244, 1), txtGet(2244, 2), txtGet(2244, 3));
        if (answer == 0) {
            line = newEntry("current_rec", "");
        } else if (answer == 1) {
            const std::string chosen =
                suSelectRecords(RecordNow.id, RecordNow, -1, "", -1, false, false, "", "");
            const int32_t id = static_cast<int32_t>(ccVal(chosen));
            // Nothing chosen: -1, a cancelled chooser, or no record at all.
            if (id <= 0 || SelectRootCancelTag == "1") return;
            line = newEntry("rec_by_id", std::to_string(id));
        } else if (answer == 2) {
            const int32_t query = suPickQuery(-1, "", "", -1, false);
            // -1 when nothing was chosen; 0 when the user may not pick queries.
            if (query <= 0) return;
            line = newEntry("recs_by_query", std::to_string(query));
        } else {
            return;
        }
    } else {
        return;
    }
    for (int i = 0; i < FilesList.ListCount(); ++i) {
        if (FilesList.List(i) == line) {
            suMsgBox(txtGet(2246, 0), vbInformation);
            return;
        }
    }
    FilesList.AddItem(line);
}

void OptionsForm::FilesMaskButtClick() {
    const int at = FilesList.ListIndex();
    if (at < 0) {
        suMsgBox(txtGet(2246, 1), vbInformation);
        return;
    }
    std::vector<std::string> fields = txtSplit(FilesList.List(at), fileSetSeparator());
    fields.resize(std::max<size_t>(fields.size(), 4));
    // A cancelled box gives the default back: the mask stays.
    fields[3] = suInputBox(txtGet(2246, 2), fields[3]);
    FilesList.SetList(at, entryLine(std::move(fields)));
}

void OptionsForm::FilesDelButtClick() {
    const int at = FilesList.ListIndex();
    if (at < 0) {
        if (frontHooks().beep) frontHooks().beep();
        return;
    }
    FilesList.RemoveItem(at);
}
