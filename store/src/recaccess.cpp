// Record access filter over a record's stored field tables.
#include "recaccess.h"

#include <cctype>
#include <cmath>

#include "format.h"

namespace strovane {

namespace {
// Decides whether a user may see a record by reading numbers out of its packed field table.
// flRecAccessible asks for up to three fields; for each, flRecFieldView finds the text inside the
// record and flFieldNumber parses it. Nothing is copied or kept between calls, so a returned view
// lives only as long as the record bytes do.
constexpr uint32_t kFieldTableStart = 18;  // type, id, form, folder, then the uint16 count
}

std::optional<std::string_view> flRecFieldView(const uint8_t* record, uint32_t size,
                                               int32_t fieldId) {
    if (size < kFieldTableStart) return std::nullopt;
    const uint32_t count = getU16(record + 16);
    // Each field takes 8 table bytes, a 4-byte id and a 4-byte end, so two fields put the texts at
    // 18 + 16 = 34.
    const uint64_t textsStart = kFieldTableStart + uint64_t(count) * 8;
    if (textsStart > size) return std::nullopt;
    const uint8_t* ids = record + kFieldTableStart;
    const uint8_t* ends = ids + size_t(count) * 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (getI32(ids + 4 * i) != fieldId) continue;
        // A text starts where the one before it ended: with ends 3 and 7, the second text is the 4
        // bytes from offset 3.
        const uint32_t begin = i == 0 ? 0 : getU32(ends + 4 * (i - 1));
        const uint32_t end = getU32(ends + 4 * i);
        // The sum is 64-bit, so an end near 4 GiB cannot wrap round and pass the size check.
        if (begin > end || textsStart + end > size) return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(record + textsStart + begin),
                                end - begin);
    }
    return std::nullopt;
}

double flFieldNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        value = value * 10 + (text[i++] - '0');
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        double scale = 0.1;
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -value : value;
}

bool flRecAccessible(const uint8_t* record, uint32_t size, int32_t userId, int32_t groupId) {
    if (userId == 0 || groupId == 0) return true;
    auto number = [&](int32_t fieldId) {
        auto text = flRecFieldView(record, size, fieldId);
        // An absent field counts as 0, so a record without field -201 is visible to everyone.
        return text ? flFieldNumber(*text) : 0.0;
    };
    if (number(-200) == static_cast<double>(userId)) return true;
    if (number(-201) <= 0) return true;
    // Computed in 64 bits because a large group id would overflow int32_t; group 5 gives field
    // -100005, and a group whose field falls below INT32_MIN has none.
    int64_t permissionField = -(100000 + int64_t(groupId));
    if (permissionField >= INT32_MIN && number(static_cast<int32_t>(permissionField)) >= 1)
        return true;
    return false;
}

}  // namespace strovane
