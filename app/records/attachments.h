// Attachments of records: adding a file to a record's attachment list
// (field -10: filen and per entry k file<k>id, file<k>addedfrom,
// file<k>modified, file<k>size) and the extension of a file name.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "persist/filevalue.h"
#include "persist/model.h"

// The field that keeps a record's attachment list.
inline constexpr int32_t kAttachmentsField = kFieldAttachmentList;

// Files above this size are not attached.
inline constexpr int64_t kMaxAttachmentBytes = 268435456;

// True when a file of that many bytes may be attached.
bool adAttachmentSizeOk(int64_t size);

// Stores the file at path (as the system keeps it, UTF-8 whatever the
// database's character set) as a new stored file and appends it to the
// record's attachments, its name kept as nePathToStored writes it. A missing or unreadable
// file is told (text 509), a too large one text 1111 lines 3 and 5 around
// the path; a refused record change adds nothing quietly. -1 when added.
int16_t adAddFileToRecord(RecordRec& record, const QString& path);

// The extension of a file name or path without its point: the text after
// the last "." unless a "/" or "\" comes after it; "" when none.
std::string adFileExt(const std::string& name);
