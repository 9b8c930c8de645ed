// The script language's value: a small tagged Variant (Empty, Null, the
// number types, Date, String, Object, Boolean, Byte and arrays) and the
// conversions between its types.
//
// Strings hold the stored bytes in the database's code page, one byte per
// character. Arrays are values: copying a Variant copies its array. Objects
// are shared (host objects implement ScriptObject). Conversions that fail
// throw ScriptError with the language's number (13 Type mismatch, 6 Overflow,
// 94 Invalid use of Null).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vbs {

class ScriptObject;
struct VArray;

// VarType numbers.
enum class VT : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,    // only an omitted argument ("f(a, , c)") has this type
    Boolean = 11,
    Byte = 17,
    Array = 8204,
};

// Strings and arrays above this many bytes raise error 7 before allocation.
inline constexpr size_t kMaxValueBytes = size_t{256} * 1024 * 1024;

class Variant {
public:
    Variant() noexcept : t_(VT::Empty) { u_.f64 = 0; }
    ~Variant() {
        if (owns()) destroy();
    }
    Variant(const Variant& o) : t_(VT::Empty) {
        if (o.owns()) {
            copyFrom(o);
        } else {
            t_ = o.t_;
            u_.cy = o.u_.cy;
        }
    }
    Variant(Variant&& o) noexcept : t_(VT::Empty) { take(o); }
    Variant& operator=(const Variant& o);
    Variant& operator=(Variant&& o) noexcept {
        if (this != &o) {
            if (owns()) destroy();
            take(o);
        }
        return *this;
    }

    static Variant null() { return scalar(VT::Null, [](U&) {}); }
    static Variant integer(int16_t v) { return scalar(VT::Integer, [v](U& u) { u.i16 = v; }); }
    static Variant lng(int32_t v) { return scalar(VT::Long, [v](U& u) { u.i32 = v; }); }
    static Variant single(float v) { return scalar(VT::Single, [v](U& u) { u.f32 = v; }); }
    static Variant dbl(double v) { return scalar(VT::Double, [v](U& u) { u.f64 = v; }); }
    // value * 10000, the currency type's fixed point
    static Variant currencyScaled(int64_t v) { return scalar(VT::Currency, [v](U& u) { u.cy = v; }); }
    static Variant date(double v) { return scalar(VT::Date, [v](U& u) { u.f64 = v; }); }
    static Variant boolean(bool v) { return scalar(VT::Boolean, [v](U& u) { u.b = v; }); }
    static Variant byte(uint8_t v) { return scalar(VT::Byte, [v](U& u) { u.u8 = v; }); }
    static Variant string(std::string s);
    static Variant object(std::shared_ptr<ScriptObject> o);   // nullptr: Nothing
    static Variant array(std::shared_ptr<VArray> a);
    // The value an object's method receives for an omitted argument.
    static Variant missing() { return scalar(VT::Error, [](U& u) { u.i32 = kMissingCode; }); }

    VT type() const { return t_; }
    bool isEmpty() const { return t_ == VT::Empty; }
    bool isNull() const { return t_ == VT::Null; }
    bool isString() const { return t_ == VT::String; }
    bool isObject() const { return t_ == VT::Object; }
    bool isArray() const { return t_ == VT::Array; }
    bool isMissing() const { return t_ == VT::Error; }
    // Integer, Long, Single, Double, Currency, Date, Boolean, Byte.
    bool isNumberType() const;

    int16_t asInteger() const { return u_.i16; }
    int32_t asLong() const { return u_.i32; }
    float asSingle() const { return u_.f32; }
    double asDouble() const { return u_.f64; }   // Double and Date
    int64_t asCurrencyScaled() const { return u_.cy; }
    bool asBool() const { return u_.b; }
    uint8_t asByte() const { return u_.u8; }
    const std::string& str() const { return u_.s; }
    std::string& str() { return u_.s; }
    const std::shared_ptr<ScriptObject>& obj() const { return u_.o; }
    const std::shared_ptr<VArray>& arr() const { return u_.a; }
    VArray* arrPtr() const { return u_.a.get(); }

private:
    static constexpr int32_t kMissingCode = static_cast<int32_t>(0x80020004u);
    // True for the types that own storage (strings, objects, arrays).
    bool owns() const { return t_ == VT::String || t_ == VT::Object || t_ == VT::Array; }
    void take(Variant& o) noexcept {
        if (o.owns()) {
            moveFrom(o);
        } else {
            t_ = o.t_;
            u_.cy = o.u_.cy;
            o.t_ = VT::Empty;
        }
    }
    void destroy() noexcept;
    void copyFrom(const Variant& o);
    void moveFrom(Variant& o) noexcept;

    template <typename Set>
    static Variant scalar(VT t, Set set) {
        Variant v;
        v.t_ = t;
        set(v.u_);
        return v;
    }

    VT t_;
    union U {
        U() : f64(0) {}
        ~U() {}
        int16_t i16;
        int32_t i32;
        float f32;
        double f64;
        int64_t cy;
        bool b;
        uint8_t u8;
        std::string s;
        std::shared_ptr<ScriptObject> o;
        std::shared_ptr<VArray> a;
    } u_;
};

// An array: dims[i] elements in dimension i (lower bounds are always 0),
// elements stored with the last index varying fastest.
struct VArray {
    std::vector<int32_t> dims;
    std::vector<Variant> data;
    bool fixed = false;   // declared with bounds by Dim: ReDim and Erase refuse it
    int locks = 0;        // elements passed by reference: ReDim and Erase refuse it

    VArray() = default;
    VArray(const VArray& o) : dims(o.dims), data(o.data), fixed(false), locks(0) {}
    VArray& operator=(const VArray&) = delete;

    // A new array of the given upper bounds (-1: empty dimension); raises 9
    // for bounds below -1 and 7 when it would exceed kMaxValueBytes.
    static std::shared_ptr<VArray> make(const std::vector<int32_t>& upperBounds);
    // The element at the indexes, or raises 9.
    Variant& at(const int32_t* idx, size_t n);
};

// The language's type name ("Integer", "String", "Variant()", ...).
std::string typeName(const Variant& v);

// Reads a whole text as a number the way the language converts strings:
// blanks around, optional sign, digits with one ".", an exponent, or "&H"/"&O"
// whole numbers. False when the text is no number.
bool parseNumberText(std::string_view text, double& out);

// Conversions. Empty is 0 / "" / False; Null raises 94; objects and arrays
// raise 13; texts that are no number raise 13.
double toDouble(const Variant& v);
int32_t toLong(const Variant& v);     // banker's rounding, 6 on overflow
int16_t toInteger(const Variant& v);  // banker's rounding, 6 on overflow
bool toBool(const Variant& v);        // numbers: not 0; texts "True"/"False" or numbers
std::string toStr(const Variant& v);  // CStr
// toStr, but Null gives "" (concatenation).
std::string toStrNullEmpty(const Variant& v);
// A date serial: dates and numbers as they are, texts through the date
// reader (13 when not a date).
double toDate(const Variant& v);

// The value a condition takes (If, While, ...): CBool, Null counts as False.
bool conditionValue(const Variant& v);

// Best-fitting whole type for an integral result: Integer, Long or Double.
Variant wholeNumber(int64_t n);

}  // namespace vbs
