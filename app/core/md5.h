// MD5 digest of a text as 32 upper-case hexadecimal digits.
#pragma once

#include <QString>

#include <string>
#include <string_view>

// The RFC 1321 MD5 digest of the bytes, written as the digest's 16 bytes in
// order, each as two upper-case hexadecimal digits. Keeps no state.
std::string sysMD5(std::string_view bytes);

// The same for a text: each character becomes its byte in the code page in
// use ("?" for a character the code page lacks).
std::string sysMD5(const QString& text);
