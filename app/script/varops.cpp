// Operators on Variants.
#include "script/varops.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "codepages.h"
#include "core/codec.h"
#include "script/scriptobject.h"
#include "script/scripterror.h"

namespace vbs {
namespace {

// Operand kinds of arithmetic, ordered by width where they are ordered.
enum Kind { kByte, kInt, kLong, kSingle, kDouble, kCurrency, kDate, kNullK, kStringK };

// Sorts an operand into the kinds whose order arith and intResult compare. Empty and Boolean work
// as Integer; strings keep a kind of their own so that callers decide how to treat them. Objects,
// arrays and omitted arguments are refused.
Kind kindOf(const Variant& v) {
    switch (v.type()) {
    case VT::Empty:
    case VT::Boolean:
    case VT::Integer: return kInt;
    case VT::Byte: return kByte;
    case VT::Long: return kLong;
    case VT::Single: return kSingle;
    case VT::Double: return kDouble;
    case VT::Currency: return kCurrency;
    case VT::Date: return kDate;
    case VT::Null: return kNullK;
    case VT::String: return kStringK;
    default: raise(kErrTypeMismatch);
    }
}

// Widens to 64 bits so that sums and products of two Longs cannot overflow before fitWhole picks
// the result type; even -2147483648 squared is 2^62. True counts as -1.
int64_t wholeOf(const Variant& v) {
    switch (v.type()) {
    case VT::Empty: return 0;
    case VT::Boolean: return v.asBool() ? -1 : 0;
    case VT::Integer: return v.asInteger();
    case VT::Byte: return v.asByte();
    case VT::Long: return v.asLong();
    default: return static_cast<int64_t>(toDouble(v));
    }
}

// Fits a whole result into the kind or the next wider one.
Variant fitWhole(int64_t r, Kind k) {
    // k is the narrowest type allowed, not a fixed one. Byte 200 + 100 gives Integer 300, Integer
    // 32767 + 1 gives Long 32768, and Long 2147483647 + 1 gives a Double. A Long 5 stays Long,
    // because k rules out the first two tests.
    if (k == kByte && r >= 0 && r <= 255) return Variant::byte(static_cast<uint8_t>(r));
    if (k <= kInt && r >= INT16_MIN && r <= INT16_MAX)
        return Variant::integer(static_cast<int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Variant::lng(static_cast<int32_t>(r));
    return Variant::dbl(static_cast<double>(r));
}

Variant checkedDouble(double r) {
    // Infinity and NaN never become script values; both are reported as overflow.
    if (std::isinf(r) || std::isnan(r)) raise(kErrOverflow);
    return Variant::dbl(r);
}

Variant currency(double r) {
    const double scaled = std::nearbyint(r * 10000.0);
    // The limit lies just under the int64_t maximum, so the cast below is always defined. Writing
    // the test negated makes NaN fail it too.
    if (!(std::fabs(scaled) < 9.2e18)) raise(kErrOverflow);
    return Variant::currencyScaled(static_cast<int64_t>(scaled));
}

enum class Arith { Add, Sub, Mul };

// The operand kinds alone choose the route: Null first, then Date, then Currency, then the wider
// of the two. Date and Currency must be settled before the width comparison, since their results
// do not follow the simple order. Both kinds are taken before the Null test, so Null with an
// object still raises a type mismatch.
Variant arith(Arith op, const Variant& a, const Variant& b) {
    Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == kNullK || kb == kNullK) return Variant::null();
    if (ka == kStringK) ka = kDouble;
    if (kb == kStringK) kb = kDouble;
    auto whole = [&](Kind k) {
        const int64_t x = wholeOf(a), y = wholeOf(b);
        const int64_t r = op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y;
        return fitWhole(r, k);
    };
    auto real = [&]() {
        const double x = toDouble(a), y = toDouble(b);
        return op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y;
    };
    if (ka == kDate || kb == kDate) {
        const double r = real();
        // The difference of two dates is a plain number of days, and a product is no date either,
        // so both become Double. Other sums and differences with a date stay dates, such as a date
        // plus 7.
        if (op == Arith::Mul || (op == Arith::Sub && ka == kDate && kb == kDate))
            return checkedDouble(r);
        return Variant::date(r);
    }
    if (ka == kCurrency || kb == kCurrency) {
        const Kind other = ka == kCurrency ? kb : ka;
        // A Single or Double partner, or a string, turns the result into a Double; whole-number
        // partners keep it Currency.
        if (other == kSingle || other == kDouble) return checkedDouble(real());
        return currency(real());
    }
    // Only Byte to Double remain here, so the larger enum value is the wider type. Reordering Kind
    // would change the results.
    const Kind k = ka > kb ? ka : kb;
    if (k <= kLong) return whole(k);
    const double r = real();
    // Single operands are calculated in double and narrowed only if the result fits; a larger one
    // stays a Double. NaN fails this comparison and is raised by checkedDouble.
    if (k == kSingle && std::fabs(r) <= FLT_MAX) return Variant::single(static_cast<float>(r));
    return checkedDouble(r);
}

int32_t roundedLong(const Variant& v) { return toLong(v); }

}  // namespace

Variant opAdd(const Variant& a, const Variant& b) {
    // Two strings are joined, so "3" + "4" is "34", while a string and a number are added by
    // arith.
    if (a.isString() && b.isString()) return opConcat(a, b);
    // Empty leaves the string as it is. Passed on to arith, the string would be converted to a
    // number, and "abc" would raise an error.
    if (a.isString() && b.isEmpty()) return a;
    if (b.isString() && a.isEmpty()) return b;
    return arith(Arith::Add, a, b);
}

Variant opSub(const Variant& a, const Variant& b) { return arith(Arith::Sub, a, b); }
Variant opMul(const Variant& a, const Variant& b) { return arith(Arith::Mul, a, b); }

Variant opDiv(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    const double x = toDouble(a), y = toDouble(b);
    // 0 / 0 raises overflow, while any other number over 0 raises division by zero.
    if (y == 0) raise(x == 0 ? kErrOverflow : kErrDivByZero);
    return checkedDouble(x / y);
}

namespace {
// The operand types set the narrowest result type, not the size of r. Two Integers give an
// Integer, but a Double or string operand gives at least a Long, even for a small result.
Variant intResult(int64_t r, const Variant& a, const Variant& b) {
    const Kind ka = kindOf(a), kb = kindOf(b);
    if (ka == kByte && kb == kByte) return fitWhole(r, kByte);
    if (ka <= kInt && kb <= kInt) return fitWhole(r, kInt);
    return fitWhole(r, kLong);
}
}  // namespace

Variant opIntDiv(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    const int64_t x = roundedLong(a), y = roundedLong(b);
    if (y == 0) raise(kErrDivByZero);
    const int64_t r = x / y;
    if (r > INT32_MAX) raise(kErrOverflow);
    return intResult(r, a, b);
}

Variant opMod(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    const int64_t x = roundedLong(a), y = roundedLong(b);
    if (y == 0) raise(kErrDivByZero);
    // The remainder takes the sign of the left operand: -7 Mod 3 is -1.
    return intResult(x % y, a, b);
}

Variant opPow(const Variant& a, const Variant& b) {
    if (a.isNull() || b.isNull()) return Variant::null();
    const double x = toDouble(a), y = toDouble(b);
    // Such a power has no real value. std::pow would give NaN, which checkedDouble would report as
    // overflow instead of an invalid call.
    if (x < 0 && y != std::trunc(y)) raise(kErrInvalidCall);
    // std::pow would give infinity here and so the wrong error. 0 ^ 0 passes and yields 1.
    if (x == 0 && y < 0) raise(kErrDivByZero);
    return checkedDouble(std::pow(x, y));
}

Variant opConcat(const Variant& a, const Variant& b) {
    // A single Null counts as empty text; only two of them make the result Null.
    if (a.isNull() && b.isNull()) return Variant::null();
    std::string s = toStrNullEmpty(a);
    if (b.isString()) {
        // The joined size is tested before appending, so an oversized result fails without being
        // allocated. This branch reads b's string in place, where the other one needs a converted
        // copy.
        if (s.size() + b.str().size() > kMaxValueBytes) raise(kErrOutOfMemory);
        s += b.str();
    } else {
        const std::string t = toStrNullEmpty(b);
        if (s.size() + t.size() > kMaxValueBytes) raise(kErrOutOfMemory);
        s += t;
    }
    return Variant::string(std::move(s));
}

Variant opNeg(const Variant& a) {
    switch (a.type()) {
    case VT::Null: return Variant::null();
    case VT::Empty: return Variant::integer(0);
    case VT::Boolean:
    case VT::Byte:
    case VT::Integer:
    // Byte has no negatives, so the narrowest type is Integer: Byte 5 gives Integer -5 and True
    // gives 1. Integer -32768 widens to Long 32768, and Long -2147483648 to a Double.
    case VT::Long: return fitWhole(-wholeOf(a), a.type() == VT::Long ? kLong : kInt);
    case VT::Single: return Variant::single(-a.asSingle());
    case VT::Currency: return Variant::currencyScaled(-a.asCurrencyScaled());
    case VT::Date: return Variant::date(-a.asDouble());
    default: return checkedDouble(-toDouble(a));
    }
}

Variant opNot(const Variant& a) {
    switch (a.type()) {
    case VT::Null: return Variant::null();
    case VT::Boolean: return Variant::boolean(!a.asBool());
    case VT::Empty: return Variant::integer(-1);
    // The operator ~ works on a promoted int, so the cast cuts the result back to 8 bits: Not 1 is
    // 254.
    case VT::Byte: return Variant::byte(static_cast<uint8_t>(~a.asByte()));
    case VT::Integer: return Variant::integer(static_cast<int16_t>(~a.asInteger()));
    default: return Variant::lng(~toLong(a));
    }
}

Variant opLogic(BinOp op, const Variant& a, const Variant& b) {
    // Null: known results where the other side decides (False And Null is
    // False, True Or Null is True), else Null.
    if (a.isNull() || b.isNull()) {
        const Variant& other = a.isNull() ? b : a;
        if (other.isNull()) return Variant::null();
        // Null stands for unknown bits, so the result is known only if the other side fixes every
        // bit: 0 for And, -1 (all bits set) for Or. Imp is ~x | y, so a right side of -1 or a left
        // side of 0 decides it.
        const int64_t o = toLong(other);
        if (op == BinOp::And && o == 0) return other.type() == VT::Boolean ? Variant::boolean(false) : fitWhole(0, kInt);
        if (op == BinOp::Or && o == -1) return other.type() == VT::Boolean ? Variant::boolean(true) : other;
        if (op == BinOp::Imp && a.isNull() && o == -1) return other;
        if (op == BinOp::Imp && b.isNull() && o == 0) return Variant::boolean(true);
        return Variant::null();
    }
    const bool boolean = a.type() == VT::Boolean && b.type() == VT::Boolean;
    const int32_t x = a.type() == VT::Boolean ? (a.asBool() ? -1 : 0) : toLong(a);
    const int32_t y = b.type() == VT::Boolean ? (b.asBool() ? -1 : 0) : toLong(b);
    int32_t r = 0;
    switch (op) {
    case BinOp::And: r = x & y; break;
    case BinOp::Or: r = x | y; break;
    case BinOp::Xor: r = x ^ y; break;
    case BinOp::Eqv: r = ~(x ^ y); break;
    case BinOp::Imp: r = ~x | y; break;
    default: raise(kErrSyntax);
    }
    // Boolean operands enter as 0 or -1, so every operator here yields 0 or -1 as well, and the
    // test against 0 loses nothing.
    if (boolean) return Variant::boolean(r != 0);
    const Kind ka = kindOf(a), kb = kindOf(b);
    // Bitwise results of sign-extended 16-bit values fit 16 bits again, so these stay Integer. Any
    // wider operand, or a string, makes the result a Long.
    if (ka <= kInt && kb <= kInt && ka != kStringK) return fitWhole(r, kInt);
    return Variant::lng(r);
}

int compareText(std::string_view a, std::string_view b, bool textCompare) {
    const int page = codecCodePage();
    if (textCompare) {
        const int r = cp::compareNoCase(page, a, b);
        // Callers rely on exactly -1, 0 or 1, so the result is reduced to its sign.
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        if (a[i] == b[i]) continue;
        const char16_t x = cp::toUnicode(page, static_cast<unsigned char>(a[i]));
        const char16_t y = cp::toUnicode(page, static_cast<unsigned char>(b[i]));
        // Byte order need not be Unicode order in a code page, hence the lookup. Different bytes
        // that map to the same character count as equal, and the loop goes on.
        if (x != y) return x < y ? -1 : 1;
    }
    // With a common start the shorter text sorts first: "ab" comes before "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::optional<int> compareValues(const Variant& a, const Variant& b, bool aLiteral, bool bLiteral,
                                 bool textCompare) {
    // Null is tested ahead of the type check, so Null against an object gives no result instead of
    // an error.
    if (a.isNull() || b.isNull()) return std::nullopt;
    if (a.isObject() || b.isObject() || a.isArray() || b.isArray()) raise(kErrTypeMismatch);
    auto num = [](double x, double y) { return x < y ? -1 : x > y ? 1 : 0; };
    const bool sa = a.isString(), sb = b.isString();
    if (sa && sb) return compareText(a.str(), b.str(), textCompare);
    if (!sa && !sb) return num(toDouble(a), toDouble(b));
    // One string, one other value.
    const Variant& s = sa ? a : b;
    // From here r is the string's order relative to the other value, whichever side the string was
    // on; the return turns it round when the string is b.
    const Variant& o = sa ? b : a;
    const bool sLit = sa ? aLiteral : bLiteral;
    const bool oLit = sa ? bLiteral : aLiteral;
    int r;
    if (o.isEmpty()) {
        r = compareText(s.str(), "", textCompare);
    } else if (oLit) {
        // The number is the literal, so the string is converted: a variable holding "10" equals
        // 10. This is tested before the string literal, so it also decides when both sides are
        // literals.
        double d = 0;
        if (!parseNumberText(s.str(), d)) raise(kErrTypeMismatch);
        r = num(d, toDouble(o));
    } else if (sLit) {
        // The string is the literal, so the number is compared as text: a variable holding 9 is
        // greater than "10", because "9" sorts after "1".
        r = compareText(s.str(), toStr(o), textCompare);
    } else {
        r = 1;   // a number is less than a string
    }
    // For 5 against a variable holding "abc", r is 1 and the result is -1, so 5 < "abc" is true.
    return sa ? r : -r;
}

Variant opCompare(BinOp op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
    const auto c = compareValues(a, b, aLiteral, bLiteral, false);
    // A comparison with Null is itself Null, not False; conditionValue later treats that as False.
    if (!c) return Variant::null();
    bool r = false;
    switch (op) {
    case BinOp::Eq: r = *c == 0; break;
    case BinOp::Ne: r = *c != 0; break;
    case BinOp::Lt: r = *c < 0; break;
    case BinOp::Gt: r = *c > 0; break;
    case BinOp::Le: r = *c <= 0; break;
    case BinOp::Ge: r = *c >= 0; break;
    default: break;
    }
    return Variant::boolean(r);
}

Variant binaryOp(BinOp op, const Variant& a, const Variant& b, bool aLiteral, bool bLiteral) {
    switch (op) {
    case BinOp::Add: return opAdd(a, b);
    case BinOp::Sub: return opSub(a, b);
    case BinOp::Mul: return opMul(a, b);
    case BinOp::Div: return opDiv(a, b);
    case BinOp::IntDiv: return opIntDiv(a, b);
    case BinOp::Mod: return opMod(a, b);
    case BinOp::Pow: return opPow(a, b);
    case BinOp::Concat: return opConcat(a, b);
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
    case BinOp::Eqv:
    case BinOp::Imp: return opLogic(op, a, b);
    case BinOp::Is: {
        if (!a.isObject() || !b.isObject()) raise(kErrObjectRequired);
        // Is compares identity, not content: both must point to the same object. Two Nothing
        // values are equal, since both pointers are null.
        return Variant::boolean(a.obj() == b.obj());
    }
    // Only the six comparison operators are left at this point, and they alone need the literal
    // flags.
    default: return opCompare(op, a, b, aLiteral, bLiteral);
    }
}

}  // namespace vbs
