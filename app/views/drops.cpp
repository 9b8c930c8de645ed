// Data dropped on the main window (see drops.h).
#include "views/drops.h"

#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/codec.h"
#include "core/partext.h"
#include "core/services.h"
#include "core/textable.h"
#include "core/textroutines.h"
#include "dialogs/rights.h"
#include "forms/formglobals.h"
#include "persist/filecheck.h"
#include "records/attachments.h"
#include "persist/recvalues.h"
#include "records/services.h"

namespace {

// The operation rights a drop of files needs.
constexpr int32_t kRightAddFiles = 2;
constexpr int32_t kRightAttach = 48;
// The text a grid puts on a record drag.
constexpr std::string_view kRecordDragPrefix = "txr_records";

std::vector<QString> droppedFiles(const QMimeData& data) {
    std::vector<QString> files;
    if (!data.hasUrls()) return files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) files.push_back(url.toLocalFile());
    return files;
}

}  // namespace

void adHandleDrop(const QMimeData* data, int16_t flag, const std::string& source) {
    (void)flag;
    (void)source;
    if (RecordNow.id == -1 || !data) return;
    adDropFiles(data);
    // Only text the drop offers itself: Qt also offers dropped files as text.
    if (!data->formats().contains(QStringLiteral("text/plain"))) return;
    // Outside text on its way to be parsed: letters the database lacks are
    // marked, and the parse refuses the values that hold them.
    const std::string text = codecFromQStringMarked(data->text());
    if (text.empty() || text.starts_with(kRecordDragPrefix)) return;
    if (recordSlots().autoParse) recordSlots().autoParse(text, RecordNow);
}

int16_t adDropFiles(const QMimeData* data) {
    if (!data || !suHasRight(kRightAddFiles) || !suHasRight(kRightAttach)) return 0;
    const std::vector<QString> files = droppedFiles(*data);
    const int16_t n = static_cast<int16_t>(std::min<size_t>(files.size(), INT16_MAX));
    if (adCheckDropFileCount(RecordNow, n) == 0) return 0;
    for (const QString& file : files)
        if (neCheckFile(file, true, true, false)) adAddFileToRecord(RecordNow, file);
    return files.empty() ? 0 : -1;
}

int16_t adCheckDropFileCount(const RecordRec& record, int16_t count) {
    const int64_t held = std::max(0, ParGetNum(adGetData(record, kAttachmentsField), "filen"));
    if (held + count <= kMaxDroppedAttachments) return -1;
    suMsgBox(glMsgArg(txtGet(800, 2), kMaxDroppedAttachments), vbExclamation);
    return 0;
}
