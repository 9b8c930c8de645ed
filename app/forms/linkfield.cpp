// Link-field values and the link field's mouse, focus and keys (see
// linkfield.h).
#include "forms/linkfield.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "core/codec.h"
#include "core/paths.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "core/txtutil.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elpopup.h"
#include "forms/formhooks.h"
#include "forms/hostform.h"
#include "forms/layout.h"
#include "forms/rights.h"
#include "forms/shellfiles.h"
#include "forms/textentry.h"
#include "forms/elsetup.h"
#include "persist/dbclose.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/attachments.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "sheets/gridhooks.h"
#include "ui/urlopen.h"

// Runs a link field, whose value is a text in the record and whose "doing" property decides
// whether that text is treated as a mail address, a web address or path, a related record, a
// folder or a stored file. Mouse-down and key-down leave the button or key in the two globals
// here; click and key-up read them, bring the shared popup menu up to date for the element and
// then take its item states as the permission to act. Commands end in using, copying, changing or
// deleting the value. A new value is written by storeValue before changed runs the change
// handling.
int32_t LinkFieldButton = 0;
// The key last pressed on a link field. elLinkFieldKeyUp ignores a release whose code differs from
// it.
int32_t LinkFieldKey = 0;

namespace {

// Key codes of the link field's keys.
constexpr int kLinkLinkKeyEnter = 13;
constexpr int kLinkKeySpace = 32;
constexpr int kLinkKeyE = 69;
constexpr int kLinkKeyC = 67;
constexpr int kLinkKeyD = 68;
constexpr int kLinkKeyF2 = 113;

// Text 580: line 0 the prompt, line 1 the start of every address message
// ("[*]" the address), lines 2 to 6 what is wrong.
constexpr int16_t kMailTexts = 580;
// The values are passed to txtGet as line numbers, so they must keep step with the lines of the
// text.
enum MailFaultLine : int16_t {
    kMailNoAt = 2,
    kMailTwoAts = 3,
    kMailBlank = 4,
    kMailNoName = 5,
    kMailBadDomain = 6,
};

// Text 8484: line 0 the start of every web-address message ("[*]" the
// text), lines 1 to 3 what is wrong. Text 8483: an address no program
// opened ("[*]" the address).
constexpr int16_t kWebTexts = 8484;
// Line numbers again, this time into text 8484.
enum WebFaultLine : int16_t {
    kWebBlank = 1,
    kWebBadHost = 2,
    kWebNeither = 3,
};
constexpr int16_t kNotOpenedText = 8483;

// The filter of the input box's Browse button: any file.
constexpr const char* kAnyFileFilter = "All Files|*.*";

// Form indexes start at 1 and element indexes at 0. The pointer leads into FormsTable and holds
// only while that table stays as it is, so functions that go on to dialogs or events copy the
// element first.
const ElementRec* linkElement(int32_t formIndex, int16_t elementIndex) {
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return nullptr;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return nullptr;
    return &form.elements[static_cast<size_t>(elementIndex)];
}

// The form of the record (the form a host shows for it).
int32_t recordFormIndex(const RecordRec& record) { return frFormIndex(record.formId); }

// Only the text is lowered, so the prefix must be given in lower case. The cast keeps bytes above
// 127 from reaching tolower as negative numbers, which is undefined.
bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The record id a relational value names (0 when none).
int32_t relatedId(const std::string& value) {
    // The range is tested on the double, before the cast could overflow: 3000000000 gives 0, as do
    // 0 and negative numbers, while 12.7 gives 12.
    const double v = ccVal(value);
    return v >= 1 && v <= 2147483647.0 ? static_cast<int32_t>(v) : 0;
}

// Writes a link field's new value. The face does not hold the value the way
// a text box holds what was typed, so the shown form redraws it.
void storeValue(RecordRec& record, int32_t elementId, const std::string& value) {
    adSetData(record, elementId, value, 0, -1);
}

// The change handling of element id after its value was written.
void changed(HostForm& host, RecordRec& record, int32_t elementId) {
    adOnFieldChanged(&host, record, elementId, 0);
}

// The link item i is both enabled and shown.
bool itemAvailable(int i) {
    // The menu is shared by the link fields, so the answer is about the element it was last set up
    // for.
    QAction& a = elementMenus().mnuButt.Item(i);
    return a.isEnabled() && a.isVisible();
}

// The face control of element elementIndex on the host, when the host shows
// that form.
PicBox* faceOf(HostForm& host, int32_t formIndex, int16_t elementIndex) {
    // Control indexes belong to the form the host shows; for another form there is no face to
    // find.
    if (host.FormFormI != formIndex) return nullptr;
    return host.SomeButt.find(frCtlIndex(formIndex, kElLink, elementIndex));
}

// Kind 7 saves the stored file under a path the user picks; the other kinds go to the clipboard,
// as an image when the face shows a picture and as text otherwise.
void copyValue(HostForm& host, RecordRec& record, int16_t doing, int32_t formIndex, int16_t elementIndex,
               const ElementRec& e) {
    PicBox* face = faceOf(host, formIndex, elementIndex);
    if (doing == 7) {
        const std::string value = adGetData(record, e.id);
        // The dialog proposes the file's own name, as the system keeps it.
        const std::string name = neStoredFileName(ParGet(value, "file_addedfrom")).toStdString();
        const std::string ext = adFileExt(name);
        // Extension "pdf" gives the filter "*.pdf|*.pdf"; a name without an extension gets the
        // filter for any file.
        const std::string filter = ext.empty() ? std::string(kAnyFileFilter) : "*." + ext + "|*." + ext;
        const std::string path = elementMenuHooks().saveFile(filter, txtGet(802, 3), name);
        if (path == "cancel") return;
        const int32_t fileId = ParGetNum(value, "file_id");
        // The dialog's path is the system's (UTF-8), whatever the database.
        if (fileId > 0) neExtractFile(fileId, nePathToStored(QString::fromStdString(path)), QString(), kExtractUseFileName);
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    clipboard->clear();
    if (face && !face->Picture().isNull() && face->Picture().height() > 0) {
        clipboard->setImage(face->Picture());
        return;
    }
    // The face shows its text as the screen does (a file's name with all its
    // letters); the stored text is the database's.
    clipboard->setText(face ? uiToWidget(face->Tag) : codecToQString(adGetData(record, e.id)));
}

// The right to edit is checked before the question is asked, and the file is dealt with before the
// field is emptied, because its id is taken from the value. Only kind 7 asks for confirmation.
void deleteValue(HostForm& host, RecordRec& record, int16_t doing, const ElementRec& e) {
    if (adCanEditRecord(record, 0) != -1) return;
    const std::string value = adGetData(record, e.id);
    if (doing == 7) {
        // No and Cancel have the same effect: nothing is changed.
        if (suMsgBox(txtGet(803, 3), vbYesNoCancel + vbQuestion) != vbYes) return;
        int32_t fileId = ParGetNum(value, "file_id");
        if (fileId > 0) neStoreFile(3, QString(), fileId, false);
    }
    storeValue(record, e.id, "");
    changed(host, record, e.id);
}

}  // namespace

// Returns an empty text when there is no fault. An empty address has none, which lets the user
// clear the field. The tests run in a fixed order and the first that applies names the fault, so a
// text with a blank and no "@" is reported for the blank.
std::string elMailAddressFault(const std::string& address) {
    if (address.empty()) return {};
    std::string_view a = address;
    // The prefix is left out of the tests only; the message still shows the address as typed.
    if (startsWithNoCase(address, "mailto:")) a.remove_prefix(7);
    int16_t line = 0;
    const size_t at = a.find('@');
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // control characters.
    const bool blank = std::any_of(a.begin(), a.end(), [](char c) {
        return c == ' ' || (static_cast<unsigned char>(c) < 32) || c == 127;
    });
    if (blank) {
        line = kMailBlank;
    } else if (at == std::string_view::npos) {
        line = kMailNoAt;
    } else if (a.find('@', at + 1) != std::string_view::npos) {
        line = kMailTwoAts;
    } else if (at == 0) {
        line = kMailNoName;
    } else {
        // The domain: parts between dots, at least two, none empty.
        const std::string_view domain = a.substr(at + 1);
        const size_t dot = domain.find('.');
        // The missing dot must be tested first, because an empty domain has no front() or back().
        // Domain "b.c" passes; "b", ".b.c", "b.c." and "b..c" do not.
        if (dot == std::string_view::npos || domain.front() == '.' || domain.back() == '.' ||
            domain.find("..") != std::string_view::npos)
            line = kMailBadDomain;
    }
    if (line == 0) return {};
    return glMsgArg(txtGet(kMailTexts, 1), address) + " " + txtGet(kMailTexts, line);
}

std::string elWebAddressFault(const std::string& text) {
    if (text.empty()) return {};
    const bool blank = std::any_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || (static_cast<unsigned char>(c) < 32) || c == 127;
    });
    // A path of a file: absolute, from the home folder, or a file address;
    // its blanks are its own.
    const bool path = text.front() == '/' || text.front() == '\\' || text.rfind("~/", 0) == 0 ||
                      startsWithNoCase(text, "file:") ||
                      (text.size() > 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':' &&
                       (text[2] == '\\' || text[2] == '/'));
    // Returns before the blank found above counts, so a path such as "/home/my file" passes.
    if (path) return {};
    int16_t line = 0;
    // The site's name: after the scheme (or the whole text for "www."),
    // up to the first "/", ":", "?" or "#".
    std::string_view host;
    std::string_view t = text;
    bool address = false;
    // The test looks at the whole text and not at the shortened t, so one scheme at most is cut
    // off.
    for (std::string_view scheme : {"http://", "https://", "ftp://"})
        if (startsWithNoCase(text, scheme)) {
            t.remove_prefix(scheme.size());
            address = true;
        }
    if (!address && startsWithNoCase(text, "www.")) address = true;
    // After the scheme, "a.b:80/x" gives the host "a.b"; without a separator min takes the text to
    // its end.
    if (address) host = t.substr(0, std::min(t.find_first_of("/:?#"), t.size()));
    const auto dottedHost = [](std::string_view h) {
        const size_t dot = h.find('.');
        return dot != std::string_view::npos && h.front() != '.' && h.back() != '.' &&
               h.find("..") == std::string_view::npos;
    };
    if (blank)
        line = kWebBlank;
    else if (!address)
        line = kWebNeither;
    else if (host.empty() || !dottedHost(host) || (startsWithNoCase(std::string(host), "www.") && !dottedHost(host.substr(4))))
        line = kWebBadHost;
    if (line == 0) return {};
    return glMsgArg(txtGet(kWebTexts, 0), text) + " " + txtGet(kWebTexts, line);
}

// Maps a stored value to an address to open. Blanks at the ends are cut off, and an empty QUrl
// means there is nothing to open, which elOpenLinkValue turns into false.
QUrl elLinkValueUrl(int16_t doing, const std::string& value) {
    std::string v = value;
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.erase(v.begin());
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r' || v.back() == '\n')) v.pop_back();
    if (v.empty()) return {};
    if (doing == 0) {
        if (startsWithNoCase(v, "mailto:")) return QUrl(codecToQString(v));
        return QUrl(QStringLiteral("mailto:") + codecToQString(v));
    }
    // A "mailto:" value in a field of another kind still becomes a mail address.
    for (const char* scheme : {"http://", "https://", "ftp://", "mailto:"})
        if (startsWithNoCase(v, scheme)) return QUrl(codecToQString(v));
    if (startsWithNoCase(v, "www.")) return QUrl(QStringLiteral("http://") + codecToQString(v));
    if (startsWithNoCase(v, "file:")) {
        // A file address that Qt does not take as a local file ends as the empty QUrl.
        QUrl url(codecToQString(v));
        return url.isLocalFile() ? url : QUrl();
    }
    // What matches no prefix is taken as a path; a relative one is resolved against the program's
    // current folder.
    return QUrl::fromLocalFile(QFileInfo(codecToQString(v)).absoluteFilePath());
}

// Returns true only when the address was handed over. An empty or invalid address gives false
// without a message; the other failures are told to the user.
bool elOpenLinkValue(int16_t doing, const std::string& value) {
    const QUrl url = elLinkValueUrl(doing, value);
    if (url.isEmpty() || !url.isValid()) return false;
    if (url.isLocalFile()) {
        // isFile is asked as well because folders commonly carry the execute permission and would
        // otherwise be refused.
        const QFileInfo info(url.toLocalFile());
        // A field names a file to look at, never a program to run.
        if (info.isFile() && info.isExecutable()) {
            uiTellNotOpened(glPathText(info.filePath()));
            return false;
        }
    }
    if (uiOpenUrl(url)) return true;
    // Nothing on this computer took the address: the user hears it, as
    // with a file no program opens.
    if (url.isLocalFile()) uiTellNotOpened(glPathText(url.toLocalFile()));
    else suMsgBox(glMsgArg(txtGet(kNotOpenedText, 0), glPathText(url.toString())), vbExclamation);
    return false;
}

// Copy and delete work with the element found by formIndex, while use and change look it up again
// through the record's own form. The two must therefore be the same form.
void elLinkFieldCommand(HostForm& host, RecordRec& record, int command, int16_t doing, int32_t formIndex,
                        int16_t elementIndex) {
    const ElementRec* found = linkElement(formIndex, elementIndex);
    if (!found) return;
    // A copy, because the commands open dialogs and run change handling while the element is still
    // needed.
    const ElementRec e = *found;
    switch (command) {
        case kLinkUse:
            elLinkFieldUseValue(host, record, doing, elementIndex, 0);
            break;
        case kLinkCopy:
            copyValue(host, record, doing, formIndex, elementIndex, e);
            break;
        case kLinkChange:
            elLinkFieldChangeValue(host, record, doing, elementIndex);
            break;
        case kLinkDelete:
            deleteValue(host, record, doing, e);
            break;
        default:
            break;
    }
}

// openMode matters for kind 3 only. Kinds without a case here, such as 4 and 5, do nothing.
void elLinkFieldUseValue(HostForm& host, RecordRec& record, int16_t doing, int16_t elementIndex,
                         int32_t openMode) {
    const ElementRec* e = linkElement(recordFormIndex(record), elementIndex);
    if (!e) return;
    const std::string value = adGetData(record, e->id);
    switch (doing) {
        case 0:
        case 1:
        case 2:
            elOpenLinkValue(doing, value);
            break;
        case 3: {
            // Mode 3 lets the user choose another record instead of opening the present one.
            if (openMode == 3) {
                elLinkFieldChangeValue(host, record, 3, elementIndex);
                break;
            }
            int32_t id = relatedId(value);
            if (id <= 0) break;
            // With mode 0 the main window goes to the record itself; another host, or another
            // mode, opens it through editRecords.
            if (host.hostKind() != HostKind::Main || openMode != 0)
                elementMenuHooks().editRecords(&host, {id}, id);
            else
                gridEventHooks().setRecord(id, 0, 0, 0);
            break;
        }
        case 6: {
            const int32_t folderId = relatedId(value);
            if (folderId > 0) formHooks().setRoot(folderId, 0, 0);
            break;
        }
        case 7: {
            const int32_t fileId = ParGetNum(value, "file_id");
            if (fileId <= 0) break;
            // The stored file is first written out, and an empty path means there is nothing to
            // open.
            const QString path = neSaveFileValue(value, -1, QString(), kExtractTryOldName);
            if (!path.isEmpty()) adShellOpenFile(fileId, path.toStdString(), record.id);
            break;
        }
        default:
            break;
    }
}

// Both rights, to the record and to the element, are checked before a dialog opens. A cancelled
// dialog ends the call without running the change handling. The element is looked up in the
// record's form, not in the one the host shows.
void elLinkFieldChangeValue(HostForm& host, RecordRec& record, int16_t doing, int16_t elementIndex) {
    const int32_t formIndex = recordFormIndex(record);
    const ElementRec* found = linkElement(formIndex, elementIndex);
    if (!found) return;
    const ElementRec e = *found;
    if (adCanEditRecord(record, 0) != -1) return;
    if (frCanEditEl(record, formIndex, elementIndex, 0) != -1) return;
    const std::string value = adGetData(record, e.id);
    ElementMenuHooks& hooks = elementMenuHooks();
    switch (doing) {
        case 0:
        case 1:
        case 2:
        case 5: {
            const int16_t prompt = doing == 0 ? 580 : doing == 5 ? 499 : 590;
            const std::string browse = doing == 1 || doing == 2 ? kAnyFileFilter : "";
            std::string answer = suInputBox(txtGet(prompt, 0), value, false, browse, false);
            // Cancelling is told by this global and not by the answer, since an empty answer is a
            // valid way to clear the field. It must be read before another dialog can set it.
            if (LastDialogCancel == "1") return;
            // A mail or web address is stored only in its form; a malformed
            // one is named and asked for again, the typing kept.
            while (doing <= 2) {
                // The loop ends with an answer that has no fault or with a cancel. Kind 5 does not
                // enter it, so its text is neither trimmed nor checked.
                answer = txtTrimWhite(answer);
                const std::string fault = doing == 0 ? elMailAddressFault(answer) : elWebAddressFault(answer);
                if (fault.empty()) break;
                suMsgBox(fault, vbExclamation);
                answer = suInputBox(txtGet(prompt, 0), answer, false, browse, false);
                if (LastDialogCancel == "1") return;
            }
            // An unchanged answer is not written again, but the change handling runs all the same.
            if (answer != value) storeValue(record, e.id, answer);
            changed(host, record, e.id);
            break;
        }
        case 3: {
            const int32_t relType = static_cast<int32_t>(ccVal(ParGet(e.props, "rel_rectype")));
            const int32_t relRoot = static_cast<int32_t>(ccVal(ParGet(e.props, "rel_root")));
            const int32_t current = relatedId(value);
            // A record the user may not read is not offered as the preselection; 0 stands for
            // none.
            const int32_t preselected = current > 0 && neIsRecordReadable(current) ? current : 0;
            bool cancelled = false;
            const std::string answer = hooks.chooseRecord(preselected, record, relType, relRoot, e.props, cancelled);
            if (cancelled) {
                // The chooser gave back its preselection: a readable record
                // stays, an empty field stays empty, an id that names no
                // readable record becomes 0.
                if (preselected == 0 && !value.empty()) storeValue(record, e.id, "0");
                return;
            }
            const int32_t chosen = relatedId(answer);
            // An answer that names no record is stored as "0", not as an empty text.
            storeValue(record, e.id, std::to_string(chosen));
            changed(host, record, e.id);
            break;
        }
        case 6: {
            bool cancelled = false;
            const int32_t chosen = hooks.selectFolder(relatedId(value), e.props, cancelled);
            if (cancelled) return;
            storeValue(record, e.id, std::to_string(chosen));
            changed(host, record, e.id);
            break;
        }
        case 7: {
            const std::string path = hooks.openFile(ParGet(e.props, "limit_file_type"));
            if (path == "cancel" || path.empty()) return;
            // The dialog's path is the system's (UTF-8); its name is kept
            // among the record's values with its letters (nePathToStored).
            const QString file = QString::fromStdString(path);
            if (!QFileInfo(file).isFile()) return;
            // A field that already holds a file keeps its id, and the content is replaced (2);
            // otherwise a new file is stored (1), starting from id 0.
            int32_t fileId = neIsFileValue(value) ? ParGetNum(value, "file_id") : 0;
            const bool stored = fileId > 0 ? neStoreFile(2, file, fileId, false) : neStoreFile(1, file, fileId, false);
            // If storing failed or gave no id, the old value stays, so the field does not name a
            // file that is not there.
            if (!stored || fileId <= 0) return;
            storeValue(record, e.id, neMakeFileValue(nePathToStored(file), fileId));
            // The change handling is run only when the host shows this very record.
            if (record.id == host.FormRecordID) changed(host, record, e.id);
            break;
        }
        default:
            break;
    }
}

// Sets captions, visibility and enabled state of the shared menu for one element. The click and
// key handlers rely on these states, so a rule changed here also changes what a click or a key may
// do.
void elLinkFieldMenuStates(RecordRec& record, int32_t formIndex, int16_t elementIndex) {
    ElementMenus& m = elementMenus();
    m.mnuMrMove.menuAction()->setVisible(false);
    const ElementRec* e = linkElement(formIndex, elementIndex);
    if (!e) return;
    const int16_t doing = static_cast<int16_t>(ParGetNum(e->props, "doing"));
    const std::string value = adGetData(record, e->id);
    const bool editable = frCanEditEl(record, formIndex, elementIndex, -1) == -1;

    // Captions.
    static const int16_t useLine[] = {0, 1, 1, 2, 0, 0, 3, 4};
    m.mnuButt.SetCaption(kLinkUse, txtGet(801, doing >= 0 && doing <= 7 ? useLine[doing] : 0));
    if (doing == 7) {
        m.mnuButt.SetCaption(kLinkCopy, txtGet(802, 3));
        m.mnuButt.SetCaption(kLinkChange, txtGet(803, value.empty() ? 0 : 1));
        m.mnuButt.SetCaption(kLinkDelete, txtGet(803, 2));
    } else {
        m.mnuButt.SetCaption(kLinkCopy, txtGet(802, 0));
        m.mnuButt.SetCaption(kLinkChange, txtGet(802, 1));
        m.mnuButt.SetCaption(kLinkDelete, txtGet(802, 2));
    }

    // Whether the value can be used, and whether it is a dangling id.
    bool usable = false;
    bool dangling = false;
    switch (doing) {
        case 0: case 1: case 2: case 5: case 7:
            usable = !value.empty();
            break;
        case 3: {
            const int32_t id = relatedId(value);
            // If the value is "57" and record 57 cannot be read, the link cannot be used but
            // counts as dangling, which keeps Delete enabled so that the user can clear it.
            usable = id > 0 && neIsRecordReadable(id);
            dangling = !value.empty() && !usable;
            break;
        }
        case 6:
            usable = neIsFolderId(relatedId(value));
            break;
        default:
            break;
    }
    QAction& use = m.mnuButt.Item(kLinkUse);
    use.setEnabled(usable);
    // Kind 5 has no use command, yet it counts as usable when filled, because Copy and Delete
    // depend on that too.
    use.setVisible(doing != 4 && doing != 5);
    QAction& copy = m.mnuButt.Item(kLinkCopy);
    // Kind 4 is not usable in the switch above, so it is named here to allow copying. Change and
    // Delete stay disabled for it.
    copy.setEnabled(!value.empty() && (usable || doing == 4));
    copy.setVisible(true);
    m.mnuButt.Item(kLinkSeparator).setVisible(editable);
    QAction& change = m.mnuButt.Item(kLinkChange);
    change.setVisible(editable);
    change.setEnabled(editable && doing != 4);
    QAction& del = m.mnuButt.Item(kLinkDelete);
    del.setVisible(editable);
    del.setEnabled(editable && (usable || dangling));
}

void elLinkFieldMouseDown(int controlIndex, HostForm& host, RecordRec& record, int button, int shift, double x,
                          double y) {
    (void)controlIndex, (void)host, (void)record, (void)shift, (void)x, (void)y;
    // The click handler is not told which button was pressed, so it is kept here until then.
    LinkFieldButton = button;
}

void elLinkFieldClick(HostForm& host, RecordRec& record, int controlIndex) {
    int16_t elementIndex = -1;
    const int32_t formIndex = host.FormFormI;
    const ElementRec* found = elFindElement(formIndex, kElLink, controlIndex, elementIndex);
    if (!found) return;
    // Copied because the event fired below can run other code before the element is used again.
    const ElementRec e = *found;
    const bool left = LinkFieldButton == 1;
    if (LinkFieldButton == 1 || LinkFieldButton == 2) {
        // An answer of -1 from the element's event cancels the click, so neither the menu nor the
        // link's own action follows.
        if (adFireElementEvent(&host, record, e.id, LinkFieldButton, 0) == -1) return;
    }
    // Must come before itemAvailable; otherwise states left by another field could decide what the
    // click does.
    elPopupMenu(elementIndex, host, record, "butt", left, "");
    if (!left) return;
    const int16_t doing = static_cast<int16_t>(ParGetNum(e.props, "doing"));
    // A left click uses the value when it can and otherwise offers to change it, so clicking an
    // empty field that may be edited asks for a value.
    if (itemAvailable(kLinkUse))
        elLinkFieldUseValue(host, record, doing, elementIndex, ParGetNum(e.props, "onevent_use1"));
    else if (itemAvailable(kLinkChange))
        elLinkFieldCommand(host, record, kLinkChange, doing, formIndex, elementIndex);
}

namespace {
// The face shows the focus by its underline and its focus frame.
void showFaceFocus(HostForm& host, int controlIndex, bool focused) {
    PicBox* face = host.SomeButt.find(controlIndex);
    if (!face) return;
    QFont font = face->font();
    font.setUnderline(focused);
    face->setFont(font);
    // The font and the mark are set before drawing, because frDrawButt paints from what the button
    // holds at that moment.
    frSetButtFocused(*face, focused);
    frDrawButt(host, *face, controlIndex);
}
}  // namespace

void elLinkFieldGotFocus(HostForm& host, RecordRec& record, int controlIndex) {
    (void)record;
    showFaceFocus(host, controlIndex, true);
}

void elLinkFieldLostFocus(HostForm& host, RecordRec& record, int controlIndex) {
    (void)record;
    showFaceFocus(host, controlIndex, false);
}

void elLinkFieldKeyDown(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift) {
    (void)host, (void)record, (void)controlIndex, (void)shift;
    LinkFieldKey = keyCode;
}

void elLinkFieldKeyUp(HostForm& host, RecordRec& record, int controlIndex, int keyCode, int shift) {
    (void)shift;
    if (keyCode != LinkFieldKey || NoDatabaseOpen) return;
    // The hook may be unset, so it is tested before it is called.
    if (gridEventHooks().busy && gridEventHooks().busy()) return;
    int16_t elementIndex = -1;
    const int32_t formIndex = host.FormFormI;
    const ElementRec* found = elFindElement(formIndex, kElLink, controlIndex, elementIndex);
    if (!found) return;
    // Read before elPopupMenu runs, so the pointer into the forms table is not needed afterwards.
    const int16_t doing = static_cast<int16_t>(ParGetNum(found->props, "doing"));
    elPopupMenu(elementIndex, host, record, "butt", true, "");
    int key = keyCode;
    // Enter and Space act like E when there is nothing to use, in the same way as a left click.
    if ((key == kLinkLinkKeyEnter || key == kLinkKeySpace) && !itemAvailable(kLinkUse)) {
        LinkFieldKey = kLinkKeyE;
        key = kLinkKeyE;
    }
    int item = -1;
    switch (key) {
        case kLinkLinkKeyEnter:
        case kLinkKeySpace: item = kLinkUse; break;
        case kLinkKeyE:
        case kLinkKeyF2: item = kLinkChange; break;
        case kLinkKeyC: item = kLinkCopy; break;
        case kLinkKeyD: item = kLinkDelete; break;
        default: return;
    }
    // The item state is the permission check: on a field that may not be edited Delete is hidden,
    // so D does nothing.
    if (!itemAvailable(item)) return;
    elLinkFieldCommand(host, record, item, doing, formIndex, elementIndex);
}
