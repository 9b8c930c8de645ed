// Counted phrases: see counted.h.
#include "core/counted.h"

#include "core/textroutines.h"

// Picks a phrase's form by count, then fills the number in; 0 takes the second form.
std::string glCountForm(std::string_view text, int64_t n) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) return std::string(text);
    return std::string(n == 1 || n == -1 ? text.substr(0, bar) : text.substr(bar + 1));
}

// Choosing first keeps the unused form's "[*]" from taking n.
std::string glMsgCount(std::string_view text, int64_t n) {
    return glMsgArgs(glCountForm(text, n), {std::to_string(n)});
}
