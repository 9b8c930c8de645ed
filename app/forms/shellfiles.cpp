// Opening stored files and file-type icons (see shellfiles.h).
#include "forms/shellfiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

#include "core/paths.h"
#include "core/services.h"
#include "core/sysfiles.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "persist/f2dll.h"
#include "records/recaccess.h"
#include "sheets/mainsurface.h"
#include "ui/imagelist.h"
#include "ui/urlopen.h"

namespace {

// Small icons, as the attachment lists draw them.
constexpr int kFileIconSize = 16;

}  // namespace

void adShellOpenFile(int32_t elementId, const std::string& path, int32_t recordId) {
    // The old entry for this element goes first, before anything can fail, so a failed open leaves
    // no stale entry for the element.
    f2ForgetOpenedFile(elementId);
    const QString local = QString::fromStdString(path);
    if (!uiOpenUrl(QFileInfo(local).absoluteFilePath())) {
        uiTellNotOpened(glFileName(path));
        return;
    }
    // Events run before the access check, so the level asked for next reflects whatever they
    // changed.
    QCoreApplication::processEvents();
    if (adRecordAccessById(recordId, 0, -1) < 2) return;
    OpenedFilesTable& t = OpenedFilesList;
    OpenedFileEntry entry;
    entry.path = local;
    entry.elementId = elementId;
    entry.recordId = recordId;
    sysFileWriteTime(local, entry.stamp);
    const auto slot = static_cast<size_t>(t.next);
    // A full table overwrites its oldest entry: with 128 slots and next at 127, the copy lands in
    // slot 127, next becomes (127 + 1) % 128 = 0, and count stays at 128.
    if (slot < t.entries.size()) t.entries[slot] = entry;
    t.next = (t.next + 1) % kOpenedFilesSlots;
    if (t.count < kOpenedFilesSlots) ++t.count;
}

void adFileTypeIconKey(const std::string& path, ImageList* images) {
    if (!images) images = mainSurface().attImages;
    if (!images) return;
    const std::string ext = adFileExt(path);
    const std::string key = "ext:" + ext;
    // Positions count from 1 here, so a result above 0 means the key is present and each extension
    // is added once.
    if (images->IndexOf(key) > 0) return;
    // The type comes from the made-up name "file." plus the extension; MatchExtension keeps Qt
    // from reading content, so no such file need exist.
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + QString::fromStdString(ext), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    images->Add(key, icon.pixmap(kFileIconSize, kFileIconSize).toImage());
}
