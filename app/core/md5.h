// MD5 digest of a text as 32 upper-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

// The RFC 1321 MD5 digest of the stored bytes of a text (one byte a
// character in the code page in use; a character that the code page lacks is
// already "?" there), written as the digest's 16 bytes in order, each as two
// upper-case hexadecimal digits. Keeps no state.
std::string sysMD5(std::string_view bytes);
