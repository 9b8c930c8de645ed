// printf-style formatting into a std::string, for the library's messages.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace strovane {

inline std::string textf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string textf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n >= 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, copy);
        out.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return out;
}

// Message-box styles used by the library.
inline constexpr int kStyleWarning = 0x30;   // OK, exclamation icon
inline constexpr int kStyleCritical = 0x10;  // OK, stop icon

}  // namespace strovane
