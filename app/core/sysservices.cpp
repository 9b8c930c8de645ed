// Boolean texts and the character-set name.
#include "core/sysservices.h"

#include "core/codec.h"

// Converts flags to and from their stored text and builds the character-set name from the code
// page number.
std::string sysBoolToText(int flag) { return flag != 0 ? "True" : "False"; }

bool sysTextToBool(std::string_view text) { return text == "True"; }

int16_t sysBoolTo01(int flag) { return flag != 0 ? 1 : 0; }

std::string sysCharsetName() { return "windows-" + std::to_string(codecCodePage()); }
