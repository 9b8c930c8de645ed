// Writing store elements directly in the benchmarks: a little-endian byte
// builder for element contents, and creating or replacing an element
// through the library. Header-only, so benchmarks that need nothing else of
// the shared set-up include just this.
#pragma once

#include <cstdint>
#include <string>

#include "persist/storelib.h"

namespace benchdb {

// Element contents built field by field (integers in the machine's byte
// order, which the store file uses; texts as length and bytes).
struct Bytes {
    std::string b;
    Bytes& i2(int16_t v) { return raw(&v, 2); }
    Bytes& i4(int32_t v) { return raw(&v, 4); }
    Bytes& str(const std::string& s) {
        i4(static_cast<int32_t>(s.size()));
        b += s;
        return *this;
    }
    Bytes& raw(const void* p, size_t n) {
        b.append(static_cast<const char*>(p), n);
        return *this;
    }
};

// A new element of content; its id.
inline int32_t createEl(const StrovaneApi& api, const std::string& content) {
    api.ffCreateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    api.ffOutArr(content.data(), &n);
    int32_t id = 0;
    api.ffCreateElEnd(&id);
    return id;
}

// Replaces the content of element id.
inline void writeEl(const StrovaneApi& api, int32_t id, const std::string& content) {
    api.ffUpdateElBegin();
    int32_t n = static_cast<int32_t>(content.size());
    api.ffOutArr(content.data(), &n);
    api.ffUpdateElEnd(&id);
}

}  // namespace benchdb
