// Image and file elements: the image menu, its commands, the picture loader
// and setting a file field (see imageels.h).
#include "forms/imageels.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "core/codec.h"
#include "core/dblog.h"
#include "core/partext.h"
#include "core/paths.h"
#include "core/pictures.h"
#include "core/services.h"
#include "core/sysnames.h"
#include "core/textable.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/listdlg.h"
#include "dialogs/selectfield.h"
#include "forms/elmenuhooks.h"
#include "forms/elmenus.h"
#include "forms/elsetup.h"
#include "forms/hostform.h"
#include "forms/rights.h"
#include "forms/shellfiles.h"
#include "forms/values.h"
#include "persist/filecheck.h"
#include "persist/filevalue.h"
#include "persist/lookups.h"
#include "persist/recvalues.h"
#include "persist/storedfiles.h"
#include "persist/textstore.h"
#include "records/attachments.h"
#include "records/modeltables.h"
#include "records/recaccess.h"
#include "records/recevents.h"
#include "ui/uitext.h"

namespace {

// JPEG quality of every conversion.
constexpr int kJpegQuality = 90;

// A text shorter than n comes back whole, so "jpg" can't match ".jpg". The cast to unsigned char
// is needed because tolower is undefined for negative values, which the bytes of a UTF-8 path can
// give.
std::string lowerTail(const std::string& text, size_t n) {
    std::string tail = text.size() >= n ? text.substr(text.size() - n) : text;
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail;
}

bool startsWith(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The image element of the record's form at controlIndex: its form index and
// element index (-1 when absent).
struct ImageElementRef {
    int32_t formIndex = 0;
    int16_t elementIndex = -1;
    // Points into FormsTable, so it holds only while that form's elements stay where they are;
    // nullptr when there is no such element, which callers test before use.
    const ElementRec* element = nullptr;
};

// Position 0 is refused like a negative one, so a failed form lookup ends here as nullptr rather
// than as a read outside the table.
const ElementRec* elementAt(int32_t formIndex, int16_t elementIndex) {
    if (formIndex < 1 || formIndex >= static_cast<int32_t>(FormsTable.size())) return nullptr;
    const FormRec& form = FormsTable[static_cast<size_t>(formIndex)];
    if (elementIndex < 0 || static_cast<size_t>(elementIndex) >= form.elements.size()) return nullptr;
    return &form.elements[static_cast<size_t>(elementIndex)];
}

// The lookup results are not tested here: elementAt refuses an index that is out of range, and
// element then stays nullptr.
ImageElementRef imageElement(const RecordRec& record, int controlIndex) {
    ImageElementRef ref;
    ref.formIndex = frFormIndex(record.formId);
    ref.elementIndex = frElByCtl(ref.formIndex, kElImage, controlIndex);
    ref.element = elementAt(ref.formIndex, ref.elementIndex);
    return ref;
}

// Callers append a file name directly to this text, so it has to end with a path separator.
QString tempFolder() { return suSessionTempFolder(); }

// The picture of the element's control when the host shows the record.
QImage shownPicture(int controlIndex, HostForm& host, const RecordRec& record) {
    // The control at the same index may be showing another record's picture, hence the comparison
    // of ids before it is read.
    if (record.id != host.FormRecordID) return {};
    ImageCtl* ctl = host.SomeImage.find(controlIndex);
    return ctl ? ctl->Picture() : QImage();
}

// The stored picture of a file value, read from its temporary copy.
QImage storedPicture(const std::string& value) {
    if (value.empty()) return {};
    const QString copy = neSaveFileValue(value, -1, QString(), "");
    if (copy.isEmpty()) return {};
    PictureBox box;
    if (!glLoadPicture(box, copy)) return {};
    return box.picture;
}

// The format is named outright, so the target's extension plays no part. False for a null picture
// or a failed write; callers then leave the field as it is.
bool writeJpeg(const QImage& picture, const QString& target) {
    if (picture.isNull()) return false;
    return picture.save(target, "JPG", kJpegQuality);
}

ImageElementHooks imageHookDefaults() {
    ImageElementHooks h;
    h.downloadWebFile = [](const std::string& url, const QString&) {
        // Giving false makes elSetFieldFile return without touching the field.
        txtDbLog("Can not load file from URL: " + url, "error");
        return false;
    };
    h.scannerAvailable = [] { return false; };
    h.scanIntoImageField = [](int, HostForm&, RecordRec&) {};
    h.chooseScale = [](const std::vector<ImageScaleEntry>& entries, const std::string& defaultKey,
                       bool& cancelled) {
        // The two lists are filled in step, so the text at a position belongs to the key at that
        // position.
        std::vector<std::string> keys, texts;
        for (const ImageScaleEntry& e : entries) {
            keys.push_back(e.key);
            texts.push_back(e.text);
        }
        std::string key = suSelectFromPlainList(texts, keys, defaultKey, txtGet(505, 0), txtGet(505, 1));
        // Cancelling is read from the dialog's button tag, not from the key, and so only after the
        // dialog has returned.
        cancelled = suSelectFieldForm().CancelButt.Tag == "1";
        return key;
    };
    h.askConvert = [] { return suMsgBox(txtGet(154, 4), vbYesNo + vbQuestion) == vbYes; };
    return h;
}

}  // namespace

// ---- Pure rules.

std::vector<ImageScaleEntry> elImageScaleList(int32_t width, int32_t height, std::string& defaultKey) {
    // For 1000 x 800 the 5 % size (50 x 40 = 2000 pixels) is left out, so the list runs from 10 %
    // to 100 %. Widths 250, 300 and 350 lie between 200 and 400 and the last one wins, giving the
    // default "rrrr35". A 50 x 50 picture gives an empty list, as even its full size is not above
    // 2500.
    std::vector<ImageScaleEntry> entries;
    defaultKey = "rrrr5";
    for (int p = 5; p <= 100; p += 5) {
        const double s = p / 100.0;
        const double w = width * s;
        const double h = height * s;
        if (w * h <= 2500) continue;
        const std::string key = "rrrr" + std::to_string(p);
        entries.push_back({key, std::to_string(static_cast<int64_t>(w)) + "x" +
                                    std::to_string(static_cast<int64_t>(h)) + " (" + std::to_string(p) + "%)"});
        if (w > 200 && w < 400) defaultKey = key;
        // Tested after the entry is added, so the first size above a million pixels is still
        // offered: 4000 x 3000 ends with 30 % (1200 x 900 = 1,080,000).
        if (w * h / 1000 > 1000) break;
    }
    return entries;
}

// With resizeTo 1000, a 4000 x 3000 picture gives 0.25, while 800 x 600 would give 1.25 and is
// held at 1. The test of larger also keeps the division away from zero.
double elResizeScale(int32_t width, int32_t height, double resizeTo) {
    const int32_t larger = width > height ? width : height;
    if (resizeTo <= 0 || larger <= 0) return 1.0;
    return std::min(1.0, resizeTo / larger);
}

ImageJpegRule elImageJpegRule(const std::string& path, const std::string& imjpeg) {
    ImageJpegRule rule;
    const std::string tail = lowerTail(path, 4);
    if (tail == ".jpg") {
        rule.alreadyJpeg = true;
    } else if (tail == ".png") {
        // Tested before imjpeg, so the element's setting has no say over a ".png" file. A name
        // such as "photo.jpeg" has the tail "jpeg", matches neither extension and is decided by
        // the setting.
        rule.convert = true;
    } else if (imjpeg == "2") {
        rule.convert = true;
    } else if (imjpeg == "0" || imjpeg.empty()) {
        rule.ask = true;
    }
    return rule;
}

// Cuts a fixed four characters instead of looking for the dot: "photo.jpg" gives "photo", and
// ".jpg" gives an empty base.
QString elImageBase(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return name.size() > 4 ? name.left(name.size() - 4) : QString();
}

// "photo.png" becomes "cphoto.jpg". The added "c" makes the name differ from the source's even
// when that is a ".jpg" in the same folder, so a source is not overwritten while it is converted.
QString elJpgTempName(const QString& path) {
    const QString base = elImageBase(path);
    return tempFolder() + "c" + (base.isEmpty() ? QStringLiteral("image") : base) + ".jpg";
}

bool elIsWebAddress(const std::string& path) {
    return startsWith(path, "www.") || startsWith(path, "http:") || startsWith(path, "https:");
}

// One set for the whole program, built on first use. The reference lets a caller replace a single
// hook and keep the others.
ImageElementHooks& imageElementHooks() {
    static ImageElementHooks hooks = imageHookDefaults();
    return hooks;
}

void imageElementHooksReset() { imageElementHooks() = imageHookDefaults(); }

// ---- Setting the field.

void elSetFieldFile(int controlIndex, HostForm& host, RecordRec& record, const QString& file,
                    int16_t elementIndex, bool pictureTest) {
    const int32_t formIndex = frFormIndex(record.formId);
    const ElementRec* found = elementAt(formIndex, elementIndex);
    if (!found) return;
    // A copy, because found points into FormsTable and the id is still needed after the calls
    // below that store the file, set the value and redraw.
    const ElementRec e = *found;
    // A web address is the database's text (a script's); a file's path is
    // the system's, whatever letters the database holds.
    const std::string address = codecFromQString(file);
    const std::string ext = adFileExt(address);
    // An address without an extension is not downloaded; it falls through to the file test below,
    // which logs it and gives up.
    if (elIsWebAddress(address) && !ext.empty()) {
        const QString target = tempFolder() + "web." + codecToQString(ext);
        // The second pass gets the downloaded file's local path, so it takes the file branch and
        // the recursion stops there.
        if (imageElementHooks().downloadWebFile(address, target))
            elSetFieldFile(controlIndex, host, record, target, elementIndex, false);
        return;
    }
    if (file.isEmpty() || !QFileInfo(file).isFile() || !neCheckFile(file, true, true, false)) {
        txtDbLog("Can't change image/file field - file '" + glPathText(file) + "' can not be opened", "error");
        return;
    }
    // Applies to image elements alone; a file field takes any file that passed the check above.
    if (pictureTest && e.kind == kElImage && !glLoadBufferPic(file)) {
        txtDbLog("Can't change image field - file '" + glPathText(file) + "' does not contain image.", "error");
        return;
    }
    const std::string value = adGetData(record, e.id);
    // 0 means the field holds no stored file yet. That picks the mode below: 2 reuses the id, 1
    // adds a file and has to fill in the new id.
    int32_t fileId = neIsFileValue(value) ? ParGetNum(value, "file_id") : 0;
    const bool stored = fileId > 0 ? neStoreFile(2, file, fileId, false) : neStoreFile(1, file, fileId, false);
    // The value is written only once the file is stored and has an id, so a failed store leaves
    // the field's old value in place.
    if (!stored || fileId <= 0) return;
    adSetData(record, e.id, neMakeFileValue(nePathToStored(file), fileId), 0, 0);
    // The control shows the stored picture (or file) at once.
    frShowValues(host, record, formIndex, e.id);
    // Comes last, so that the change handling finds the new value already set and shown.
    adOnFieldChanged(&host, record, e.id, -1);
}

// ---- The picture loader.

void elLoadImageFile(int controlIndex, HostForm& host, RecordRec& record, const QString& path,
                     const std::string& mode) {
    // -1 is the answer that permits editing; every other value stops the load.
    if (adCanEditRecord(record, 0) != -1) return;
    if (!frCheckDiskSpace(0)) return;
    const ImageElementRef ref = imageElement(record, controlIndex);
    if (!ref.element) return;
    if (mode == "no_questions") {
        // This path has not loaded the picture itself, so it asks for the picture test. The calls
        // further down pass false, since the file was loaded here first.
        elSetFieldFile(controlIndex, host, record, path, ref.elementIndex, true);
        return;
    }
    if (!mode.empty()) return;

    PictureBox source;
    if (!glLoadPicture(source, path) || source.picture.isNull()) {
        suMsgBox(txtGet(1011, 0), vbCritical);
        return;
    }
    const int32_t width = source.picture.width();
    const int32_t height = source.picture.height();
    const std::string& props = ref.element->props;
    double scale = 1.0;
    const std::string imresize = ParGet(props, "imresize");
    // "2" computes the scale from imresizeto, "0" or an empty setting asks the user, and anything
    // else keeps the full size.
    if (imresize == "2") {
        scale = elResizeScale(width, height, ccVal(ParGet(props, "imresizeto")));
    } else if (imresize == "0" || imresize.empty()) {
        std::string defaultKey;
        const std::vector<ImageScaleEntry> entries = elImageScaleList(width, height, defaultKey);
        if (!entries.empty()) {
            bool cancelled = false;
            const std::string key = imageElementHooks().chooseScale(entries, defaultKey, cancelled);
            if (cancelled) return;
            // Skips the four letters of the key: "rrrr35" gives 35 and so 0.35. An empty key gives
            // 0 and leaves the scale at 1, while cancelling drops the whole load.
            const double p = key.size() > 4 ? ccVal(key.substr(4)) : 0;
            if (p > 0) scale = p / 100.0;
        }
    }

    ImageJpegRule rule = elImageJpegRule(path.toStdString(), ParGet(props, "imjpeg"));
    if (rule.ask) rule.convert = imageElementHooks().askConvert();

    // With nothing to resize or convert, the original file itself is stored and loses no quality
    // by a new encoding. The exact comparison works because full size is always exactly 1.0 here:
    // the starting value, the cap of elResizeScale, or 100 / 100.0.
    if (scale == 1.0 && (rule.alreadyJpeg || !rule.convert)) {
        elSetFieldFile(controlIndex, host, record, path, ref.elementIndex, false);
        return;
    }
    QImage picture = source.picture;
    if (scale != 1.0) {
        // A side never falls to 0, which would give an empty picture: 3000 x 5 at 5 % is 150 x
        // 0.25, and the height becomes 1.
        const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
        picture = source.picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Reduced but not to become JPEG: the result is written as BMP whatever the source's
        // format was, so a reduced ".gif" is stored as ".bmp".
        if (!rule.convert && !rule.alreadyJpeg) {
            const QString target = tempFolder() + elImageBase(path) + ".bmp";
            if (!picture.save(target, "BMP")) {
                txtDbLog("Can't change image field - file '" + glPathText(target) + "' can not be written", "error");
                return;
            }
            elSetFieldFile(controlIndex, host, record, target, ref.elementIndex, false);
            return;
        }
    }
    // Reached by a picture to be converted, reduced or not, and by a JPEG that was reduced and has
    // to be encoded again.
    const QString target = elJpgTempName(path);
    if (writeJpeg(picture, target)) elSetFieldFile(controlIndex, host, record, target, ref.elementIndex, false);
}

// ---- The menu and its commands.

void elImageMenuStates(int controlIndex, RecordRec& record, bool& editable) {
    ElementMenus& m = elementMenus();
    const ImageElementRef ref = imageElement(record, controlIndex);
    // Without an element the right to edit is not asked for and editable is false, which hides the
    // changing commands below.
    editable = ref.element && frCanEditEl(record, ref.formIndex, ref.elementIndex, -1) == -1;
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    m.mnuPicClip->setEnabled(data && data->hasImage());
    m.mnuPicScan->setEnabled(imageElementHooks().scannerAvailable());
    for (QAction* a : {m.mnuLine82074, m.mnuPicClip, m.mnuPicChange, m.mnuPicScan, m.mnuPicJPG, m.mnuPicDelete})
        a->setVisible(editable);
    const std::string value = ref.element ? adGetData(record, ref.element->id) : std::string();
    const bool has = !value.empty();
    // Delete is in both lists: it shows only to a user who may edit and is enabled only when the
    // field holds a value.
    for (QAction* a : {m.mnuPicEdit, m.mnuPicFullsize, m.mnuPicDelete, m.mnuPicClipTo}) a->setEnabled(has);
    // The command stores the picture anew as JPEG: a JPEG one is greyed,
    // saying so.
    const bool jpeg = has && lowerTail(ParGet(value, "file_addedfrom"), 4) == ".jpg";
    // Judged by the name the file was added from, not by its content.
    m.mnuPicJPG->setEnabled(has && !jpeg);
    m.mnuPicJPG->setToolTip(jpeg ? uiToWidget(txtGet(180, 5)) : QString());
    // A QMenu shows its actions' tool tips only with this switched on; without it the reason for
    // the greyed item would stay unseen.
    m.mnPic.setToolTipsVisible(true);
}

void elImageChange(int controlIndex, HostForm& host, RecordRec& record) {
    if (adCanEditRecord(record, 0) != -1) return;
    const std::string path = elementMenuHooks().openFile(txtGet(605, 0));
    // The file dialog reports cancelling as the text "cancel".
    if (path == "cancel" || path.empty()) return;
    // The dialog's path is the system's (UTF-8), whatever the database.
    elLoadImageFile(controlIndex, host, record, QString::fromStdString(path), "");
}

void elImageDelete(int16_t elementIndex, HostForm& host, RecordRec& record) {
    if (adCanEditRecord(record, 0) != -1) return;
    const ElementRec* found = elementAt(host.FormFormI, elementIndex);
    if (!found) return;
    const ElementRec e = *found;
    const std::string value = adGetData(record, e.id);
    int32_t fileId = ParGetNum(value, "file_id");
    // A field without a stored file skips this step but is still emptied below. The id is read
    // from the old value, so this has to precede adSetData.
    if (fileId > 0) neStoreFile(3, QString(), fileId, false);
    adSetData(record, e.id, "", 0, 0);
    adOnFieldChanged(&host, record, e.id, 0);
}

namespace {

// An empty command, as after a menu closed without a choice, matches no branch and does nothing.
void runImageCommand(const std::string& command, int controlIndex, HostForm& host, RecordRec& record,
                     const ImageElementRef& ref) {
    const std::string value = ref.element ? adGetData(record, ref.element->id) : std::string();
    const std::string addedFrom = ParGet(value, "file_addedfrom");
    if (command == "change") {
        elImageChange(controlIndex, host, record);
    } else if (command == "clip") {
        if (adCanEditRecord(record, 0) != -1) return;
        const QString target = tempFolder() + "clip.bmp";
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QImage image = clipboard ? clipboard->image() : QImage();
        if (!image.isNull()) image.save(target, "BMP");
        // The empty mode sends the pasted picture through the size and JPEG settings, like a file
        // the user picked.
        elLoadImageFile(controlIndex, host, record, target, "");
    } else if (command == "scan") {
        if (adCanEditRecord(record, 0) != -1) return;
        imageElementHooks().scanIntoImageField(controlIndex, host, record);
    } else if (command == "jpg") {
        if (adCanEditRecord(record, 0) != -1) return;
        const QString target = elJpgTempName(nePathFromStored(addedFrom));
        // A record the host does not show: encode its own stored picture.
        QImage picture = record.id == host.FormRecordID ? shownPicture(controlIndex, host, record)
                                                        : storedPicture(value);
        // "no_questions", because the file is already JPEG: the picture keeps its size and is not
        // encoded a second time.
        if (writeJpeg(picture, target)) elLoadImageFile(controlIndex, host, record, target, "no_questions");
    } else if (command == "edit") {
        const std::string path = elementMenuHooks().saveFile("*.*", "", neShownFileName(nePathFromStored(addedFrom)).toStdString());
        if (path == "cancel" || path.empty()) return;
        const int32_t fileId = ParGetNum(value, "file_id");
        // The dialog's path is the system's (UTF-8), whatever the database.
        if (fileId > 0) neExtractFile(fileId, nePathToStored(QString::fromStdString(path)), QString(), kExtractUseFileName);
    } else if (command == "clip_to") {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard) return;
        // Cleared first, so that without a picture the clipboard ends up empty rather than keeping
        // its earlier content.
        clipboard->clear();
        const QImage picture =
            record.id == host.FormRecordID ? shownPicture(controlIndex, host, record) : storedPicture(value);
        if (!picture.isNull()) clipboard->setImage(picture);
    } else if (command == "show") {
        if (value.empty()) return;
        // The copy handed to the desktop bears the picture's own name, as
        // the other stored files' do: a message about it names the file
        // the user added.
        const QString copy = neSaveFileValue(value, -1, QString(), kExtractTryOldName);
        if (!copy.isEmpty()) adShellOpenFile(ParGetNum(value, "file_id"), copy.toStdString(), record.id);
    } else if (command == "del") {
        // The index is -1 when no element was found; elImageDelete then returns before it deletes
        // anything.
        elImageDelete(ref.elementIndex, host, record);
    }
}

}  // namespace

void elImageCommand(int controlIndex, HostForm& host, RecordRec& record, const std::string& mode) {
    // Standard exceptions from the menu or a command end here as a log entry and do not travel on
    // into the caller.
    try {
        const ImageElementRef ref = imageElement(record, controlIndex);
        bool editable = false;
        elImageMenuStates(controlIndex, record, editable);
        ElementMenus& m = elementMenus();
        // Cleared before the menu is shown, so that closing it without a choice can't run the
        // previous command again. The tag is read as soon as elShowPopup returns, so the choice
        // has to be in it by then.
        m.mnPicTag.clear();
        QWidget* window = &host.hostWindow();
        if (mode == "image") {
            ImageCtl* ctl = host.SomeImage.find(controlIndex);
            std::string position;
            // Left and bottom edge of the control: Left 10, Top 20 and Height 100 give "10 120".
            // Without a control the text stays empty, the same as for "mouse".
            if (ctl) position = std::to_string(ctl->Left()) + " " + std::to_string(ctl->Top() + ctl->Height());
            elShowPopup(window, m.mnPic, position);
        } else if (mode == "mouse") {
            elShowPopup(window, m.mnPic, "");
        } else {
            elShowPopup(window, m.mnPic, mode);
        }
        const std::string command = m.mnPicTag;
        runImageCommand(command, controlIndex, host, record, ref);
    } catch (const std::exception& ex) {
        txtDbLog(std::string("Image command failed: ") + ex.what(), "error");
    }
}
