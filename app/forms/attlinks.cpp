// Attachments and record links of a record: the menu actions of the main
// window and the record window over fields -10 and -20.
#include "forms/attlinks.h"

#include <QWidget>

#include <cmath>
#include <optional>

#include "core/ccmath.h"
#include "core/idlist.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/choosers.h"
#include "dialogs/dlgutil.h"
#include "dialogs/filedialogs.h"
#include "dialogs/listdlg.h"
#include "dialogs/recwindows.h"
#include "dialogs/rights.h"
#include "dialogs/selectfield.h"
#include "forms/attform.h"
#include "forms/formglobals.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/recbar.h"
#include "forms/recmenus.h"
#include "forms/shellfiles.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "records/attachments.h"
#include "records/modeltables.h"
#include "records/recaccess.h"
#include "records/recadd.h"
#include "sheets/mainsurface.h"
#include "ui/folderdialog.h"
#include "ui/modal.h"

// Carries out the attachment and link commands on the record the caller passes in, and ends those
// that may change it by rebuilding the host's menus. The choosers and the manager window are
// reached through one AttLinkHooks object, so replacing a hook drives the same code without its
// dialog. The link commands and the manager read a field's text, let the user change it and put
// the new text back with adSetData. The id below is shared by all windows, and elOnSel uses it to
// avoid running twice in a row for one record.
int32_t LastOnSelRecordId = 0;

namespace {

// The operation right that deleting attachments needs.
constexpr int32_t kRightDeleteAttachments = 48;

AttLinkHooks defaultHooks() {
    AttLinkHooks h;
    h.openFiles = [](const std::string& filter, const std::string& title) {
        return suOpenFileDialog(filter, title, true, "");
    };
    h.tickList = [](const std::vector<std::string>& texts, std::vector<std::string>& keys,
                    const std::vector<std::string>& icons, int32_t count, const std::string& caption,
                    const std::string& label, bool& cancelled) {
        std::string answer = suSelectFromList(texts, keys, icons, count, true, "", caption, label);
        // An empty answer can also mean that nothing was left ticked, so the cancel is read from
        // the window's button tag, right after the dialog and before the window is used again.
        cancelled = suSelectFieldForm().CancelButt.Tag == "1";
        return answer;
    };
    h.chooseRecord = [](const RecordRec& record, bool& cancelled) {
        std::string answer = suSelectRecords(0, record, -1, "", 0, false, false, "", "");
        cancelled = SelectRootCancelTag == "1";
        return answer;
    };
    h.editRecord = [](int32_t recordId) {
        std::string size;
        suEditRecords(frMainHost(), {recordId}, 1, recordId, size);
    };
    h.chooseFolder = [](const std::string& title) -> std::string {
        // Belongs to the lambda's code and not to the hooks object, so the remembered folder
        // survives attLinkHooksReset. A cancelled dialog returns before the assignment and keeps
        // the earlier folder.
        static std::string last;
        const std::string start = last.empty() ? sysSpecialFolder(kFolderDocuments).toStdString() : last;
        const std::optional<std::string> chosen = uiFolderDialog(dlgFileDialogTitle(title), start);
        if (!chosen) return "cancel";
        last = *chosen;
        return *chosen;
    };
    h.showManager = [](AttForm& form) { uiShowModal(form); };
    return h;
}

int32_t attachmentCount(const std::string& atts) {
    return static_cast<int32_t>(std::lround(ccVal(ParGet(atts, "filen"))));
}

}  // namespace

AttLinkHooks& attLinkHooks() {
    static AttLinkHooks hooks = defaultHooks();
    return hooks;
}

// Assigns into the same static object, so references taken earlier stay valid and see the
// defaults.
void attLinkHooksReset() { attLinkHooks() = defaultHooks(); }

std::vector<std::string> elSplitFileAnswer(const std::string& answer) {
    std::vector<std::string> paths;
    const size_t first = answer.find('\0');
    if (first == std::string::npos) {
        if (!answer.empty()) paths.push_back(answer);
        return paths;
    }
    std::string folder = answer.substr(0, first);
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    size_t start = first + 1;
    // With "/data", Chr(0), "a.txt", Chr(0), "b.txt" the folder becomes "/data/" and the loop
    // yields "/data/a.txt" and "/data/b.txt". For the last name end is set to the text's size, so
    // start moves past it and the loop stops. A trailing Chr(0) gives one empty name, which the
    // end > start test drops.
    while (start <= answer.size()) {
        size_t end = answer.find('\0', start);
        if (end == std::string::npos) end = answer.size();
        if (end > start) paths.push_back(folder + answer.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

void elRefreshRecMenus(HostForm& host, RecordRec& record) {
    frFillRecMenus(host, record);
    if (host.hostKind() == HostKind::Main) frDrawRecLinks(record);
}

void elOpenAttachment(RecordRec& record, int16_t n) {
    const std::string atts = adGetData(record, kAttachmentsField);
    if (n < 0 || n >= attachmentCount(atts)) return;
    const int32_t fileId = ParGetNum(atts, "file" + std::to_string(n) + "id");
    const QString path = neSaveFileValue(atts, n, QString(), kExtractTryOldName);
    if (path.isEmpty()) return;
    adShellOpenFile(fileId, path.toStdString(), record.id);
}

void elAttachmentManager(HostForm& host, RecordRec& record) {
    AttForm& form = attForm();
    form.AttList.SetIcons(mainSurface().attImages);
    form.AttList.SetSmallIcons(mainSurface().attImages);
    form.AttFileSS = adGetData(record, kAttachmentsField);
    form.AttRecID = record.id;
    form.AttCanEdit = adCanEditRecord(record, -1) != 0 && suHasRight(kRightDeleteAttachments);
    // Has to follow the lines above: it fills the list from AttFileSS with the icons just set and
    // shows the delete button by AttCanEdit.
    form.SetAttForm();
    if (auto* back = dynamic_cast<QWidget*>(mainSurface().BackPic)) suSetFocus(back);
    attLinkHooks().showManager(form);
    // The database may be closed while the modal window is up; the manager's list is then dropped
    // instead of being stored.
    if (NoDatabaseOpen) return;
    adSetData(record, kAttachmentsField, form.AttFileSS);
    elRefreshRecMenus(host, record);
}

void elAddAttachments(HostForm& host, RecordRec& record) {
    if (!frCheckDiskSpace(0)) return;
    if (adCanEditRecord(record, 0) == 0) return;
    if (adCloseRecordEditor(record.id) == 0) return;
    // Opened only after the disk, right and editor checks have passed, so nobody picks files for a
    // record that then refuses them.
    const std::string answer = attLinkHooks().openFiles("*.*", txtGet(1100, 1));
    if (answer == "cancel") return;
    // Every chosen file is added: the answer is not cut at a fixed count.
    for (const std::string& path : elSplitFileAnswer(answer)) adAddFileToRecord(record, QString::fromStdString(path));
    elRefreshRecMenus(host, record);
}

void elOpenLinkedRecord(const std::string& idText) {
    const auto id = static_cast<int32_t>(ccSafeLong(ccVal(idText)));
    if (id != 0 && neIsRecordReadable(id)) {
        attLinkHooks().editRecord(id);
        return;
    }
    suMsgBox(txtGet(1180, 2), vbExclamation);
}

void elDeleteRecLink(HostForm& host, RecordRec& record) {
    if (adCanEditRecord(record, 0) == 0) return;
    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(adGetData(record, kRecordLinksField), ids, count, " ");
    std::vector<std::string> keys, texts, icons;
    suPrepareChoiceArrays(keys, texts, icons, count, false);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        const auto k = static_cast<size_t>(i);
        icons[k] = "dbnext";
        // The four-letter prefix is what the length test below relies on: id 12 gives "rrrr12",
        // and a key of four characters or fewer carries no id.
        keys[k] = "rrrr" + std::to_string(id);
        texts[k] = kCheckItemMark + "1" + formHooks().recordTitleById(id);
    }
    bool cancelled = false;
    const std::string answer =
        attLinkHooks().tickList(texts, keys, icons, count, txtGet(1181, 0), txtGet(1181, 1), cancelled);
    if (cancelled) return;
    // Starts empty, so a link that was unticked disappears simply by not being added again. The
    // answer "rrrr12", CR LF, "rrrr7" leaves 12 and 7; an empty answer gives one empty key, which
    // is skipped, and removes all links.
    std::string links;
    size_t start = 0;
    while (start <= answer.size()) {
        size_t end = answer.find("\r\n", start);
        if (end == std::string::npos) end = answer.size();
        const std::string key = answer.substr(start, end - start);
        if (key.size() > 4) bbIdListAdd(links, suKeyNumber(key));
        start = end + 2;
    }
    adSetData(record, kRecordLinksField, links);
    elRefreshRecMenus(host, record);
}

void elAddRecLink(HostForm& host, RecordRec& record) {
    if (adCanEditRecord(record, 0) == 0) return;
    bool cancelled = false;
    const std::string answer = attLinkHooks().chooseRecord(record, cancelled);
    if (cancelled) return;
    const auto id = static_cast<int32_t>(ccSafeLong(ccVal(answer)));
    if (id == 0) return;
    std::string links = adGetData(record, kRecordLinksField);
    // The field is written only when the list really changed; an id already in it leaves the
    // record untouched.
    if (bbIdListAdd(links, id)) adSetData(record, kRecordLinksField, links);
    elRefreshRecMenus(host, record);
}

void elOnSel(HostForm& host, RecordRec& record) {
    const int32_t index = frFormIndex(record.formId);
    if (index < 1 || static_cast<size_t>(index) >= FormsTable.size()) return;
    const FormRec& form = FormsTable[static_cast<size_t>(index)];
    if (ccVal(ParGet(form.props, "onsel_use")) != 1) return;
    // Records of forms without the action return earlier and don't change the remembered id. Going
    // from record 5 to such a record and back to 5 therefore runs nothing the second time.
    if (record.id == LastOnSelRecordId) return;
    // Remembered before the action runs, so an action that selects the same record again does not
    // start itself once more.
    LastOnSelRecordId = record.id;
    formHooks().runActionLine(ParGet(form.props, "onsel"), record, host);
}

void frInstallAttLinkHooks() { formHooks().elOnSel = elOnSel; }
