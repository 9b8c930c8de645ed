// The built-in functions and constants of the script language.
#include "script/runtime.h"

#include <QChar>
#include <QString>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "codepages.h"
#include "core/codec.h"
#include "core/services.h"
#include "core/vbnum.h"
#include "script/interp.h"
#include "script/regexpobj.h"
#include "script/rtdates.h"
#include "script/scriptclasses.h"
#include "script/scripterror.h"
#include "script/scriptobject.h"
#include "script/scriptui.h"
#include "script/varops.h"
#include "script/vbdate.h"

namespace vbs {
namespace {

// ---- argument helpers
std::string str(const Variant& v) { return toStr(v); }
int32_t lng(const Variant& v) { return toLong(v); }
// Looks at the first upTo arguments and no further, so a Null in a later optional argument does
// not count. fReplace passes 3 to cover its text, search and replacement arguments, and leaves
// start, count and mode to their own conversions.
bool anyNull(Args a, size_t upTo) {
    for (size_t i = 0; i < a.size() && i < upTo; ++i)
        if (a[i].isNull()) return true;
    return false;
}
// Called with the size a value is about to reach, before the memory is taken, so that a script
// asking for a huge text gets a script error instead of a large allocation. A size equal to
// kMaxValueBytes still passes.
void checkSize(size_t bytes) {
    if (bytes > kMaxValueBytes) raise(kErrOutOfMemory);
}
// Compare mode argument: 0 binary, 1 text.
bool textMode(Args a, size_t i) {
    // An omitted or Empty mode means binary. Mode 2 (vbDatabaseCompare) is accepted and treated
    // like 1, as text; other numbers raise an invalid call.
    if (!a.has(i) || a[i].isEmpty()) return false;
    const int32_t m = lng(a[i]);
    if (m < 0 || m > 2) raise(kErrInvalidCall);
    return m != 0;
}
// start and the result are byte offsets counted from 0, and npos means not found. Callers that
// report positions to a script add 1 themselves.
size_t findText(const std::string& hay, const std::string& needle, size_t start, bool text) {
    if (text) return cp::findNoCase(codecCodePage(), hay, needle, start);
    return hay.find(needle, start);
}
// startEnd is an exclusive end offset and must not exceed hay.size(), which fInStrRev checks
// before calling. For hay "abcabc", needle "bc" and startEnd 5 the scan tries offset 3, then 2,
// then matches at 1; the "bc" at offset 4 is not considered because it would end at 6.
size_t rfindText(const std::string& hay, const std::string& needle, size_t startEnd, bool text) {
    // Last occurrence that ends at or before startEnd.
    if (needle.size() > startEnd) return std::string::npos;
    // The index is unsigned, so it starts one too high and is decremented inside the test. That
    // way offset 0 is still tried and the loop ends without a comparison against a negative
    // number.
    for (size_t pos = startEnd - needle.size() + 1; pos-- > 0;) {
        bool match = true;
        for (size_t k = 0; k < needle.size() && match; ++k) {
            unsigned char x = static_cast<unsigned char>(hay[pos + k]);
            unsigned char y = static_cast<unsigned char>(needle[k]);
            if (text) {
                x = cp::toLower(codecCodePage(), x);
                y = cp::toLower(codecCodePage(), y);
            }
            match = x == y;
        }
        if (match) return pos;
    }
    return std::string::npos;
}
// Builds a one-dimensional array from the list. A dimension entry holds the element count, not the
// upper bound, so an empty list gives an entry of 0 and UBound reports -1.
Variant arrayOf(std::vector<Variant> items) {
    checkSize(items.size() * sizeof(Variant));
    auto a = std::make_shared<VArray>();
    // The count has to be read before the list is moved on the next line.
    a->dims.push_back(static_cast<int32_t>(items.size()));
    a->data = std::move(items);
    return Variant::array(std::move(a));
}
// Returns a reference into the argument's own array, not a copy, so the argument has to stay alive
// while the result is in use.
const VArray& arrayArg(const Variant& v) {
    if (!v.isArray()) raise(kErrTypeMismatch);
    return *v.arrPtr();
}

// ---- texts
// Lengths and cuts count letters: in a database that stores UTF-8 a letter
// of several bytes is never cut in half.
Variant fLen(Engine&, Args a) {
    // A value that is already text is counted in place, without the copy that str makes. Other
    // types are counted by their text form, so Len(1234) is 4.
    if (a[0].isString()) return Variant::lng(static_cast<int32_t>(codecCharCount(a[0].str())));
    return Variant::lng(static_cast<int32_t>(codecCharCount(str(a[0]))));
}
Variant fLeft(Engine&, Args a) {
    const int32_t n = lng(a[1]);
    if (n < 0) raise(kErrInvalidCall);
    std::string s = str(a[0]);
    return Variant::string(s.substr(0, codecCharBytes(s, static_cast<size_t>(n))));
}
Variant fRight(Engine&, Args a) {
    const int32_t n = lng(a[1]);
    if (n < 0) raise(kErrInvalidCall);
    std::string s = str(a[0]);
    const size_t count = codecCharCount(s);
    // Limiting k to the letter count keeps count - k from wrapping below zero when more letters
    // are asked for than exist. Right("abcde", 2) has count 5 and k 2, skips the bytes of the
    // first 3 letters and returns "de".
    const size_t k = static_cast<size_t>(n) < count ? static_cast<size_t>(n) : count;
    return Variant::string(s.substr(codecCharBytes(s, count - k)));
}
Variant fMid(Engine&, Args a) {
    const int32_t start = lng(a[1]);
    if (start < 1) raise(kErrInvalidCall);
    // -1 stands for "up to the end". A negative length from the script raises below, so it cannot
    // be mistaken for this marker.
    int32_t len = -1;
    if (a.has(2)) {
        len = lng(a[2]);
        if (len < 0) raise(kErrInvalidCall);
    }
    std::string s = str(a[0]);
    const size_t from = codecCharBytes(s, static_cast<size_t>(start - 1));
    // Has to come before the cut, because substr throws when its start lies past the end. A start
    // beyond the text gives an empty string, not an error.
    if (from >= s.size()) return Variant::string({});
    const std::string_view rest = std::string_view(s).substr(from);
    // rest is only a view into s, so the result is copied into a string of its own before s goes
    // away. For Mid("abcdef", 3, 2), from is 2, rest is "cdef" and the result is "cd".
    return Variant::string(std::string(len < 0 ? rest : rest.substr(0, codecCharBytes(rest, static_cast<size_t>(len)))));
}
Variant fInStr(Engine&, Args a) {
    size_t first = 0;
    int32_t start = 1;
    // With three or more arguments the first one is the start position and the two texts move up
    // by one. A compare mode can therefore be given only in the four-argument form; in a call with
    // three, the last is the text to look for.
    if (a.size() >= 3) {
        first = 1;
        if (a.has(0)) {
            if (a[0].isNull()) raise(kErrInvalidNull);
            start = lng(a[0]);
            if (start < 1) raise(kErrInvalidCall);
        }
    }
    if (a[first].isNull() || a[first + 1].isNull()) return Variant::null();
    const std::string hay = str(a[first]);
    const std::string needle = str(a[first + 1]);
    const bool text = textMode(a, first + 2);
    // Tested before the empty search text, so a start beyond the end, or any search in an empty
    // text, gives 0. An empty search text inside the text gives back the start position.
    if (static_cast<size_t>(start) > hay.size()) return Variant::lng(0);
    if (needle.empty()) return Variant::lng(start);
    const size_t pos = findText(hay, needle, static_cast<size_t>(start - 1), text);
    return Variant::lng(pos == std::string::npos ? 0 : static_cast<int32_t>(pos + 1));
}
Variant fInStrRev(Engine&, Args a) {
    if (a[0].isNull() || a[1].isNull()) return Variant::null();
    const std::string hay = str(a[0]);
    const std::string needle = str(a[1]);
    // Unlike InStr, the start position follows the two texts. -1, also used when it is omitted,
    // means from the end of the text; 0 and other negative numbers raise.
    int32_t start = a.has(2) ? lng(a[2]) : -1;
    if (start == 0 || start < -1) raise(kErrInvalidCall);
    const bool text = textMode(a, 3);
    if (start == -1) start = static_cast<int32_t>(hay.size());
    if (static_cast<size_t>(start) > hay.size()) return Variant::lng(0);
    if (needle.empty()) return Variant::lng(start);
    // The 1-based start serves directly as the exclusive end offset: a match may cover the
    // character at start but not reach past it.
    const size_t pos = rfindText(hay, needle, static_cast<size_t>(start), text);
    return Variant::lng(pos == std::string::npos ? 0 : static_cast<int32_t>(pos + 1));
}
Variant fReplace(Engine&, Args a) {
    if (anyNull(a, 3)) return Variant::null();
    const std::string s = str(a[0]);
    const std::string find = str(a[1]);
    const std::string with = str(a[2]);
    const int32_t start = a.has(3) ? lng(a[3]) : 1;
    int32_t count = a.has(4) ? lng(a[4]) : -1;
    if (start < 1 || count < -1) raise(kErrInvalidCall);
    const bool text = textMode(a, 5);
    if (static_cast<size_t>(start) > s.size()) return Variant::string({});
    // The text before start is dropped from the result, not copied through: Replace("aXbX", "X",
    // "-", 3) works on "bX" and returns "b-".
    std::string rest = s.substr(static_cast<size_t>(start - 1));
    // Besides giving the result for these cases, this keeps an empty search text out of the loop,
    // where it would match again and again without pos moving forward.
    if (find.empty() || count == 0) return Variant::string(std::move(rest));
    std::string out;
    size_t pos = 0;
    // A count of -1 replaces everything: only positive counts are decremented, so it never reaches
    // 0 and the loop ends when no further match is found.
    while (count != 0) {
        const size_t hit = findText(rest, find, pos, text);
        if (hit == std::string::npos) break;
        checkSize(out.size() + (hit - pos) + with.size());
        out.append(rest, pos, hit - pos);
        out += with;
        // The search goes on behind the match in the source text, so inserted text is not searched
        // again. Replace("aaa", "aa", "a") gives "aa": one match, then the last "a" is copied as
        // it is.
        pos = hit + find.size();
        if (count > 0) --count;
    }
    checkSize(out.size() + rest.size() - pos);
    out.append(rest, pos, std::string::npos);
    return Variant::string(std::move(out));
}
Variant fSplit(Engine&, Args a) {
    if (a[0].isNull()) raise(kErrInvalidNull);
    const std::string s = str(a[0]);
    const std::string delim = a.has(1) ? str(a[1]) : std::string(" ");
    const int32_t count = a.has(2) ? lng(a[2]) : -1;
    if (count < -1) raise(kErrInvalidCall);
    const bool text = textMode(a, 3);
    std::vector<Variant> parts;
    // An empty text or a count of 0 gives an array without elements (UBound -1). An empty
    // delimiter, handled next, gives the whole text as one element and must not reach the loop,
    // where pos would stand still.
    if (s.empty() || count == 0) return arrayOf({});
    if (delim.empty()) return arrayOf({Variant::string(s)});
    size_t pos = 0;
    for (;;) {
        // Stops one piece short of the count so that the remainder becomes the last element:
        // Split("a,b,c", ",", 2) gives "a" and "b,c". A count of -1 sets no limit.
        if (count > 0 && static_cast<int32_t>(parts.size()) == count - 1) break;
        const size_t hit = findText(s, delim, pos, text);
        if (hit == std::string::npos) break;
        parts.push_back(Variant::string(s.substr(pos, hit - pos)));
        pos = hit + delim.size();
    }
    // Added even when nothing is left, so a text that ends in the delimiter gets an empty last
    // element: "a," splits into "a" and "".
    parts.push_back(Variant::string(s.substr(pos)));
    return arrayOf(std::move(parts));
}
Variant fJoin(Engine&, Args a) {
    const VArray& arr = arrayArg(a[0]);
    // An array without dimensions is let through here, while fFilter insists on exactly one
    // dimension.
    if (arr.dims.size() > 1) raise(kErrTypeMismatch);
    const std::string delim = a.has(1) ? str(a[1]) : std::string(" ");
    std::string out;
    for (size_t i = 0; i < arr.data.size(); ++i) {
        const std::string piece = toStrNullEmpty(arr.data[i]);
        checkSize(out.size() + (i ? delim.size() : 0) + piece.size());
        if (i) out += delim;
        out += piece;
    }
    return Variant::string(std::move(out));
}
Variant fFilter(Engine&, Args a) {
    const VArray& arr = arrayArg(a[0]);
    if (arr.dims.size() != 1) raise(kErrTypeMismatch);
    if (a[1].isNull()) raise(kErrInvalidNull);
    const std::string value = str(a[1]);
    const bool include = a.has(2) ? toBool(a[2]) : true;
    const bool text = textMode(a, 3);
    std::vector<Variant> out;
    for (const Variant& el : arr.data) {
        const std::string s = toStrNullEmpty(el);
        const bool found = findText(s, value, 0, text) != std::string::npos;
        // Elements are kept as the text they were compared by, so a number in the source array
        // comes out as a string. With include False the elements without a match are kept instead.
        if (found == include) out.push_back(Variant::string(s));
    }
    return arrayOf(std::move(out));
}
Variant fUCase(Engine&, Args a) {
    return Variant::string(cp::toUpper(codecCodePage(), str(a[0])));
}
Variant fLCase(Engine&, Args a) {
    return Variant::string(cp::toLower(codecCodePage(), str(a[0])));
}
// Removes the space character only; tabs and line ends stay. Both loops stop where b and e meet,
// so a text of nothing but spaces comes out empty.
Variant trimmed(Args a, bool left, bool right) {
    std::string s = str(a[0]);
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && s[b] == ' ') ++b;
    if (right)
        while (e > b && s[e - 1] == ' ') --e;
    return Variant::string(s.substr(b, e - b));
}
Variant fTrim(Engine&, Args a) { return trimmed(a, true, true); }
Variant fLTrim(Engine&, Args a) { return trimmed(a, true, false); }
Variant fRTrim(Engine&, Args a) { return trimmed(a, false, true); }
Variant fSpace(Engine&, Args a) {
    const int32_t n = lng(a[0]);
    if (n < 0) raise(kErrInvalidCall);
    checkSize(static_cast<size_t>(n));
    return Variant::string(std::string(static_cast<size_t>(n), ' '));
}
Variant fString(Engine&, Args a) {
    if (a[0].isNull() || a[1].isNull()) return Variant::null();
    const int32_t n = lng(a[0]);
    if (n < 0) raise(kErrInvalidCall);
    char c;
    // A text argument supplies its first byte. A number supplies its low 8 bits: String(3, 321)
    // takes 321 And 255 = 65 and returns "AAA".
    if (a[1].isString()) {
        if (a[1].str().empty()) raise(kErrInvalidCall);
        c = a[1].str()[0];
    } else {
        c = static_cast<char>(lng(a[1]) & 0xFF);
    }
    checkSize(static_cast<size_t>(n));
    return Variant::string(std::string(static_cast<size_t>(n), c));
}
Variant fStrReverse(Engine&, Args a) {
    if (a[0].isNull()) raise(kErrInvalidNull);
    std::string s = str(a[0]);
    return Variant::string(std::string(s.rbegin(), s.rend()));
}
Variant fStrComp(Engine&, Args a) {
    if (a[0].isNull() || a[1].isNull()) return Variant::null();
    return Variant::integer(static_cast<int16_t>(compareText(str(a[0]), str(a[1]), textMode(a, 2))));
}
Variant fAsc(Engine&, Args a) {
    if (a[0].isNull()) raise(kErrInvalidNull);
    const std::string s = str(a[0]);
    if (s.empty()) raise(kErrInvalidCall);
    // The cast through unsigned char keeps bytes above 127 positive: byte 0xE9 gives 233, not -23.
    return Variant::integer(static_cast<int16_t>(static_cast<unsigned char>(s[0])));
}
Variant fAscW(Engine&, Args a) {
    if (a[0].isNull()) raise(kErrInvalidNull);
    const std::string s = str(a[0]);
    if (s.empty()) raise(kErrInvalidCall);
    const QString q = codecToQString(std::string_view(s).substr(0, 1));
    return Variant::integer(static_cast<int16_t>(q.isEmpty() ? 0 : q.at(0).unicode()));
}
Variant fChr(Engine&, Args a) {
    const int32_t n = lng(a[0]);
    if (n < 0 || n > 255) raise(kErrInvalidCall);
    return Variant::string(std::string(1, static_cast<char>(n)));
}
Variant fChrW(Engine&, Args a) {
    int32_t n = lng(a[0]);
    // Negative codes are allowed because a 16-bit Integer can hold code units above 32767 only as
    // negative numbers. Adding 65536 restores them: -1 becomes 65535.
    if (n < -32768 || n > 65535) raise(kErrInvalidCall);
    if (n < 0) n += 65536;
    const QString q(QChar(static_cast<char16_t>(n)));
    return Variant::string(codecFromQString(q));
}

// ---- conversions
Variant fCStr(Engine&, Args a) { return Variant::string(str(a[0])); }
Variant fCInt(Engine&, Args a) { return Variant::integer(toInteger(a[0])); }
Variant fCLng(Engine&, Args a) { return Variant::lng(toLong(a[0])); }
Variant fCDbl(Engine&, Args a) { return Variant::dbl(toDouble(a[0])); }
Variant fCSng(Engine&, Args a) {
    const double d = toDouble(a[0]);
    // Checked before the cast, because converting a double beyond the range of float is undefined
    // in C++.
    if (std::fabs(d) > FLT_MAX) raise(kErrOverflow);
    return Variant::single(static_cast<float>(d));
}
Variant fCBool(Engine&, Args a) { return Variant::boolean(toBool(a[0])); }
Variant fCByte(Engine&, Args a) {
    // Rounds first and tests the range afterwards, so 255.4 is accepted as 255 while 255.6 becomes
    // 256 and overflows. The negated test also catches NaN, for which both comparisons are false.
    const double r = vbRound(toDouble(a[0]));
    if (!(r >= 0 && r <= 255)) raise(kErrOverflow);
    return Variant::byte(static_cast<uint8_t>(r));
}
Variant fCCur(Engine&, Args a) {
    // Currency is held as a 64-bit count of ten-thousandths: 1.23456 scales to 12345.6, rounds to
    // 12346 and so stands for 1.2346. The limit below sits just under the largest int64_t, so the
    // cast stays defined, and its negated form rejects NaN too.
    const double scaled = std::nearbyint(toDouble(a[0]) * 10000.0);
    if (!(std::fabs(scaled) < 9.2e18)) raise(kErrOverflow);
    return Variant::currencyScaled(static_cast<int64_t>(scaled));
}
Variant fCDate(Engine&, Args a) { return Variant::date(toDate(a[0])); }

// Int and Fix keep the argument's number type.
Variant rounded(const Variant& v, double (*fn)(double)) {
    switch (v.type()) {
    case VT::Null: return Variant::null();
    case VT::Empty: return Variant::integer(0);
    case VT::Boolean: return Variant::integer(v.asBool() ? -1 : 0);
    case VT::Integer:
    case VT::Long:
    case VT::Byte: return v;
    case VT::Single: return Variant::single(static_cast<float>(fn(v.asSingle())));
    // Goes from ten-thousandths to units and back: -25000 is -2.5, Int makes it -3, and -30000 is
    // stored.
    case VT::Currency: return Variant::currencyScaled(static_cast<int64_t>(fn(static_cast<double>(v.asCurrencyScaled()) / 10000.0) * 10000.0));
    case VT::Date: return Variant::date(fn(v.asDouble()));
    default: return Variant::dbl(fn(toDouble(v)));
    }
}
Variant fInt(Engine&, Args a) { return rounded(a[0], [](double x) { return std::floor(x); }); }
Variant fFix(Engine&, Args a) { return rounded(a[0], [](double x) { return std::trunc(x); }); }
Variant fRound(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const int32_t digits = a.has(1) ? lng(a[1]) : 0;
    if (digits < 0) raise(kErrInvalidCall);
    const VT t = a[0].type();
    // Whole numbers need no rounding and keep their type. The digits argument has been checked by
    // now, so a negative one raises for them as well; a Null value returns before that check.
    if (t == VT::Integer || t == VT::Long || t == VT::Byte) return a[0];
    const double r = vbRoundTo(toDouble(a[0]), digits);
    if (t == VT::Single) return Variant::single(static_cast<float>(r));
    if (t == VT::Currency) return Variant::currencyScaled(static_cast<int64_t>(std::nearbyint(r * 10000.0)));
    return Variant::dbl(r);
}
// Collects the digits from the lowest up, putting each in front of the last: 255 in base 16 gives
// F, leaves 15, gives F again and ends as "FF". The digit string covers bases up to 16.
Variant radix(Args a, int base) {
    if (a[0].isNull()) return Variant::null();
    const VT t = a[0].type();
    const int32_t n = toLong(a[0]);
    uint32_t u = static_cast<uint32_t>(n);
    // A negative Integer or Boolean was widened to 32 bits and is cut back to 16, so Hex of the
    // Integer -1 is "FFFF" while the Long -1 gives "FFFFFFFF".
    if (n < 0 && (t == VT::Integer || t == VT::Byte || t == VT::Boolean)) u &= 0xFFFF;
    // Without this, zero would skip the loop and give an empty text.
    if (u == 0) return Variant::string("0");
    std::string out;
    while (u) {
        out.insert(out.begin(), "0123456789ABCDEF"[u % static_cast<uint32_t>(base)]);
        u /= static_cast<uint32_t>(base);
    }
    return Variant::string(std::move(out));
}
Variant fHex(Engine&, Args a) { return radix(a, 16); }
Variant fOct(Engine&, Args a) { return radix(a, 8); }
// The type alone decides except for text, which has to parse as a number; the parsed value itself
// is thrown away. Dates, Null, arrays and objects fall to the default and are not numeric.
Variant fIsNumeric(Engine&, Args a) {
    const Variant& v = a[0];
    switch (v.type()) {
    case VT::Empty:
    case VT::Integer:
    case VT::Long:
    case VT::Single:
    case VT::Double:
    case VT::Currency:
    case VT::Boolean:
    case VT::Byte: return Variant::boolean(true);
    case VT::String: {
        double d = 0;
        return Variant::boolean(parseNumberText(v.str(), d));
    }
    default: return Variant::boolean(false);
    }
}
Variant fIsDate(Engine&, Args a) {
    if (a[0].type() == VT::Date) return Variant::boolean(true);
    if (a[0].isString()) return Variant::boolean(parseDateText(a[0].str()).has_value());
    return Variant::boolean(false);
}
Variant fIsEmpty(Engine&, Args a) { return Variant::boolean(a[0].isEmpty()); }
Variant fIsNull(Engine&, Args a) { return Variant::boolean(a[0].isNull()); }
Variant fIsArray(Engine&, Args a) { return Variant::boolean(a[0].isArray()); }
Variant fIsObject(Engine&, Args a) { return Variant::boolean(a[0].isObject()); }
Variant fTypeName(Engine&, Args a) { return Variant::string(typeName(a[0])); }
// The VT enumerator is handed to the script as a number, to be compared with constants such as
// vbInteger or vbString in the table below. Renumbering VT without changing that table would break
// such scripts.
Variant fVarType(Engine&, Args a) { return wholeNumber(static_cast<int64_t>(a[0].type())); }

// ---- maths
Variant fAbs(Engine&, Args a) {
    const Variant& v = a[0];
    switch (v.type()) {
    case VT::Null: return Variant::null();
    case VT::Empty: return Variant::integer(0);
    // Negation is left to opNeg because the lowest value has no positive counterpart in its type:
    // 32768 does not fit a 16-bit Integer.
    case VT::Integer: return v.asInteger() < 0 ? opNeg(v) : v;
    case VT::Long: return v.asLong() < 0 ? opNeg(v) : v;
    case VT::Byte: return v;
    case VT::Single: return Variant::single(std::fabs(v.asSingle()));
    case VT::Currency: return Variant::currencyScaled(v.asCurrencyScaled() < 0 ? -v.asCurrencyScaled() : v.asCurrencyScaled());
    default: return Variant::dbl(std::fabs(toDouble(v)));
    }
}
Variant fSgn(Engine&, Args a) {
    const double d = toDouble(a[0]);
    return Variant::integer(static_cast<int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}
// Turns the special results of the C++ maths functions into script errors, so they do not travel
// on as values. Exp(1000) comes out infinite and raises an overflow; a NaN raises an invalid call.
Variant checked(double r) {
    if (std::isnan(r)) raise(kErrInvalidCall);
    if (std::isinf(r)) raise(kErrOverflow);
    return Variant::dbl(r);
}
Variant fSqr(Engine&, Args a) {
    const double d = toDouble(a[0]);
    if (d < 0) raise(kErrInvalidCall);
    return Variant::dbl(std::sqrt(d));
}
Variant fExp(Engine&, Args a) { return checked(std::exp(toDouble(a[0]))); }
Variant fLog(Engine&, Args a) {
    const double d = toDouble(a[0]);
    if (d <= 0) raise(kErrInvalidCall);
    return Variant::dbl(std::log(d));
}
Variant fSin(Engine&, Args a) { return checked(std::sin(toDouble(a[0]))); }
Variant fCos(Engine&, Args a) { return checked(std::cos(toDouble(a[0]))); }
Variant fTan(Engine&, Args a) { return checked(std::tan(toDouble(a[0]))); }
Variant fAtn(Engine&, Args a) { return checked(std::atan(toDouble(a[0]))); }

// A 24-bit linear congruential generator: repeatable after Randomize with
// a seed or Rnd with a negative argument, as scripts expect.
double rndNext(Engine& e) {
    e.rndState = (e.rndState * 1140671485u + 12820163u) & 0xFFFFFFu;
    e.lastRnd = e.rndState / 16777216.0;
    return e.lastRnd;
}
Variant fRnd(Engine& e, Args a) {
    // Zero repeats the last number without moving the state. A negative argument sets the state
    // from its own value and then takes a step, so the same argument gives the same number each
    // time. A positive or omitted argument just takes the next step.
    if (a.has(0)) {
        const double n = toDouble(a[0]);
        if (n == 0) return Variant::single(static_cast<float>(e.lastRnd));
        if (n < 0) {
            const float f = static_cast<float>(n);
            uint32_t bits;
            // Reads the float's bit pattern by copying, since access through a cast pointer would
            // break the aliasing rules. For -1 the bits are 0xBF800000, which fold to 0x800000 +
            // 0xBF = 0x8000BF.
            std::memcpy(&bits, &f, sizeof bits);
            e.rndState = ((bits & 0xFFFFFFu) + (bits >> 24)) & 0xFFFFFFu;
        }
    }
    return Variant::single(static_cast<float>(rndNext(e)));
}
Variant fRandomize(Engine& e, Args a) {
    const double seed = a.has(0) ? toDouble(a[0]) : vbRnd() * 16777216.0;
    // Scaling by 256 lets eight bits of the seed's fraction count: 1 gives state 256 and 1.5 gives
    // 384. The sign is dropped, so 5 and -5 start the same sequence, and the mask makes seeds
    // 65536 apart equal. lastRnd is left alone, so Rnd(0) right afterwards still returns the
    // earlier number.
    const auto s = static_cast<uint32_t>(static_cast<int64_t>(std::fabs(seed) * 256.0)) & 0xFFFFFFu;
    e.rndState = s;
    return {};
}
Variant fArray(Engine&, Args a) {
    std::vector<Variant> items;
    items.reserve(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        if (!a.has(i)) raise(kErrWrongArgs);   // Array(1, , 3): no element to leave out
        items.push_back(a[i]);
    }
    return arrayOf(std::move(items));
}
// Dimensions are numbered from 1 by the script and hold element counts, so an entry of 3 has the
// upper bound 2. The lower bound is 0 throughout. An array without dimensions raises a subscript
// error for any dimension number.
Variant bound(Args a, bool upper) {
    const VArray& arr = arrayArg(a[0]);
    const int32_t dim = a.has(1) ? lng(a[1]) : 1;
    if (dim < 1 || static_cast<size_t>(dim) > arr.dims.size()) raise(kErrSubscript);
    return Variant::lng(upper ? arr.dims[static_cast<size_t>(dim - 1)] - 1 : 0);
}
Variant fUBound(Engine&, Args a) { return bound(a, true); }
Variant fLBound(Engine&, Args a) { return bound(a, false); }

// ---- dates
Variant fNow(Engine&, Args) { return Variant::date(scriptClock().now()); }
Variant fDate(Engine&, Args) { return Variant::date(std::floor(scriptClock().now())); }
// A date is a count of days whose fraction is the time of day, so Time keeps the fraction and Date
// the whole part.
Variant fTime(Engine&, Args) {
    const double n = scriptClock().now();
    return Variant::date(n - std::floor(n));
}
Variant fTimer(Engine&, Args) {
    const double n = scriptClock().now();
    // The day fraction as seconds since midnight: at noon 0.5 * 86400 gives 43200.
    return Variant::single(static_cast<float>((n - std::floor(n)) * 86400.0));
}
// which indexes the list below and must be 0 to 5 in that order, from year to second; the six
// functions after this one pass it as a fixed number. The script's own DatePart is rtDatePart, not
// this helper.
Variant datePart(Args a, int which) {
    if (a[0].isNull()) return Variant::null();
    const DateParts p = dateParts(toDate(a[0]));
    const int v[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
    return Variant::integer(static_cast<int16_t>(v[which]));
}
Variant fYear(Engine&, Args a) { return datePart(a, 0); }
Variant fMonth(Engine&, Args a) { return datePart(a, 1); }
Variant fDay(Engine&, Args a) { return datePart(a, 2); }
Variant fHour(Engine&, Args a) { return datePart(a, 3); }
Variant fMinute(Engine&, Args a) { return datePart(a, 4); }
Variant fSecond(Engine&, Args a) { return datePart(a, 5); }
Variant fDateSerial(Engine&, Args a) {
    if (anyNull(a, 3)) return Variant::null();
    int32_t y = lng(a[0]);
    // Two-digit years fall between 1930 and 2029: 29 becomes 2029, 30 becomes 1930 and 99 becomes
    // 1999. Years from 100 up, and negative ones, go on unchanged.
    if (y >= 0 && y < 30) y += 2000;
    else if (y >= 30 && y < 100) y += 1900;
    const int32_t m = lng(a[1]), d = lng(a[2]);
    // Only extreme sizes are refused here; a month of 13 or a day of 0 is passed on to dateSerial.
    // The finished date then has to pass the range check.
    if (std::abs(m) > 1000000 || std::abs(d) > 10000000) raise(kErrInvalidCall);
    const double s = dateSerial(y, m, d);
    if (!dateInRange(s)) raise(kErrInvalidCall);
    return Variant::date(s);
}
Variant fTimeSerial(Engine&, Args a) {
    if (anyNull(a, 3)) return Variant::null();
    // Calculated in double, because hours * 3600 could overflow 32 bits. Parts may be negative or
    // exceed their usual range, as they are simply added up.
    const double secs = static_cast<double>(lng(a[0])) * 3600 + static_cast<double>(lng(a[1])) * 60 + lng(a[2]);
    const double days = secs / 86400.0;
    // A negative serial counts its days backwards and its time forwards.
    const double whole = std::floor(days);
    // For TimeSerial(-6, 0, 0) days is -0.25, whole is -1 and frac is 0.75. The serial becomes
    // -1.75, which means day -1 at 18:00; adding the two would give -0.25, a different moment.
    const double frac = days - whole;
    const double serial = whole < 0 ? whole - frac : whole + frac;
    if (!dateInRange(serial)) raise(kErrInvalidCall);
    return Variant::date(serial);
}
Variant fDateValue(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    // Truncates instead of rounding down because of how negative serials are built: -1.75 belongs
    // to day -1, where floor would give -2.
    return Variant::date(std::trunc(toDate(a[0])));
}
Variant fTimeValue(Engine&, Args a) {
    if (a[0].isNull()) return Variant::null();
    const double d = toDate(a[0]);
    // The time is the size of the fraction whatever the sign, so -1.75 gives 0.75, that is 18:00.
    return Variant::date(std::fabs(d - std::trunc(d)));
}

// ---- user interface
Variant fMsgBox(Engine& e, Args a) {
    if (!e.allowUI) raise(kErrPermission);
    const std::string prompt = toStrNullEmpty(a[0]);
    const int32_t buttons = a.has(1) && !a[1].isEmpty() ? lng(a[1]) : 0;
    const std::string title = a.has(2) ? toStrNullEmpty(a[2]) : std::string();
    const int64_t t0 = scriptClock().steadyMs();
    const int answer = suMsgBox(prompt, buttons, title);
    e.addUiTime(scriptClock().steadyMs() - t0);
    return Variant::integer(static_cast<int16_t>(answer));
}
Variant fInputBox(Engine& e, Args a) {
    if (!e.allowUI) raise(kErrPermission);
    const std::string prompt = toStrNullEmpty(a[0]);
    const std::string title = a.has(1) ? toStrNullEmpty(a[1]) : std::string();
    const std::string def = a.has(2) ? toStrNullEmpty(a[2]) : std::string();
    ScriptUi* ui = scriptUi();
    // Without a user interface the result is a default Variant, the same as when the user gives no
    // answer, so a script cannot tell the two apart. An answer left blank is different: it comes
    // back as a string.
    if (!ui) return {};
    const int64_t t0 = scriptClock().steadyMs();
    auto answer = ui->inputBox(prompt, title, def);
    e.addUiTime(scriptClock().steadyMs() - t0);
    if (!answer) return {};
    return Variant::string(std::move(*answer));
}

// ---- objects
Variant fCreateObject(Engine& e, Args a) {
    // The engine's useSafeSubset setting goes along with the class name, and a null result becomes
    // the "cannot create" error. The optional second argument is not read.
    auto obj = createScriptObject(str(a[0]), e.useSafeSubset);
    if (!obj) raise(kErrCannotCreate);
    return Variant::object(std::move(obj));
}
Variant fGetObject(Engine&, Args) { raise(kErrCannotCreate); }
// "New name": the parser passes the class name; RegExp is the only class.
Variant fNew(Engine&, Args a) {
    std::string name = str(a[0]);
    // The class name is compared in lower case, so New RegExp works however the script spells it.
    // The cast to unsigned char is required, as tolower is undefined for negative char values.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "regexp") raise(kErrClassNotDefined);
    return Variant::object(makeRegExpObject());
}

// The position of an entry is the index that builtinIndex returns and builtinAt takes. Names must
// be lower case and unique, since a repeated name would keep its first entry only. The two numbers
// are the fewest and most arguments; functions here read arguments up to the minimum without
// asking has(), so lowering a minimum means changing the function too.
const Builtin kBuiltins[] = {
    {"len", 1, 1, true, fLen, NullArg::Pass},
    {"left", 2, 2, true, fLeft, NullArg::Pass},
    {"right", 2, 2, true, fRight, NullArg::Pass},
    {"mid", 2, 3, true, fMid, NullArg::Pass},
    {"instr", 2, 4, true, fInStr, NullArg::Own, true},
    {"instrrev", 2, 4, true, fInStrRev, NullArg::Pass},
    {"replace", 3, 6, true, fReplace, NullArg::Own},
    {"split", 1, 4, true, fSplit, NullArg::Raise},
    {"join", 1, 2, true, fJoin, NullArg::Own},
    {"filter", 2, 4, true, fFilter, NullArg::Own},
    {"ucase", 1, 1, true, fUCase, NullArg::Pass},
    {"lcase", 1, 1, true, fLCase, NullArg::Pass},
    {"trim", 1, 1, true, fTrim, NullArg::Pass},
    {"ltrim", 1, 1, true, fLTrim, NullArg::Pass},
    {"rtrim", 1, 1, true, fRTrim, NullArg::Pass},
    {"space", 1, 1, true, fSpace, NullArg::Raise},
    {"string", 2, 2, true, fString, NullArg::Pass},
    {"strreverse", 1, 1, true, fStrReverse, NullArg::Raise},
    {"strcomp", 2, 3, true, fStrComp, NullArg::Pass},
    {"asc", 1, 1, true, fAsc, NullArg::Raise},
    {"ascw", 1, 1, true, fAscW, NullArg::Raise},
    {"chr", 1, 1, true, fChr, NullArg::Raise},
    {"chrw", 1, 1, true, fChrW, NullArg::Raise},
    {"cstr", 1, 1, true, fCStr, NullArg::Raise},
    {"cint", 1, 1, true, fCInt, NullArg::Raise},
    {"clng", 1, 1, true, fCLng, NullArg::Raise},
    {"cdbl", 1, 1, true, fCDbl, NullArg::Raise},
    {"csng", 1, 1, true, fCSng, NullArg::Raise},
    {"cbool", 1, 1, true, fCBool, NullArg::Raise},
    {"cbyte", 1, 1, true, fCByte, NullArg::Raise},
    {"ccur", 1, 1, true, fCCur, NullArg::Raise},
    {"cdate", 1, 1, true, fCDate, NullArg::Raise},
    {"int", 1, 1, true, fInt, NullArg::Pass},
    {"fix", 1, 1, true, fFix, NullArg::Pass},
    {"round", 1, 2, true, fRound, NullArg::Pass},
    {"hex", 1, 1, true, fHex, NullArg::Pass},
    {"oct", 1, 1, true, fOct, NullArg::Pass},
    {"isnumeric", 1, 1, true, fIsNumeric, NullArg::Own},
    {"isdate", 1, 1, true, fIsDate, NullArg::Own},
    {"isempty", 1, 1, true, fIsEmpty, NullArg::Own},
    {"isnull", 1, 1, true, fIsNull, NullArg::Own},
    {"isarray", 1, 1, true, fIsArray, NullArg::Own},
    {"isobject", 1, 1, true, fIsObject, NullArg::Own},
    {"typename", 1, 1, true, fTypeName, NullArg::Own},
    {"vartype", 1, 1, true, fVarType, NullArg::Own},
    {"abs", 1, 1, true, fAbs, NullArg::Pass},
    {"sgn", 1, 1, true, fSgn, NullArg::Raise},
    {"sqr", 1, 1, true, fSqr, NullArg::Raise},
    {"exp", 1, 1, true, fExp, NullArg::Raise},
    {"log", 1, 1, true, fLog, NullArg::Raise},
    {"sin", 1, 1, true, fSin, NullArg::Raise},
    {"cos", 1, 1, true, fCos, NullArg::Raise},
    {"tan", 1, 1, true, fTan, NullArg::Raise},
    {"atn", 1, 1, true, fAtn, NullArg::Raise},
    {"rnd", 0, 1, false, fRnd, NullArg::Own},
    {"randomize", 0, 1, false, fRandomize, NullArg::Own},
    {"array", 0, static_cast<int8_t>(kMaxBuiltinArgs), true, fArray, NullArg::Own},
    {"ubound", 1, 2, true, fUBound, NullArg::Own},
    {"lbound", 1, 2, true, fLBound, NullArg::Own},
    {"now", 0, 0, true, fNow, NullArg::Own},
    {"date", 0, 0, true, fDate, NullArg::Own},
    {"time", 0, 0, true, fTime, NullArg::Own},
    {"timer", 0, 0, true, fTimer, NullArg::Own},
    {"year", 1, 1, true, fYear, NullArg::Pass},
    {"month", 1, 1, true, fMonth, NullArg::Pass},
    {"day", 1, 1, true, fDay, NullArg::Pass},
    {"hour", 1, 1, true, fHour, NullArg::Pass},
    {"minute", 1, 1, true, fMinute, NullArg::Pass},
    {"second", 1, 1, true, fSecond, NullArg::Pass},
    {"dateserial", 3, 3, true, fDateSerial, NullArg::Own},
    {"timeserial", 3, 3, true, fTimeSerial, NullArg::Own},
    {"datevalue", 1, 1, true, fDateValue, NullArg::Pass},
    {"timevalue", 1, 1, true, fTimeValue, NullArg::Pass},
    {"msgbox", 1, 5, false, fMsgBox, NullArg::Own},
    {"inputbox", 1, 7, false, fInputBox, NullArg::Own},
    {"createobject", 1, 2, false, fCreateObject, NullArg::Own},
    {"getobject", 0, 2, false, fGetObject, NullArg::Own},
    {"new", 1, 1, false, fNew, NullArg::Own},   // reached only through the keyword New
    {"weekday", 1, 2, true, rtWeekday, NullArg::Pass},
    {"weekdayname", 1, 3, true, rtWeekdayName, NullArg::Pass},
    {"monthname", 1, 2, true, rtMonthName, NullArg::Pass},
    {"dateadd", 3, 3, true, rtDateAdd, NullArg::Own},
    {"datediff", 3, 5, true, rtDateDiff, NullArg::Own},
    {"datepart", 2, 4, true, rtDatePart, NullArg::Own},
    {"formatdatetime", 1, 2, true, rtFormatDateTime, NullArg::Pass},
    {"formatnumber", 1, 5, true, rtFormatNumber, NullArg::Pass},
    {"formatpercent", 1, 5, true, rtFormatPercent, NullArg::Pass},
};

}  // namespace

// Matches the name exactly against lower-case keys, so the caller has to pass it in lower case; -1
// means there is no such function. The map is built once, on the first call, and never deleted, so
// it stays usable while other static objects are destroyed at exit.
int builtinIndex(std::string_view name) {
    static const auto* index = [] {
        auto* m = new std::unordered_map<std::string_view, int>;
        for (size_t i = 0; i < std::size(kBuiltins); ++i) m->emplace(kBuiltins[i].name, static_cast<int>(i));
        return m;
    }();
    auto it = index->find(name);
    return it == index->end() ? -1 : it->second;
}

// Does no range check: the index must come from builtinIndex, and its -1 has to be dealt with
// first.
const Builtin& builtinAt(int index) { return kBuiltins[index]; }

// Takes a lower-case name like builtinIndex and gives nullopt for an unknown one. The prefix test
// turns away most ordinary names before the table is searched or, on first use, built. The keys
// are views of string literals, so they outlive the table.
std::optional<Variant> builtinConstant(std::string_view name) {
    if (name.size() < 3 || name[0] != 'v' || name[1] != 'b') return std::nullopt;
    static const auto* table = [] {
        auto* m = new std::unordered_map<std::string_view, Variant>;
        auto num = [&](std::string_view n, int64_t v) { m->emplace(n, wholeNumber(v)); };
        auto txt = [&](std::string_view n, std::string v) { m->emplace(n, Variant::string(std::move(v))); };
        txt("vbcrlf", "\r\n");
        txt("vbnewline", "\r\n");
        txt("vbcr", "\r");
        txt("vblf", "\n");
        txt("vbtab", "\t");
        txt("vbnullstring", "");
        // Built from a count and a character, because the literal "\0" would be read as an empty C
        // string and lose the character.
        txt("vbnullchar", std::string(1, '\0'));
        txt("vbformfeed", "\f");
        txt("vbverticaltab", "\v");
        txt("vbback", "\b");
        num("vbtrue", -1);
        num("vbfalse", 0);
        num("vbusedefault", -2);
        num("vbbinarycompare", 0);
        num("vbtextcompare", 1);
        num("vbdatabasecompare", 2);
        // VarType numbers
        num("vbempty", 0);
        num("vbnull", 1);
        num("vbinteger", 2);
        num("vblong", 3);
        num("vbsingle", 4);
        num("vbdouble", 5);
        num("vbcurrency", 6);
        num("vbdate", 7);
        num("vbstring", 8);
        num("vbobject", 9);
        num("vberror", 10);
        num("vbboolean", 11);
        num("vbvariant", 12);
        num("vbdataobject", 13);
        num("vbdecimal", 14);
        num("vbbyte", 17);
        num("vbarray", 8192);
        // Message box styles and answers
        num("vbokonly", vbOKOnly);
        num("vbokcancel", vbOKCancel);
        num("vbabortretryignore", vbAbortRetryIgnore);
        num("vbyesnocancel", vbYesNoCancel);
        num("vbyesno", vbYesNo);
        num("vbretrycancel", vbRetryCancel);
        num("vbcritical", vbCritical);
        num("vbquestion", vbQuestion);
        num("vbexclamation", vbExclamation);
        num("vbinformation", vbInformation);
        num("vbdefaultbutton1", 0);
        num("vbdefaultbutton2", vbDefaultButton2);
        num("vbdefaultbutton3", vbDefaultButton3);
        num("vbdefaultbutton4", 768);
        num("vbapplicationmodal", 0);
        num("vbsystemmodal", 4096);
        num("vbok", vbOK);
        num("vbcancel", vbCancel);
        num("vbabort", vbAbort);
        num("vbretry", vbRetry);
        num("vbignore", vbIgnore);
        num("vbyes", vbYes);
        num("vbno", vbNo);
        // Days and date formats
        num("vbusesystemdayofweek", 0);
        // These run from 1 for Sunday to 7 for Saturday, matching the firstDay argument of
        // Weekday, where Sunday is the default.
        num("vbsunday", 1);
        num("vbmonday", 2);
        num("vbtuesday", 3);
        num("vbwednesday", 4);
        num("vbthursday", 5);
        num("vbfriday", 6);
        num("vbsaturday", 7);
        num("vbusesystem", 0);
        num("vbfirstjan1", 1);
        num("vbfirstfourdays", 2);
        num("vbfirstfullweek", 3);
        num("vbgeneraldate", 0);
        num("vblongdate", 1);
        num("vbshortdate", 2);
        num("vblongtime", 3);
        num("vbshorttime", 4);
        // Colours
        num("vbblack", 0);
        // Red is in the lowest byte and blue in the highest of the three, the reverse of web
        // notation. Mixed colours are sums: yellow is 0xFF + 0xFF00 = 0xFFFF and cyan is 0xFF00 +
        // 0xFF0000 = 0xFFFF00.
        num("vbred", 0xFF);
        num("vbgreen", 0xFF00);
        num("vbyellow", 0xFFFF);
        num("vbblue", 0xFF0000);
        num("vbmagenta", 0xFF00FF);
        num("vbcyan", 0xFFFF00);
        num("vbwhite", 0xFFFFFF);
        // Stored directly as a Long, without wholeNumber. As a 32-bit pattern it is 0x80040000,
        // the base to which scripts add their own error numbers.
        m->emplace("vbobjecterror", Variant::lng(-2147221504));
        return m;
    }();
    auto it = table->find(name);
    if (it == table->end()) return std::nullopt;
    return it->second;
}

}  // namespace vbs
