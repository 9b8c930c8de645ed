// Picking a parser: from a list of one source type, or automatically for a
// passed text by the parsers' keywords.
#pragma once

#include <cstdint>
#include <string>

#include "persist/model.h"

// The wizard type that makes a new parser.
inline constexpr int16_t kNewParserWizard = 19;
// The list entry that makes a new parser.
inline constexpr int32_t kCreateParserChoice = -11;

// Lets the user pick a parser of sourceType (-1: every type). The chosen id;
// defaultId when cancelled; 0 when there is none to choose (text 1841/3);
// -1 after "create new" (the new-parser wizard, then the editor; offered
// when the user may design and the wizard's page exists).
int32_t psChoose(int16_t sourceType, int32_t defaultId, const std::string& prompt);

// Runs the passed-text parser whose keywords fit text (several: the user
// picks one). False when none fits.
bool psAutoSelect(const std::string& text, RecordRec& record);

// psAutoSelect for a text handed over; when no parser fits, an
// administrator is offered a new one (text 2065/0) when the new-parser
// wizard's page exists. True when a parser ran
// or was offered; false for a blank text, no fitting parser and any error.
bool psAutoParse(const std::string& text, RecordRec& record);
