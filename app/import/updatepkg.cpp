// Update packages: the stored steps and the import page's save button (see
// updatepkg.h).
#include "import/updatepkg.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "core/safewrite.h"
#include "core/codec.h"
#include "core/partext.h"
#include "core/recorder.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/txtutil.h"
#include "core/vbnum.h"
#include "dialogs/filedialogs.h"
#include "dialogs/optpages.h"
#include "dialogs/product.h"
#include "import/importpage.h"
#include "import/source.h"
#include "persist/dbopen.h"
#include "persist/head.h"
#include "persist/model.h"

namespace {

constexpr char kSep = '\x05';
constexpr int16_t kUpdatePage = 17;
constexpr int16_t kPackageTexts = 2855;  // 1: the save dialog's title
constexpr int16_t kSaved = 2865;
constexpr int16_t kOwnTexts = 7140;      // 0 refused path

// A step text as stored: the separator cannot stand inside a field.
std::string field(std::string text) {
    std::replace(text.begin(), text.end(), kSep, ' ');
    return text;
}

// Whether two paths name the same file (also when it does not exist yet).
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.exists() ? fa.canonicalFilePath() : fa.absoluteFilePath();
    const QString cb = fb.exists() ? fb.canonicalFilePath() : fb.absoluteFilePath();
    return ca == cb;
}

// Copies the source database to the package path, replacing a file there
// only by a whole copy (a failure is told, and the file there stays).
bool copySource(const QString& source, const QString& package) {
    return suCopyFileWhole(source, package, "Update package");
}

}  // namespace

std::string ieUpdateSerialize() {
    const std::vector<UpdateStep>& steps = UpdateRecorder.steps;
    std::string text = "1";
    text += kSep;
    text += std::to_string(steps.size());
    text += kSep;
    for (const UpdateStep& step : steps) {
        text += kSep;
        text += field(step.value);
        text += kSep;
        text += field(step.caption);
        text += kSep;
        text += field(step.kind);
        text += kSep;
    }
    return txtEncode(text);
}

bool ieUpdateParse(const std::string& content) {
    const std::vector<std::string> fields = txtSplit(txtDecode(content), std::string(1, kSep));
    UpdateRecorder.steps.clear();
    const int32_t count = fields.size() > 1 ? vbCLng(ccVal(fields[1])) : -1;
    if (count < 0) return false;
    // The last step's kind is field 4 x count + 1.
    if (count > 0 && fields.size() < static_cast<size_t>(count) * 4 + 2) return false;
    UpdateRecorder.steps.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
        UpdateStep& step = UpdateRecorder.steps[i];
        step.value = fields[4 * i + 3];
        step.caption = fields[4 * i + 4];
        step.kind = fields[4 * i + 5];
    }
    return true;
}

void ImportPage::ImportSaveButt_Click() {
    // 1.
    UpdateRecorder.recording = false;
    // 2.
    const std::string source = sourcePath();
    // The steps as the properties dialog shows them (the database's text),
    // headed by the source's path.
    std::string content = codecFromQString(QString::fromStdString(source)) + "\r\n";
    for (size_t i = 0; i < UpdateRecorder.steps.size(); ++i) {
        const UpdateStep& step = UpdateRecorder.steps[i];
        content += "\r\n" + std::to_string(i + 1) + ". " + step.caption + ": " + step.value;
    }
    OptionsDialogApi& dialog = suOptionsDialog(0);
    dialog.data.updContent = content;
    // 3-6.
    suShowOptionsDialog(dialog, kUpdatePage);
    const OptionsPageData page = dialog.data;
    if (page.cancelTag != "1") {
        const std::string path = suSaveFileDialog(suDbFileFilter(), txtGet(kPackageTexts, 1), "", false);
        const QString packagePath = QString::fromStdString(path);
        const QString sourceFile = QString::fromStdString(source);
        if (path == "cancel") {
            // Nothing is written.
        } else if (sameFile(packagePath, DbPath) || sameFile(packagePath, sourceFile)) {
            suMsgBox(txtGet(kOwnTexts, 0), vbExclamation);
        } else if (!copySource(sourceFile, packagePath)) {
            // Told by the copy: the file and the reason.
        } else if (ieOpenSource(packagePath)) {
            ParSet(Head.props, "update_is", "1");
            ParSet(Head.props, "update_from_ver", page.updFromVerCheck != 0 ? "1" : "0");
            ParSet(Head.props, "update_to_ver", page.updToVerCheck != 0 ? "1" : "0");
            ParSet(Head.props, "update_from_ver_val", page.updFromVer);
            ParSet(Head.props, "update_to_ver_val", page.updToVer);
            ParSet(Head.props, "update_title", page.updTitle);
            ParSet(Head.props, "update_content", ieUpdateSerialize());
            neSaveHead(Head);
            ieCloseSource();
            suMsgBox(txtGet(kSaved, 0), vbInformation);
        }
    }
    // 7.
    suUnloadOptionsDialog();
    UpdateRecorder.recording = true;
}
