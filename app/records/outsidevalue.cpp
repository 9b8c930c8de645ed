// The check of values from outside the program (see outsidevalue.h).
#include "records/outsidevalue.h"

#include <algorithm>

#include "persist/damagedtext.h"

namespace {

// The bytes no value from outside may hold: the separators, NUL, and the
// control codes no text the program stores holds (Check would call a text
// holding one damaged).
bool reservedOutsideByte(unsigned char c) {
    const char byte = static_cast<char>(c);
    return c == 0 || (c >= 5 && c <= 8) || neHoldsStrayControl(std::string_view(&byte, 1));
}

// How much of a refused value the log and the reports repeat.
constexpr size_t kOutsideShownMax = 200;

}  // namespace

bool adOutsideValueFits(std::string_view text) {
    for (const char c : text)
        if (reservedOutsideByte(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string adShownOutsideValue(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kOutsideShownMax) + 8);
    for (const char c : text) {
        if (out.size() >= kOutsideShownMax) {
            out += "...";
            break;
        }
        const auto b = static_cast<unsigned char>(c);
        if (reservedOutsideByte(b))
            out += "Chr(" + std::to_string(b) + ")";
        else
            out += c;
    }
    return out;
}
