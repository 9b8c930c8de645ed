// The list dialog service: every choice from a list goes through
// suSelectFromList, which fills the pick-list window (dialogs/selectfield.h)
// as an icon list or a check list from three parallel arrays (texts, keys,
// icon codes), shows it modally and returns the chosen key or keys. Answers
// are recorded for update packages (kind "list") and, while a package is
// replayed, taken from the recording without showing anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Sizes the three arrays to the bounds 0..n (n + 1 entries; n below 0
// counts as 0); with preserve the existing entries stay, else all become
// empty. (Keys first here; texts first in suSelectFromList.)
void suPrepareChoiceArrays(std::vector<std::string>& keys, std::vector<std::string>& texts,
                           std::vector<std::string>& icons, int32_t n, bool preserve);

// Offers items 0..count-1 (count is cut to the arrays' length). A first
// text beginning with Chr(8) makes a check list: every text is Chr(8), a
// state digit ("0" clear, "1" ticked, "2" ticked and locked) and the text
// shown; keys is then cut to count entries.
//  - count 0: text 513/0 (caption in "[*]"), the current key back, nothing
//    replayed or recorded;
//  - replaying: the recorded "list" answer, CancelButt.Tag "", no window;
//  - the window already shown: a fault report (logged, the user notified,
//    no box), the current key back, the shown window untouched;
//  - otherwise shown modally; the answer (single choice: the chosen key or
//    the current key; multi-select and check list: the keys joined by CR LF,
//    "" for none; a cancelled list: the current key, a cancelled check list
//    every key) is recorded with the window's caption and returned.
// Afterwards the window's Tag holds the answer and CancelButt.Tag is "1"
// after a cancel. caption "" shows text 1095/0.
// sortOption (icon lists only) names the options key that keeps the list's
// Sort tick between requests: the list opens sorted by text unless the key
// holds "0", and each click of the tick writes "1" or "0" there. "" opens
// the list in the caller's order with the tick clear, and keeps nothing.
std::string suSelectFromList(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                             const std::vector<std::string>& icons, int32_t count, bool multi,
                             const std::string& currentKey, const std::string& caption,
                             const std::string& label, const std::string& sortOption = {});

// One choice from a list whose order is its meaning (sizes, steps): the
// items in the order given, without icons and without the Sort tick;
// otherwise as suSelectFromList with a single choice.
std::string suSelectFromPlainList(const std::vector<std::string>& texts, std::vector<std::string>& keys,
                                  const std::string& currentKey, const std::string& caption,
                                  const std::string& label);

// Offers the lines of a CR LF text (keys "ffff" + line number, icon
// "dbnext") and returns the chosen line; "" when nothing was chosen or the
// dialog was cancelled. An empty text: text 5480/0 and "".
std::string suPickLine(const std::string& text, const std::string& caption);
