// libFuzzer target for the database messages between clients and server:
// the remote action request (DBAC) and the change notices (DBCH) with the
// packed record a "rec_changed" carries. Any data parses without a crash;
// a request rebuilt from what was parsed parses back the same; a packed
// record that unpacks packs back to exactly its bytes (nothing short or
// left over is accepted); and the fields of a notice split at most as many
// times as asked, the packed record kept whole. Built by
// build_dbmsg_fuzz.sh (not part of the normal build).
#include "net/netwire.h"
#include "persist/recordpack.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view data) {
    std::fprintf(stderr, "%s for data of %zu bytes\n", what, data.size());
    std::abort();
}

void checkDbac(std::string_view data) {
    int32_t request = -1;
    std::string action;
    netParseDbac(data, request, action);
    if (data.find(kNetSep) == std::string_view::npos) {
        if (request != 0 || action != data) fail("DBAC without a separator", data);
        return;
    }
    if (action.size() >= data.size()) fail("DBAC action longer than its data", data);
    // A request rebuilt from the parsed number reads back the same.
    int32_t back = -1;
    std::string backAction;
    netParseDbac(netDbacData(request, action), back, backAction);
    if (back != request || backAction != action) fail("unstable DBAC rebuild", data);
}

void checkDbch(std::string_view data) {
    const auto fields = netSplitFieldsMax(data, 4);
    if (fields.empty() || fields.size() > 4) fail("DBCH field count", data);
    if (netJoinFields(fields) != data) fail("DBCH split loses bytes", data);
    const std::string packed = netRecChangedPacked(data);
    if (fields.size() == 4 && packed != fields[3]) fail("packed record not the last field", data);

    RecordRec record;
    if (netDataToRecord(packed, record)) {
        if (record.fieldCount < 0 || record.fieldCount > kMaxRecordFields) fail("field count out of range", data);
        if (netRecordToData(record) != packed) fail("packed record does not pack back", data);
        // The whole notice rebuilt around the record carries the same bytes.
        const std::string notice = netDbchRecChanged(record.id, packed);
        if (netRecChangedPacked(notice) != packed) fail("rebuilt notice loses the record", data);
    } else if (record.id != 0 || record.fieldCount != 0) {
        fail("refused record not cleared", data);
    }
    // The packed bytes alone, unpacked as the record cache does.
    RecordRec direct;
    if (netDataToRecord(data, direct) && netRecordToData(direct) != data) fail("record does not pack back", data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    checkDbac(data);
    checkDbch(data);
    return 0;
}
