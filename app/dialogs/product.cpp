// The product's configured texts.
#include "dialogs/product.h"

#include "core/txtutil.h"

namespace {
constexpr char kTitle[] = "\x4a\x5b\x4c\x21\x57\x4f";
constexpr char kSecondLine[] =
    "\x47\x62\x77\x62\x61\x62\x70\x66\x23\x61\x76\x6a\x6f\x67\x66\x71\x23\x62\x6d\x67\x23\x71\x76"
    "\x6d\x6d\x66\x71";
}  // namespace

std::string suProductTitle() { return txtUnscramble(kTitle, 1).value_or(std::string()); }

std::string suDbFileFilter() { return suProductTitle() + " Files (*.zqd)|*.zqd|All Files|*.*"; }

std::string suSecondTitleLine() { return txtUnscramble(kSecondLine, 3).value_or(std::string()); }
