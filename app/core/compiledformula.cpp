// Text form of compiled formulas.
#include "compiledformula.h"

#include <cstring>

namespace {

// Appends n raw bytes without tag or padding, so widths here must match those ccCompiledFromText
// copies.
void put(std::string& out, const void* p, size_t n) {
    // Little-endian hosts only (the program runs on x86-64 and arm64 Linux).
    out.append(static_cast<const char*>(p), n);
}

}  // namespace

// Layout: two 16-bit counts, the tokens, then the constants; 3 tokens and 2 constants take 4 + 6 +
// 16 = 26 bytes.
std::string ccCompiledToText(const CompiledFormula& f) {
    std::string out;
    // The header gets the limited counts, so it agrees with the entries written and passes the
    // reader's range check.
    const int16_t tc = f.tokenCount < 0 ? 0 : (f.tokenCount > kFormulaSlots ? kFormulaSlots : f.tokenCount);
    const int16_t cc = f.constantCount < 0 ? 0 : (f.constantCount > kFormulaSlots ? kFormulaSlots : f.constantCount);
    put(out, &tc, 2);
    put(out, &cc, 2);
    for (int i = 0; i < tc; ++i) put(out, &f.tokens[static_cast<size_t>(i)], 2);
    for (int i = 0; i < cc; ++i) put(out, &f.constants[static_cast<size_t>(i)], 8);
    return out;
}

CompiledFormula ccCompiledFromText(std::string_view text) {
    CompiledFormula f;
    if (text.size() < 4) return f;
    int16_t tc = 0, cc = 0;
    std::memcpy(&tc, text.data(), 2);
    std::memcpy(&cc, text.data() + 2, 2);
    if (tc < 0 || cc < 0 || tc > kFormulaSlots || cc > kFormulaSlots) return f;
    // A shorter text yields the default formula; surplus bytes are ignored.
    if (text.size() < 4 + 2 * static_cast<size_t>(tc) + 8 * static_cast<size_t>(cc)) return f;
    const char* p = text.data() + 4;
    for (int i = 0; i < tc; ++i, p += 2) std::memcpy(&f.tokens[static_cast<size_t>(i)], p, 2);
    // Copied bytewise because constants may be unaligned: after 3 tokens they start at offset 10.
    for (int i = 0; i < cc; ++i, p += 8) std::memcpy(&f.constants[static_cast<size_t>(i)], p, 8);
    f.tokenCount = tc;
    f.constantCount = cc;
    return f;
}
