// Readers of the value texts and record elements that databases kept before
// the version-6 layout: dates and times as tagged parts, record links and
// file attachments as tagged descriptions, and the two old record element
// layouts. The upgrade of old databases reads every old record through
// these; the upgrade of the oldest heads reads form background pictures
// through ieOldAttachmentText.
//
// Every old text starts with Chr(8) in front of its first tag. Tags are
// found by an exact search from the start (attachment tags without regard
// to letter case); numbers are read with ccVal's plain mode. A text whose
// tags are missing or stand in another order reads as unreadable (no date,
// no time, record id 0): nothing is reported.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model.h"

// Parts of an old date; day -1 = no date.
struct OldDateParts {
    int16_t year = 0;
    int16_t day = -1;
    int16_t month = 0;
    bool operator==(const OldDateParts&) const = default;
};

// Parts of an old time; hour -1 = no time.
struct OldTimeParts {
    int16_t hour = -1;
    int16_t minute = 0;
    int16_t second = 0;
    bool operator==(const OldTimeParts&) const = default;
};

// Type words of the two old record element layouts.
inline constexpr int32_t kTypeOldRecord1 = 0x30000001;
inline constexpr int32_t kTypeOldRecord2 = 0x30000002;

// True when text holds Chr(8) "*d:", "*m:" and "*y:".
bool ieIsOldDateText(std::string_view text);
// The date of an old date text; else of a whole-number date serial (not
// 0); else what the platform's date parser reads; else no date.
OldDateParts ieOldDateParts(std::string_view text);

// True when text holds Chr(8) "*h:", "*m:" and "*s:".
bool ieIsOldTimeText(std::string_view text);
// The time of an old time text; else what glIsTimeText accepts; else no time.
OldTimeParts ieOldTimeParts(std::string_view text);

// The record id of an old record-link text (Chr(8) "*recid:" id
// "*realid:" ...); -1 for "", 0 when the tags are missing or out of order.
int32_t ieOldLinkRecordId(std::string_view text);

// True when text holds Chr(8) "*comment:", "*addedfrom:" and "*fileid:".
bool ieIsOldAttachmentText(std::string_view text);
// Exactly four parts: comment, added-from path, file id, modification text
// (missing ones empty).
std::vector<std::string> ieOldAttachmentParts(std::string_view text);
// The stored-file element id an old attachment text names: the number after
// "*fileid:" up to "*modified:" (or the end); 0 when there is none.
int32_t ieOldAttachmentText(std::string_view text);

// Fills record from the old record element elementId (either old layout),
// straight from the store: no record cache, no records-in-edit buffer, no
// access filter. Edit slot -1, changed flag set. A field count above 10000
// or below 0 reads as no fields; a field id outside -1000000 .. 1000000
// stops the read with no fields. The read is always ended. True when the
// element is an old record that read whole; false when it is missing, of
// another type, damaged or stopped (then the record may have no fields).
bool ieReadOldRecord(int32_t elementId, RecordRec& record);

// text with its letters A-Z made small (other bytes as they are).
std::string ieLowerAscii(std::string_view s);
// text with every occurrence of tag (matched without regard to letter
// case) replaced by with; old value texts spell their tags either way.
std::string ieReplaceNoCase(const std::string& text, std::string_view tag, std::string_view with);
