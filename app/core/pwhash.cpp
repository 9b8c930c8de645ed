// Password check values (see pwhash.h).
#include "core/pwhash.h"

#include <limits>

std::optional<int32_t> glStrHash(std::string_view text, int16_t method) {
    int64_t h = 0;
    int64_t i = 0;
    for (unsigned char c : text) {
        ++i;
        if (method == 1) {
            h += static_cast<int64_t>(c) * i * i + 3;
        } else {
            h += c;
        }
        // The terms are never negative, so the sum only grows: the first step
        // beyond the range fails (i stays far below 2^21 before that).
        if (h > std::numeric_limits<int32_t>::max()) return std::nullopt;
    }
    return static_cast<int32_t>(h);
}

bool glPasswordHashable(std::string_view text) {
    return glStrHash(text, 0).has_value() && glStrHash(text, 1).has_value();
}

bool glStrHashMatches(std::string_view text, int16_t method, int32_t stored) {
    auto h = glStrHash(text, method);
    return h.has_value() && *h == stored;
}
