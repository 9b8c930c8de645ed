// Id lists: record or folder ids kept as one text of decimal numbers
// separated by single blanks ("12 7 40"; no leading or trailing blank; ""
// is the empty list; order matters), and their conversion to and from id
// arrays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// True when id occurs in the blank-separated list.
bool bbIdListHas(std::string_view list, int32_t id);

// The number of ids in the list: the runs of characters between blanks
// ("" and a text of blanks hold none).
int32_t bbCountIds(std::string_view list);

// Appends id (with a single blank before it unless the list is empty) when
// it is not yet in the list. True when it was added, false when it was
// already there (the list is then unchanged).
bool bbIdListAdd(std::string& list, int32_t id);

// Removes the first occurrence of id from the list (later occurrences stay)
// and trims blanks off both ends. True when something was removed.
bool bbIdListRemove(std::string& list, int32_t id);

// The first count ids (0 <= count <= ids.size(); larger counts are cut to
// the array's size) in decimal, joined by separator.
std::string bbJoinIds(const std::vector<int32_t>& ids, int32_t count, std::string_view separator);

// texts[start .. start+count-1] joined by separator (the separator before
// every piece but the first). Pieces outside the array are left out.
std::string bbJoinTexts(const std::vector<std::string>& texts, int32_t count, std::string_view separator,
                        int32_t start = 0);

// ids[order[0]], ids[order[1]] ... ids[order[count-1]] in decimal, joined by
// single blanks: a list in the order a sorting routine returned. Order
// entries that point outside ids are left out.
std::string bbJoinIdsByOrder(const std::vector<int32_t>& ids, int32_t count, const std::vector<int32_t>& order);

// Splits a separated id list into numbers: "" gives count 0; a text holding
// the separator is cut at every separator and each piece is read with ccVal
// and rounded to a whole number (an empty piece gives 0); a text without the
// separator is one id. ids holds count entries and always at least two slots.
void bbSplitIds(std::string_view text, std::vector<int32_t>& ids, int32_t& count,
                std::string_view separator);
