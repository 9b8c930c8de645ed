// Date and time texts.
#include "datetext.h"

#include <cstdio>

std::string ieDateText(int year, int month, int day) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::string ieTimeText(int hour, int minute, int second) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}
