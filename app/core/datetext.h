// Date and time texts of the stored forms "yyyy-mm-dd" and "hh:mm:ss".
#pragma once

#include <string>

// "yyyy-mm-dd": the year padded to 4 digits, month and day to 2.
std::string ieDateText(int year, int month, int day);
// "hh:mm:ss": each padded to 2 digits.
std::string ieTimeText(int hour, int minute, int second);
