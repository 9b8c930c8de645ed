// Writing the new records of a bulk run (an import, a parser run) without
// filling the record cache with them.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// neWriteRecord for a bulk run's new records: a record RecordCache does not
// hold is checked, stamped with userId (-1: the current user, written back)
// and written without entering the cache, so that a run of many records
// leaves the cache (and the memory) as it found it; a record the cache
// holds, or a proxy, goes through neWriteRecord.
void neWriteRecordUncached(RecordRec& record, int32_t& userId);

// The local time "yyyy-mm-dd hh:mm:ss" of the stamps a record gets. The
// local time is worked out once per second of the system clock (working it
// out asks the system for the time zone each time), so that a run stamping
// thousands of records a second does not.
std::string neNowStampText();
