// A font as the model stores it: name, size in points, bold and italic.
#pragma once

#include <cstdint>
#include <string>

struct FontRec {
    std::string name;
    int16_t size = 0;
    bool bold = false;
    bool italic = false;

    friend bool operator==(const FontRec&, const FontRec&) = default;
};
