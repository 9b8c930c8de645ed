// The Variant's storage and its conversions.
#include "script/variant.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include "core/vbnum.h"
#include "script/scriptobject.h"
#include "script/scripterror.h"
#include "script/vbdate.h"

namespace vbs {

// Runs the destructor of the union member the tag names, because the union's own destructor does
// nothing. The tag then goes to Empty, so a later destroy or ~Variant finds nothing owned and
// cannot free it twice.
void Variant::destroy() noexcept {
    switch (t_) {
    case VT::String: u_.s.~basic_string(); break;
    case VT::Object: u_.o.~shared_ptr(); break;
    case VT::Array: u_.a.~shared_ptr(); break;
    default: break;
    }
    t_ = VT::Empty;
}

// Placement new is needed because no string or pointer is alive in the target's storage, so the
// target must own nothing on entry. The tag is written last: if an allocation throws, this still
// reads as Empty and not as a type whose member was never built.
void Variant::copyFrom(const Variant& o) {
    switch (o.t_) {
    case VT::String: new (&u_.s) std::string(o.u_.s); break;
    case VT::Object: new (&u_.o) std::shared_ptr<ScriptObject>(o.u_.o); break;
    case VT::Array:
        // Arrays are values: a copy gets its own elements.
        new (&u_.a) std::shared_ptr<VArray>(o.u_.a ? std::make_shared<VArray>(*o.u_.a) : nullptr);
        break;
    default: u_.cy = o.u_.cy; break;
    }
    t_ = o.t_;
}

void Variant::moveFrom(Variant& o) noexcept {
    switch (o.t_) {
    case VT::String: new (&u_.s) std::string(std::move(o.u_.s)); break;
    case VT::Object: new (&u_.o) std::shared_ptr<ScriptObject>(std::move(o.u_.o)); break;
    case VT::Array: new (&u_.a) std::shared_ptr<VArray>(std::move(o.u_.a)); break;
    default: u_.cy = o.u_.cy; break;
    }
    t_ = o.t_;
    // A moved-from string or pointer is still a live object, so it has to be destroyed here; this
    // also leaves the source Empty.
    o.destroy();
}

Variant& Variant::operator=(const Variant& o) {
    if (this != &o) {
        // The copy is made before the old value goes. If copying throws, this keeps its value, and
        // if o is an element of the array this holds, it is read before destroy() can free that
        // array.
        Variant tmp(o);
        if (owns()) destroy();
        take(tmp);
    }
    return *this;
}

Variant Variant::string(std::string s) {
    Variant v;
    // A plain assignment would work on a string that was never constructed, since a fresh Variant
    // has only its f64 member set. The tag follows once the string exists.
    new (&v.u_.s) std::string(std::move(s));
    v.t_ = VT::String;
    return v;
}
Variant Variant::object(std::shared_ptr<ScriptObject> o) {
    Variant v;
    new (&v.u_.o) std::shared_ptr<ScriptObject>(std::move(o));
    v.t_ = VT::Object;
    return v;
}
Variant Variant::array(std::shared_ptr<VArray> a) {
    Variant v;
    new (&v.u_.a) std::shared_ptr<VArray>(std::move(a));
    v.t_ = VT::Array;
    return v;
}

bool Variant::isNumberType() const {
    switch (t_) {
    case VT::Integer:
    case VT::Long:
    case VT::Single:
    case VT::Double:
    case VT::Currency:
    case VT::Date:
    case VT::Boolean:
    case VT::Byte: return true;
    default: return false;
    }
}

std::shared_ptr<VArray> VArray::make(const std::vector<int32_t>& upperBounds) {
    auto a = std::make_shared<VArray>();
    size_t total = 1;
    for (int32_t ub : upperBounds) {
        if (ub < -1) raise(kErrSubscript);
        // An upper bound is inclusive, so 4 means 5 elements and -1 means none. One empty
        // dimension makes the whole product 0.
        const size_t n = static_cast<size_t>(ub + 1);
        // Dividing the limit instead of multiplying the counts finds an oversized product before
        // it can wrap. The test for n != 0 guards that division.
        if (n != 0 && total > kMaxValueBytes / sizeof(Variant) / n) raise(kErrOutOfMemory);
        total *= n;
        a->dims.push_back(ub + 1);
    }
    // Without bounds the product is still its starting value 1, yet an array with no dimensions
    // must hold no elements.
    if (upperBounds.empty()) total = 0;
    if (total > kMaxValueBytes / sizeof(Variant)) raise(kErrOutOfMemory);
    a->data.resize(total);
    return a;
}

Variant& VArray::at(const int32_t* idx, size_t n) {
    // An array without dimensions has no element to return, so an index count of 0 is refused even
    // though it matches.
    if (n != dims.size() || n == 0) raise(kErrSubscript);
    size_t off = 0;
    for (size_t i = 0; i < n; ++i) {
        if (idx[i] < 0 || idx[i] >= dims[i]) raise(kErrSubscript);
        // Each step scales the offset by the size of the next dimension. With dims {3, 4} and
        // indexes (1, 2), off becomes 1, then 1 * 4 + 2 = 6.
        off = off * static_cast<size_t>(dims[i]) + static_cast<size_t>(idx[i]);
    }
    return data[off];
}

std::string typeName(const Variant& v) {
    switch (v.type()) {
    case VT::Empty: return "Empty";
    case VT::Null: return "Null";
    case VT::Integer: return "Integer";
    case VT::Long: return "Long";
    case VT::Single: return "Single";
    case VT::Double: return "Double";
    case VT::Currency: return "Currency";
    case VT::Date: return "Date";
    case VT::String: return "String";
    // An object supplies its own name, and a null pointer is the language's Nothing.
    case VT::Object: return v.obj() ? v.obj()->typeName() : "Nothing";
    case VT::Boolean: return "Boolean";
    case VT::Byte: return "Byte";
    case VT::Array: return "Variant()";
    case VT::Error: return "Error";
    }
    return "Unknown";
}

// Checks the complete syntax by hand first and converts only afterwards, so trailing text such as
// in "12abc" makes it fail instead of being ignored. Callers should use out only when the result
// is true.
bool parseNumberText(std::string_view t, double& out) {
    size_t i = 0, n = t.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n && blank(t[i])) ++i;
    while (n > i && blank(t[n - 1])) --n;
    if (i == n) return false;
    if (t[i] == '&' && i + 1 < n) {
        const char k = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i + 1])));
        const int base = k == 'H' ? 16 : k == 'O' ? 8 : 0;
        if (base == 0) return false;
        i += 2;
        if (i == n) return false;
        uint64_t v = 0;
        for (; i < n; ++i) {
            const int c = std::toupper(static_cast<unsigned char>(t[i]));
            // 99 is above both bases, so the test below refuses any other character along with
            // digits too large for the base, such as the 8 in "&O8".
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
            if (d >= base) return false;
            v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            // Testing after every digit keeps v within 32 bits, so the next multiplication by 16
            // cannot overflow 64 bits.
            if (v > 0xFFFFFFFFull) return false;
        }
        // The value's size, not the number of digits, picks the signed width: &HFFFF gives -1 and
        // &H8000 gives -32768, while &H10000 gives 65536 and &HFFFFFFFF gives -1 again.
        if (v <= 0xFFFF) out = static_cast<int16_t>(static_cast<uint16_t>(v));
        else out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    size_t j = i;
    if (t[j] == '+' || t[j] == '-') ++j;
    size_t digits = 0;
    while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) ++j, ++digits;
    if (j < n && t[j] == '.') {
        ++j;
        while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) ++j, ++digits;
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" pass while "." or a
    // lone sign fails.
    if (digits == 0) return false;
    if (j < n && (t[j] == 'e' || t[j] == 'E' || t[j] == 'd' || t[j] == 'D')) {
        ++j;
        if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
        size_t ed = 0;
        while (j < n && std::isdigit(static_cast<unsigned char>(t[j]))) ++j, ++ed;
        if (ed == 0) return false;
    }
    if (j != n) return false;
    std::string text(t.substr(i, n - i));
    // The syntax check leaves the exponent marker as the only possible letter, so this turns
    // "1.5D2" into "1.5E2" and touches nothing else.
    for (char& c : text)
        if (c == 'd' || c == 'D') c = 'E';
    // strtod reads the exponent forms; the process locale never changes the
    // decimal point here because the text is checked to hold only "." above
    // and vbVal is locale-free.
    out = vbVal(text);
    if (std::isinf(out)) return false;
    return true;
}

namespace {
[[noreturn]] void mismatch() { raise(kErrTypeMismatch); }
// An omitted argument used as a value: a required argument was left out.
[[noreturn]] void omitted() { raise(kErrWrongArgs); }
}  // namespace

// The common route to a number: toLong, toInteger, toBool and toDate fall back on it for types
// they don't handle themselves, so its errors for Null, objects, arrays and omitted arguments
// become theirs.
double toDouble(const Variant& v) {
    switch (v.type()) {
    case VT::Empty: return 0;
    case VT::Null: raise(kErrInvalidNull);
    case VT::Integer: return v.asInteger();
    case VT::Long: return v.asLong();
    case VT::Single: return v.asSingle();
    case VT::Double:
    case VT::Date: return v.asDouble();
    // Currency is stored times 10000, so a stored 12500 reads as 1.25.
    case VT::Currency: return static_cast<double>(v.asCurrencyScaled()) / 10000.0;
    case VT::Boolean: return v.asBool() ? -1 : 0;
    case VT::Byte: return v.asByte();
    case VT::String: {
        double d = 0;
        if (!parseNumberText(v.str(), d)) mismatch();
        return d;
    }
    case VT::Error: omitted();
    default: mismatch();
    }
}

int32_t toLong(const Variant& v) {
    if (v.type() == VT::Long) return v.asLong();
    if (v.type() == VT::Integer) return v.asInteger();
    // Going through double loses nothing for whole types up to 32 bits. An empty result means the
    // rounded value does not fit.
    const auto r = vbCLngChecked(toDouble(v));
    if (!r) raise(kErrOverflow);
    return *r;
}

int16_t toInteger(const Variant& v) {
    if (v.type() == VT::Integer) return v.asInteger();
    const auto r = vbCIntChecked(toDouble(v));
    if (!r) raise(kErrOverflow);
    return *r;
}

bool toBool(const Variant& v) {
    switch (v.type()) {
    case VT::Boolean: return v.asBool();
    case VT::String: {
        // This is a view into v's own string, so trimming moves its ends without copying or
        // changing the value. Only spaces are trimmed here; parseNumberText also skips tabs and
        // line breaks.
        std::string_view s = v.str();
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        // Only s is lowered, so the word passed in must already be lower case.
        auto same = [&](std::string_view w) {
            if (s.size() != w.size()) return false;
            for (size_t i = 0; i < s.size(); ++i)
                if (std::tolower(static_cast<unsigned char>(s[i])) != w[i]) return false;
            return true;
        };
        if (same("true")) return true;
        if (same("false")) return false;
        double d = 0;
        if (!parseNumberText(s, d)) mismatch();
        return d != 0;
    }
    default: return toDouble(v) != 0;
    }
}

std::string toStr(const Variant& v) {
    switch (v.type()) {
    case VT::Empty: return {};
    case VT::Null: raise(kErrInvalidNull);
    case VT::Integer: return std::to_string(v.asInteger());
    case VT::Long: return std::to_string(v.asLong());
    case VT::Single: return vbCStrSingle(v.asSingle());
    case VT::Double: return vbCStr(v.asDouble());
    case VT::Currency: return vbCStr(static_cast<double>(v.asCurrencyScaled()) / 10000.0);
    case VT::Date: return dateText(v.asDouble());
    case VT::Boolean: return v.asBool() ? "True" : "False";
    case VT::Byte: return std::to_string(v.asByte());
    case VT::String: return v.str();
    case VT::Error: omitted();
    default: mismatch();
    }
}

std::string toStrNullEmpty(const Variant& v) {
    return v.isNull() ? std::string() : toStr(v);
}

double toDate(const Variant& v) {
    if (v.type() == VT::Date) return v.asDouble();
    if (v.isString()) {
        // The date reader goes first and a plain number is the fallback. Text holding a number
        // outside the date range ends as a type mismatch, whereas a numeric value outside it
        // raises overflow below.
        if (auto d = parseDateText(v.str())) return *d;
        double n = 0;
        if (parseNumberText(v.str(), n) && dateInRange(n)) return n;
        mismatch();
    }
    const double d = toDouble(v);
    if (!dateInRange(d)) raise(kErrOverflow);
    return d;
}

bool conditionValue(const Variant& v) {
    if (v.type() == VT::Boolean) return v.asBool();
    // Null has to be caught here, because toBool would raise an error for it.
    if (v.isNull()) return false;
    return toBool(v);
}

Variant wholeNumber(int64_t n) {
    if (n >= std::numeric_limits<int16_t>::min() && n <= std::numeric_limits<int16_t>::max())
        return Variant::integer(static_cast<int16_t>(n));
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
        return Variant::lng(static_cast<int32_t>(n));
    // Beyond 32 bits only Double is left: 40000 becomes a Long, 3000000000 a Double. Values past
    // 2^53 may lose their lowest digits.
    return Variant::dbl(static_cast<double>(n));
}

}  // namespace vbs
