// Data dropped on the main window (its background, form area, grids,
// folder tree, record bar and labels): files become attachments of the
// current record, text goes to the automatic parser with it.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

class QMimeData;

// The most attachments a record may hold through drops.
inline constexpr int32_t kMaxDroppedAttachments = 256;

// Takes a drop: nothing without a current record (RecordNow). Its local
// files go to adDropFiles; text starting with "txr_records" (a record
// dragged from a grid) is ignored, other non-empty text goes to the
// automatic parser (recordSlots().autoParse) with RecordNow. A data object
// that cannot be read ends the drop quietly. flag and source are kept for
// the callers and change nothing.
void adHandleDrop(const QMimeData* data, int16_t flag, const std::string& source);

// Adds the dropped local files to RecordNow: the user needs operation
// rights 2 and 48 and adCheckDropFileCount must allow the number; each path
// that exists and opens for reading is added (adAddFileToRecord), the
// others are skipped without a message. -1 when the checks passed and the
// drop held at least one file.
int16_t adDropFiles(const QMimeData* data);

// -1 when count more attachments fit on record: its attachments (filen of
// field -10) plus count may not exceed 256; otherwise text 800 line 2 with
// 256 (exclamation) and 0.
int16_t adCheckDropFileCount(const RecordRec& record, int16_t count);
