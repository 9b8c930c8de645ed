// Little-endian 16- and 32-bit values in byte strings, as the database file
// and the network packing store them, whatever the machine's byte order.
#pragma once

#include <cstdint>
#include <string>

// Appends v as 4 / 2 little-endian bytes.
inline void lePut4(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const char b[4] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                       static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
    out.append(b, 4);
}

inline void lePut2(std::string& out, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    const char b[2] = {static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF)};
    out.append(b, 2);
}

// Writes v as 4 / 2 little-endian bytes at p and moves p past them (the
// caller has made room).
inline void lePutAt4(char*& p, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    p[0] = static_cast<char>(u & 0xFF);
    p[1] = static_cast<char>((u >> 8) & 0xFF);
    p[2] = static_cast<char>((u >> 16) & 0xFF);
    p[3] = static_cast<char>((u >> 24) & 0xFF);
    p += 4;
}

inline void lePutAt2(char*& p, uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
    p += 2;
}

// The value of the 4 / 2 bytes at p (the caller checks they exist).
inline int32_t leGet4(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                uint32_t{b[3]} << 24);
}

inline int16_t leGet2(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
}
