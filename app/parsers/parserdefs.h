// Parser definitions in ParserList: adding one with its defaults, and adding
// and removing its field rules. A definition is a parameter string; rule i
// keeps its keys under the stems field_id, field_bl, field_br, field_var and
// field_format followed by i.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The most definitions a database holds (the stored list needs a spare slot).
inline constexpr int16_t kMaxParsers = 256;

// Appends a definition for form formId: the defaults, or text whole when it
// is not empty; id is the raised counter. The counter is raised first, so a
// refused add (the list is full) skips that id. False when refused; the
// list is then unchanged.
bool psAdd(int32_t formId, const std::string& text);

// Empties def and sets form_id, sep_text "[BR]" and name (text 12/0).
void psDefaults(std::string& def, int32_t formId);

// Appends a rule filling field elementId with the text between left and
// right; its variable and format are empty.
void psFieldAdd(std::string& def, int32_t elementId, const std::string& left, const std::string& right);

// Removes rule k (0 <= k < field_n) by moving the later rules down; the
// former last rule's keys stay in the string.
void psFieldDelete(std::string& def, int32_t k);

// The key of rule i under stem ("field_bl", 3: "field_bl3").
std::string psRuleKey(std::string_view stem, int32_t i);

// The id of the definition at position index of ParserList.
int32_t psIdAt(int32_t index);

// The longest sample text the editor shows and keeps (bytes): a longer one
// (a file of one 10 MB line) would freeze the editor's pages for seconds;
// runs always read the whole source.
inline constexpr size_t kParserSampleLimit = 65536;
// A text of this many bytes or more is large: a run from the source shows
// the progress panel at once and lets the window's events run between its
// steps.
inline constexpr size_t kParserLargeText = size_t{1} << 20;
// A value a rule takes as the editor shows it (the field-bounds page, the
// rule list): at most `most` bytes (1,000), cut before a UTF-8 sequence and ended in
// "..." when longer. Laying out a value of megabytes in a wrapped label
// kept the page blank for seconds.
std::string psShownValue(const std::string& value, size_t most = 1000);

// The sample kept of text: text itself when it is not longer than the
// limit; else its start up to the limit, ended at the last line break in
// the second half of it when there is one. cut tells which.
std::string psSampleOf(const std::string& text, bool& cut);
