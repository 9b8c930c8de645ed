// File and font dialogs behind the model's forms.
#include "ui/dialogs.h"
#include "ui/folderdialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileInfo>
#include <QFontDialog>

#include "ui/geometry.h"
#include "ui/modal.h"
#include "ui/uitext.h"

// Turns the model's requests into Qt dialogs and their results back into model values. The open,
// save and folder functions each set up a QFileDialog on the stack and hand it to runFileDialog,
// which shows it modally and yields the chosen paths, or nothing on cancel. Before that,
// uiFileFilters makes Qt name filters from "description|patterns" pairs; afterwards uiFileAnswer
// packs the opened paths and uiFilterSuffix supplies a saved name's extension. The font dialog
// runs by itself with the same accepted flag. No state is kept between calls.
QStringList uiFileFilters(std::string_view filter) {
    QString f = uiToWidget(filter);
    QStringList parts = f.split(QChar('|'));
    QStringList out;
    // Without a '|' the whole text is patterns: "*.txt;*.csv" becomes the one filter "*.txt
    // *.csv", and blank text becomes "*".
    if (parts.size() < 2) {
        QString patterns = f.trimmed().isEmpty() ? QStringLiteral("*") : f.trimmed();
        out << patterns.split(QChar(';'), Qt::SkipEmptyParts).join(QChar(' '));
        return out;
    }
    // Parts are taken in pairs, and a last description without patterns is dropped:
    // "Text|*.txt|All" yields only "Text (*.txt)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].split(QChar(';'), Qt::SkipEmptyParts).join(QChar(' '));
        // Qt reads the patterns from the last parentheses of each filter; a
        // description that already ends with them is shown as it is.
        const QString tail = QStringLiteral("(") + patterns + QChar(')');
        if (parts[i].trimmed().endsWith(tail))
            out << parts[i].trimmed();
        else
            out << parts[i] + QStringLiteral(" ") + tail;
    }
    return out;
}

// Gives an extension only when the filter names exactly one: "Text (*.txt)" gives "txt", while
// "*.txt *.csv", "*.*" and "*.tar.gz" give an empty string.
QString uiFilterSuffix(const QString& nameFilter) {
    // The patterns are in the last parentheses, or the whole text without any.
    QString patterns = nameFilter.trimmed();
    const qsizetype open = patterns.lastIndexOf(QChar('('));
    // For "Text (*.txt)" the size is 12 and open is 5, so 5 characters from position 6 are kept:
    // "*.txt".
    if (open >= 0 && patterns.endsWith(QChar(')'))) patterns = patterns.mid(open + 1, patterns.size() - open - 2);
    const QStringList list = patterns.split(QChar(' '), Qt::SkipEmptyParts);
    if (list.size() != 1 || !list.front().startsWith(QStringLiteral("*."))) return {};
    const QString ext = list.front().mid(2);
    if (ext.isEmpty() || ext.contains(QChar('*')) || ext.contains(QChar('?')) || ext.contains(QChar('.')))
        return {};
    return ext;
}

// A single path is returned whole. Several become the first one's folder and then each bare name,
// with a NUL before each name: /d/a.txt and /d/b.txt give "/d", "a.txt", "b.txt". The NULs lie
// inside the string, so it must be read by its length, not as a C string.
std::string uiFileAnswer(const QStringList& paths) {
    if (paths.isEmpty()) return {};
    if (paths.size() == 1) return paths.front().toStdString();
    std::string out = QFileInfo(paths.front()).absolutePath().toStdString();
    for (const QString& p : paths) {
        out += '\0';
        out += QFileInfo(p).fileName().toStdString();
    }
    return out;
}

namespace {

// A returned list has at least one path, which lets the callers use front() unchecked.
std::optional<QStringList> runFileDialog(QFileDialog& dlg) {
    // The loop below needs Qt's own widget dialog, whose tree views it can find and adjust.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // The details list sizes its size, type and date columns to what they
    // show, so that none is cut; the name column takes the rest.
    for (QTreeView* view : dlg.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int i = 1; i < header->count(); ++i) header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
    }
    bool accepted = false;
    // This signal tells a confirmed dialog from a cancelled one; the flag stays false if it is not
    // raised while uiShowModal runs.
    QObject::connect(&dlg, &QDialog::accepted, &dlg, [&accepted] { accepted = true; });
    uiShowModal(dlg);
    if (!accepted) return std::nullopt;
    QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files;
}

void propose(QFileDialog& dlg, std::string_view proposedName) {
    if (proposedName.empty()) return;
    QString name = QString::fromStdString(std::string(proposedName));
    QFileInfo info(name);
    if (info.isDir()) {
        dlg.setDirectory(name);
    } else {
        if (name.contains(QChar('/'))) dlg.setDirectory(info.absolutePath());
        dlg.selectFile(info.fileName());
    }
}

}  // namespace

std::optional<std::string> uiOpenFileDialog(std::string_view filter, std::string_view title,
                                            std::string_view proposedName, bool multiSelect) {
    QFileDialog dlg;
    dlg.setObjectName(QLatin1String(kOpenDialogObjectName));
    dlg.setWindowTitle(uiToWidget(title));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dlg.setNameFilters(uiFileFilters(filter));
    propose(dlg, proposedName);
    auto files = runFileDialog(dlg);
    if (!files) return std::nullopt;
    return uiFileAnswer(*files);
}

std::optional<std::string> uiSaveFileDialog(std::string_view filter, std::string_view title,
                                            std::string_view proposedName, bool confirmOverwrite) {
    QFileDialog dlg;
    dlg.setObjectName(QLatin1String(kSaveDialogObjectName));
    dlg.setWindowTitle(uiToWidget(title));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
    dlg.setNameFilters(uiFileFilters(filter));
    propose(dlg, proposedName);
    auto files = runFileDialog(dlg);
    if (!files) return std::nullopt;
    // A name typed without an extension gets the one the chosen filter
    // names, so that the file is listed under that filter when opened.
    QString file = files->front();
    const QString suffix = uiFilterSuffix(dlg.selectedNameFilter());
    if (!suffix.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += QChar('.') + suffix;
    return file.toStdString();
}

std::optional<std::string> uiFolderDialog(std::string_view title, std::string_view startFolder) {
    QFileDialog dlg;
    dlg.setObjectName(QLatin1String(kFolderDialogObjectName));
    dlg.setWindowTitle(uiToWidget(title));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
    const QString start = QString::fromStdString(std::string(startFolder));
    // A start folder that is empty or does not exist is ignored, and the dialog opens in its
    // default directory.
    if (!start.isEmpty() && QFileInfo(start).isDir()) dlg.setDirectory(start);
    auto folders = runFileDialog(dlg);
    if (!folders) return std::nullopt;
    QString folder = folders->front();
    // The answer ends with a slash, so a file name can be appended directly: "/d/x" becomes
    // "/d/x/", and the root "/" stays as it is.
    if (!folder.endsWith(QChar('/'))) folder += QChar('/');
    return folder.toStdString();
}

std::optional<FontRec> uiFontDialog(const FontRec& initial, std::string_view title) {
    QFontDialog dlg(uiFont(initial));
    dlg.setObjectName(QLatin1String(kFontDialogObjectName));
    dlg.setOption(QFontDialog::DontUseNativeDialog);
    dlg.setWindowTitle(uiToWidget(title));
    bool accepted = false;
    QObject::connect(&dlg, &QDialog::accepted, &dlg, [&accepted] { accepted = true; });
    uiShowModal(dlg);
    if (!accepted) return std::nullopt;
    QFont f = dlg.selectedFont();
    FontRec out;
    out.name = uiFromWidget(f.family());
    // pointSize() is -1 for a font sized in pixels; the initial size is then kept.
    out.size = static_cast<int16_t>(f.pointSize() > 0 ? f.pointSize() : initial.size);
    out.bold = f.bold();
    out.italic = f.italic();
    return out;
}
