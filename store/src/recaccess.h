// The record access filter: whether a user of a group may see a record,
// from the record's owner, restricted and group-permission fields. Records
// are read with every offset checked against the content.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace strovane {

// The text of field `fieldId` of a record content (type word, record id,
// form id, folder id, uint16 field count, the ascending field ids, their
// cumulative end offsets, the texts). nullopt when the field is absent or
// the record's tables do not fit its content.
std::optional<std::string_view> flRecFieldView(const uint8_t* record, uint32_t size,
                                               int32_t fieldId);

// The leading number of a field text (blanks skipped; "." or "," as the
// decimal separator; 0 for a text that is no number).
double flFieldNumber(std::string_view text);

// Visible when the user id or the group id is 0, the owner field (-200)
// equals the user id, the restricted field (-201) is 0 or less, or the
// group's permission field (-(100000 + group id)) is 1 or more.
bool flRecAccessible(const uint8_t* record, uint32_t size, int32_t userId, int32_t groupId);

}  // namespace strovane
