// Format strings: the kinds, the text-function pipeline, number pictures and
// record templates.
#include "formula/formatstring.h"

#include <QDate>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "codepages.h"
#include "core/codec.h"
#include "core/datetext.h"
#include "core/idlist.h"
#include "core/md5.h"
#include "core/numtext.h"
#include "core/paths.h"
#include "core/textcodes.h"
#include "core/textroutines.h"
#include "core/vbnum.h"
#include "formula/formulahost.h"
#include "formula/valueformat.h"
#include "core/txtutil.h"
#include "persist/lookups.h"

namespace {

// Fills never grow a text beyond this many characters.
constexpr int32_t kMaxFill = 1000000;

// Upper-casing goes through the codec's code page, so the bytes of multi-byte letters are read as
// that code page defines them.
std::string upper(std::string_view s) { return cp::toUpper(codecCodePage(), s); }

// A count or position: rounded, limited to 32 bits.
int32_t whole(double n) {
    // The negated test also catches NaN, which fails every comparison, so the cast below only sees
    // values that fit 32 bits.
    const double r = vbRound(n);
    if (!(r > -2147483648.0)) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(r);
}

// Pads v to n characters, at the front or the end. The length is counted in characters, not bytes,
// and a text already n or longer comes back uncut: "42" filled to 4 with "0" in front gives
// "0042".
std::string fill(std::string v, int32_t n, char c, bool front) {
    const int64_t k = static_cast<int64_t>(std::min(n, kMaxFill)) - static_cast<int64_t>(codecCharCount(v));
    if (k <= 0) return v;
    const std::string pad(static_cast<size_t>(k), c);
    return front ? pad + v : v + pad;
}

// ---- Text functions --------------------------------------------------------

enum Fn {
    LINEN, LCASE, UCASE, LEFT, RIGHT, TRIMS, TRIMW, TRIM, FLDR, FILE_, LINE, WORD, SYMB, REPO,
    REPM, NOTAGS, FROM, UPTO, CODE, LZRO, LSPC, FSPC, CAPI, MD5, SIZE, FSTR, LSTR
};

// The name is compared with the start of an upper-case, blank-free item, so parameters may follow
// it directly, as in "LEFT3".
struct FnName {
    const char* name;
    Fn fn;
};

// Match order: a longer name before the shorter one it begins with.
constexpr FnName kFunctions[] = {
    {"LINEN", LINEN}, {"LCASE", LCASE}, {"UCASE", UCASE}, {"LEFT", LEFT},     {"RIGHT", RIGHT},
    {"TRIMS", TRIMS}, {"TRIMW", TRIMW}, {"TRIM", TRIM},   {"FLDR", FLDR},     {"FILE", FILE_},
    {"LINE", LINE},   {"WORD", WORD},   {"SYMB", SYMB},   {"REPO", REPO},     {"REPM", REPM},
    {"NOTAGS", NOTAGS}, {"FROM", FROM}, {"UPTO", UPTO},   {"CODE", CODE},     {"LZRO", LZRO},
    {"LSPC", LSPC},   {"FSPC", FSPC},   {"CAPI", CAPI},   {"MD5", MD5},       {"SIZE", SIZE},
    {"FSTR", FSTR},   {"LSTR", LSTR},
};

// Reads r as "find->replacement" and applies it to v. A second "->" ends the replacement, so
// "a->b->c" replaces a with b; without an arrow v stays unchanged.
std::string replaceArrow(const std::string& v, const std::string& r, bool firstOnly) {
    const size_t arrow = r.find("->");
    if (arrow == std::string::npos) return v;
    const std::string find = r.substr(0, arrow);
    const size_t next = r.find("->", arrow + 2);
    const std::string repl =
        r.substr(arrow + 2, next == std::string::npos ? std::string::npos : next - arrow - 2);
    std::string out = v;
    glReplace(out, find, repl, firstOnly);
    return out;
}

// Runs one function on v. The parameter comes in two forms: rest is upper case without blanks and
// serves for counts, r keeps the typed case and blanks and serves as search text.
std::string applyFunction(Fn fn, const std::string& v, const std::string& rest, const std::string& r) {
    const double number = ccVal(rest, 0);
    const int32_t n = whole(number);
    const int page = codecCodePage();
    switch (fn) {
    case LINEN: return std::to_string(txtSplit(v, "\r\n").size());
    case LCASE: return cp::toLower(page, v);
    case UCASE: return cp::toUpper(page, v);
    // A count of zero or less turns LEFT into dropping characters from the start. INT32_MIN has no
    // positive counterpart in 32 bits, so it is replaced before the negation could overflow.
    case LEFT: return n > 0 ? glLeft(v, n) : glDropLeft(v, n == INT32_MIN ? INT32_MAX : -n);
    case RIGHT:
        if (n > 0) return glRight(v, n);
        // Zero or less cuts from the end: with five characters and n = -2, the first three stay.
        // The sum is done in 64 bits and held at 0, so a large cut gives an empty text.
        return glLeft(v, static_cast<int32_t>(std::max<int64_t>(0, static_cast<int64_t>(codecCharCount(v)) + n)));
    case TRIMS: {
        // Keeps everything through the last sentence mark, the mark included; a text without one
        // is left whole.
        const size_t p = v.find_last_of(".?!");
        return p == std::string::npos ? v : v.substr(0, p + 1);
    }
    case TRIMW: {
        // Cuts after the last blank and keeps that blank: "one two thr" becomes "one two ".
        const size_t p = v.rfind(' ');
        return p == std::string::npos ? v : v.substr(0, p + 1);
    }
    case TRIM: return txtTrimBlanks(v);
    case FLDR: return glFolderPart(v);
    case FILE_: return glFileName(std::string_view(v));
    case LINE: {
        const auto lines = txtSplit(v, "\r\n");
        // Lines count from 0, so LINE0 is the first; an index outside the text gives "".
        return n >= 0 && static_cast<size_t>(n) < lines.size() ? lines[static_cast<size_t>(n)] : "";
    }
    case WORD: {
        std::string copy = v;
        // Punctuation becomes blanks before the split, so "a, b" turns into "a  b", then "a b",
        // and WORD1 gives "b". The work is done on a copy, and words count from 0.
        for (char& c : copy)
            if (c == ',' || c == '.' || c == '!' || c == ':' || c == ';') c = ' ';
        glReplace(copy, "  ", " ");
        const auto words = txtSplit(copy, " ");
        return n >= 0 && static_cast<size_t>(n) < words.size() ? words[static_cast<size_t>(n)] : "";
    }
    case SYMB: {
        if (n < 0) return "";
        // Turns the character index into a byte offset, then takes the bytes of one whole
        // character, so a multi-byte letter is never split.
        const size_t at = codecCharBytes(v, static_cast<size_t>(n));
        return at < v.size() ? v.substr(at, codecCharBytes(std::string_view(v).substr(at), 1)) : "";
    }
    case REPO: return replaceArrow(v, r, true);
    case REPM: return replaceArrow(v, r, false);
    case NOTAGS: return psStripTags(v);
    case FROM: {
        // Searches for the first occurrence, and the delimiter itself is left out: with "=", "a=b"
        // gives "b" here and "a" under UPTO. Without a match both give "".
        const size_t p = v.find(r);
        return p == std::string::npos ? "" : v.substr(p + r.size());
    }
    case UPTO: {
        const size_t p = v.find(r);
        return p == std::string::npos ? "" : v.substr(0, p);
    }
    case CODE: {
        // Brings the key into 0 to 254, so 256 acts as 1. The test below returns the text
        // unchanged for a negative or NaN remainder.
        const double key = std::fmod(std::floor(ccVal(r, 0)), 255.0);
        if (!(key >= 0)) return v;
        std::string out = v;
        const auto k = static_cast<unsigned char>(key);
        // XOR is its own inverse, so running CODE again with the same key restores the text.
        for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ k);
        return out;
    }
    case LZRO: return fill(v, n, '0', true);
    case LSPC: return fill(v, n, ' ', true);
    case FSPC: return fill(v, n, ' ', false);
    case CAPI: {
        // The first letter of the text and each letter after a blank in
        // upper case (a letter of several bytes whole).
        std::string out;
        out.reserve(v.size());
        bool start = true;
        for (size_t i = 0; i < v.size();) {
            const size_t len = codecCharBytes(std::string_view(v).substr(i), 1);
            const std::string_view letter = std::string_view(v).substr(i, len);
            out += start && letter != " " ? cp::toUpper(page, letter) : std::string(letter);
            // Only a blank starts a new word: "new york-city" becomes "New York-city".
            start = letter == " ";
            i += len;
        }
        return out;
    }
    case MD5: return sysMD5(v);
    case SIZE: return std::to_string(codecCharCount(v));
    case FSTR:
    case LSTR: {
        if (rest.empty()) return v;
        // The first character of rest is the fill and the remainder the width: "FSTR*10" appends
        // "*" up to ten characters, LSTR puts them in front. Blanks were removed from rest
        // earlier, so filling with blanks needs LSPC or FSPC.
        return fill(v, whole(ccVal(std::string_view(rest).substr(1), 0)), rest[0], fn == LSTR);
    }
    }
    return v;
}

// Applies the functions separated by ";" from left to right, each to the result of the one before.
// An item that matches no function name is passed over and leaves the value as it is.
std::string textFunctions(std::string value, std::string_view spec) {
    for (const std::string& item : txtSplit(txtTrimBlanks(spec), ";")) {
        std::string match = item;
        glReplace(match, " ", "");
        match = upper(match);
        // On an empty value only the filling functions run, as they can build text from nothing.
        // The others are skipped, so SIZE of an empty value stays empty rather than giving "0".
        // The test is repeated for each item because an earlier one may have emptied the value.
        if (value.empty()) {
            const std::string head = match.substr(0, 4);
            if (head != "LSTR" && head != "FSTR" && head != "LSPC" && head != "FSPC" && head != "LZRO")
                continue;
        }
        std::string raw = item;
        // Escapes are decoded only after the split at ";", so an escaped semicolon reaches the
        // function as a parameter instead of ending the item.
        tfDecodeEscapes(match, false);
        tfDecodeEscapes(raw, false);
        const auto it = std::find_if(std::begin(kFunctions), std::end(kFunctions), [&](const FnName& f) {
            return match.starts_with(f.name);
        });
        if (it == std::end(kFunctions)) continue;
        const size_t lead = raw.find_first_not_of(' ');
        // Skips four characters because each function that uses r (REPO, REPM, FROM, UPTO, CODE)
        // has a four-letter name. A blank typed after the name therefore belongs to the parameter.
        // A new function reading r needs a name of the same length.
        const std::string r = lead == std::string::npos || raw.size() - lead <= 4 ? "" : raw.substr(lead + 4);
        value = applyFunction(it->fn, value, match.substr(std::strlen(it->name)), r);
    }
    return value;
}

// ---- Number pictures -------------------------------------------------------

// The whole part of |x| in decimal digits, truncated, read from the same
// 15-digit decimal text the decimals are rounded on (so the two agree).
std::string truncatedDigits(double x) {
    std::string whole, frac;
    tfRoundDigits(x, 15, whole, frac);
    return whole;
}

// Digits grouped by g from the right with sep between groups; every group
// but the highest keeps its leading zeros (as the digits already have them).
std::string groupBy(const std::string& digits, size_t g, const std::string& sep) {
    // A separator goes in wherever the digits still to come are a multiple of g: "1234567" with g
    // = 3 has six left after the first digit and becomes "1 234 567". g must be at least 1 for the
    // remainder; the caller's runs start on a "#", which ensures it.
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % g == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// Builds the output as prefix, sign, whole part, separator, decimals and suffix. The "#" runs are
// read first and settle grouping and prefix; the "0" runs come second and may replace the decimals
// and suffix set by the first step.
std::string numberPicture(std::string_view value, std::string picture) {
    const double x = ccVal(value, -1);
    const std::string intText = truncatedDigits(x);
    const std::string sign = x < 0 ? "-" : "";

    // The decimals as typed: the digits at the end after a character that is
    // neither "-" nor a blank.
    std::string typed;
    {
        // "12.50" gives "50". When the digits reach back to the start, as in "1250", p is 0 and
        // there are no typed decimals.
        size_t p = value.size();
        while (p > 0 && value[p - 1] >= '0' && value[p - 1] <= '9') --p;
        if (p > 0 && p < value.size() && value[p - 1] != '-' && value[p - 1] != ' ')
            typed = std::string(value.substr(p));
    }

    // Expansion comes before any scanning, since the expanded text may itself contain "#" or "0"
    // places. Without a host the picture is used as written.
    if (picture.find("[$") != std::string::npos)
        if (FormulaHost* host = formulaHost()) picture = host->expandCurrentRecordText(picture);
    // The mark suppresses zero values altogether. For other values it is removed here so that it
    // does not end up in the prefix or suffix.
    if (glCountText(picture, "|NO_ZERO|") > 0) {
        if (x == 0) return {};
        glReplace(picture, "|NO_ZERO|", "");
    }

    // Left unset, rather than empty, until a step finds them: the "0" step fills the prefix only
    // if the "#" step has not done so.
    std::optional<std::string> prefix, suffix;
    std::string digits, separator, decimals;
    const size_t h = picture.find('#');
    if (h != std::string::npos) {
        size_t runEnd = h;
        while (runEnd < picture.size() && picture[runEnd] == '#') ++runEnd;
        const size_t g = runEnd - h;
        // These stay only when the picture has no "0": "#" shows 12.5 as "12.5", with "." as the
        // separator.
        decimals = typed;
        prefix = picture.substr(0, h);
        const size_t q = picture.find('#', runEnd);
        if (q != std::string::npos) {
            const std::string sep = picture.substr(runEnd, q - runEnd);
            // For "### ##0.00 €", g is 3 and the separator one blank, so cut is 0 + 6 + 1 = 7,
            // just behind the second group. The "0" step then finds the decimals, and 1234.5 gives
            // "1 234.50 €".
            size_t cut = prefix->size() + 2 * g + sep.size();
            size_t group = g;
            if (g == 1) {
                // A single "#" before the separator ("#,##0.00") marks the
                // separator only: the digit places after it ("##0") give
                // the group, and the "#" run after it ends the pattern.
                size_t places = q;
                while (places < picture.size() && (picture[places] == '#' || picture[places] == '0')) ++places;
                // In "#,##0.00" the places "##0" give a group of 3, so 1234.5 becomes "1,234.50".
                group = places - q;
                cut = q;
                while (cut < picture.size() && picture[cut] == '#') ++cut;
            }
            digits = groupBy(intText, group, sep);
            suffix = cut < picture.size() ? picture.substr(cut) : "";
        } else {
            digits = intText;
            suffix = picture.substr(runEnd);
        }
    } else {
        digits = intText;  // without "#" the whole part is written in full
    }
    if (intText == "0") digits = "0";

    const size_t z = picture.find('0');
    if (z == std::string::npos) {
        separator = ".";
        if (!suffix) suffix = "";
    } else {
        // Reached with no "#" in the picture: "No. 000" has the prefix "No. " and shows 7 as "No.
        // 007".
        if (!prefix) prefix = picture.substr(0, z);
        size_t e = z;
        while (e < picture.size() && picture[e] == '0') ++e;
        const size_t k = e - z;
        const size_t s = picture.find('0', e);
        if (s != std::string::npos) {
            size_t end = s;
            while (end < picture.size() && picture[end] == '0') ++end;
            const size_t d = end - s;
            std::string whole, frac;
            tfRoundDigits(x, static_cast<int>(d), whole, frac);
            // 2.999 in "0.00" rounds to 3.00, but the whole part was already truncated to 2, so
            // the decimals are set to "99" and the result is 2.99.
            decimals = whole != intText ? std::string(d, '9') : frac;  // no carry into the whole part
            separator = picture.substr(e, s - e);
            suffix = picture.substr(end);
        } else if (const size_t a = picture.find('*', z); a != std::string::npos) {
            // A "*" after the zeros shows as many decimals as were typed: "0.*" gives "12.345" for
            // 12.345 and plain "12" for 12.
            decimals = typed;
            separator = picture.substr(e, a - e);
            suffix = picture.substr(a + 1);
        } else {
            // A single run of zeros means a whole number, so typed decimals taken over in the "#"
            // step are discarded: "0" shows 12.75 as "12".
            decimals.clear();
            suffix = picture.substr(e);
        }
        // The first run of zeros is a minimum width; longer numbers are not shortened.
        if (digits.size() < k) digits.insert(0, k - digits.size(), '0');
    }
    std::string out = prefix.value_or("") + sign + digits;
    // The separator depends on there being decimals, so no lone point trails the number.
    if (!decimals.empty()) out += separator + decimals;
    return out + suffix.value_or("");
}

// ---- Record templates ------------------------------------------------------

std::string recordTemplate(std::string_view value, std::string spec) {
    // This mark carries two bars of its own, so it must go before the count or it would be taken
    // for a field.
    glReplace(spec, "|NO_LAST|", "");
    const auto bars = static_cast<size_t>(std::count(spec.begin(), spec.end(), '|'));
    if (bars == 0) return {};
    // An odd count leaves a field name unclosed. The error text is returned as the value, and this
    // happens before the host is needed.
    if (bars % 2 != 0) return kRsetBarError;
    const std::vector<std::string> pieces = txtSplit(spec, "|");
    const size_t fields = bars / 2;

    std::vector<int32_t> ids;
    int32_t count = 0;
    bbSplitIds(value, ids, count, " ");
    FormulaHost* host = formulaHost();
    if (!host) return {};
    std::vector<int32_t> fieldIds;
    std::string out;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[static_cast<size_t>(i)];
        // Records that may not be read or cannot be loaded add nothing, not even the literal text
        // around their fields.
        if (!host->recordReadable(id)) continue;
        RecordRec record;
        if (!host->loadRecord(id, record)) continue;
        // Names are resolved once, against the form of the first record loaded, and the ids are
        // reused for the later records. The list is thus expected to hold records of one form.
        if (fieldIds.empty()) {
            const int32_t formIndex = frFormIndex(record.formId);
            for (size_t f = 0; f < fields; ++f) {
                const std::string& name = pieces[1 + 2 * f];
                fieldIds.push_back(cp::equalNoCase(codecCodePage(), name, "_id")
                                       ? kFieldRecordId
                                       : suFieldIdByName(formIndex, name));
            }
        }
        out += pieces[0];
        for (size_t f = 0; f < fields; ++f)
            out += host->fieldValue(record, fieldIds[f], false) + pieces[2 + 2 * f];
    }
    // The literal after the last field works as a separator, so its final copy is cut off: "Ann,
    // Bob, " ends as "Ann, Bob".
    const size_t last = pieces.back().size();
    return out.size() > last ? out.substr(0, out.size() - last) : std::string();
}

// ---- The kinds -------------------------------------------------------------

std::string dateKind(const std::string& value, const std::string& spec) {
    const std::string test = txtTrimBlanks(spec);
    if (test.empty()) {
        std::string norm;
        if (!ieNormDate(value, norm)) return {};
        // Fixed positions are read from the normalised text: year at 0, month at 5, day at 8.
        const QDate d(std::atoi(norm.substr(0, 4).c_str()), std::atoi(norm.substr(5, 2).c_str()),
                      std::atoi(norm.substr(8, 2).c_str()));
        return glShortDateText(d, tfFormatLocale());
    }
    if (test == "numb") {
        const auto d = glReadDate(value);
        if (!d) return "0";
        // Days are counted from 30 December 1899, so 1 January 1900 gives 2.
        return std::to_string(d->toJulianDay() - QDate(1899, 12, 30).toJulianDay());
    }
    return glNulToComma(tfFormatValue(value, spec));
}

std::string randomId(std::string_view value) {
    if (value.empty()) return {};
    const auto ids = txtSplit(value, " ");
    // Scales the draw to an index: with three ids, 0.5 gives floor(1.5) = 1. The limit below keeps
    // the index inside the list should the product reach its size.
    auto index = static_cast<size_t>(std::floor(vbRnd() * static_cast<double>(ids.size())));
    return ids[std::min(index, ids.size() - 1)];
}

// Applies one format, or a whole chain by calling itself for each piece. Pieces no longer contain
// "^", so the recursion goes one level deep.
std::string applyOne(const std::string& value, std::string_view formatIn) {
    const size_t lead = formatIn.find_first_not_of(' ');
    if (lead == std::string_view::npos) return value;
    std::string format(formatIn.substr(lead));
    // The split sees the raw text, before escapes are decoded, so a literal caret in a text
    // function must be written in its escaped form.
    if (format.find('^') != std::string::npos) {
        std::string v = value;
        for (const std::string& piece : txtSplit(format, "^")) v = applyOne(v, piece);
        return v;
    }
    const std::string kind = format.substr(0, 4);
    glReplace(format, "[BR]", "\r\n");
    // Index 4 is the separator and may be any character; "math 0.00" leaves "0.00".
    const std::string spec = format.size() > 5 ? format.substr(5) : "";
    if (kind == "text") return textFunctions(value, spec);
    if (kind == "main") return glNulToComma(tfFormatValue(value, spec));
    if (kind == "time") {
        std::string v = value;
        std::string norm;
        // A value that cannot be normalised as a time is still formatted, in the form it came in.
        if (ieNormTime(v, norm)) v = norm;
        return glNulToComma(tfFormatValue(v, spec));
    }
    if (kind == "date") return dateKind(value, spec);
    // No value has no number: an empty field shows empty, never as 0.
    if (kind == "math") return txtTrimWhite(value).empty() ? std::string() : numberPicture(value, spec);
    if (kind == "bool") {
        const bool yes = neIsTrueText(value);
        // The first "/" divides the texts for true and false. Without one, the spec is shown for
        // true and nothing for false.
        const size_t slash = spec.find('/');
        if (slash == std::string::npos) return yes ? spec : "";
        return yes ? spec.substr(0, slash) : spec.substr(slash + 1);
    }
    if (kind == "rset") return recordTemplate(value, spec);
    if (kind == "rrec") return randomId(value);
    if (kind == "spfr") return {};
    return value;
}

}  // namespace

std::string tfApplyFormat(std::string_view value, std::string_view format) {
    return applyOne(std::string(value), format);
}

void tfDecodeEscapes(std::string& text, bool encode) {
    // One table serves both directions. None of the escapes contains a plain text from the table,
    // so encoding pair by pair never encodes its own output again.
    static constexpr std::pair<const char*, const char*> kEscapes[] = {
        {":':", ";"}, {":{:", "["}, {":}:", "]"}, {":>:", "->"}, {":/\\:", "^"},
    };
    for (const auto& [escape, plain] : kEscapes) {
        if (encode) glReplace(text, plain, escape);
        else glReplace(text, escape, plain);
    }
    if (!encode) glReplace(text, ":>>:", "\t");
}

// Reads the format without a value and must stay in step with applyOne and numberPicture; a change
// in how they read pictures has to be repeated here.
int tfFormatDecimals(std::string_view format) {
    if (format.find('^') != std::string_view::npos) return -1;
    const size_t lead = format.find_first_not_of(' ');
    // Four letters of kind and one separator make five characters, so anything up to that length
    // has no spec.
    if (lead == std::string_view::npos || format.size() - lead <= 5) return -1;
    const std::string_view kind = format.substr(lead, 4);
    const std::string_view spec = format.substr(lead + 5);
    // Runs of a placeholder character from at on.
    const auto runOf = [](std::string_view text, size_t at, auto placeholder) {
        size_t end = at;
        while (end < text.size() && placeholder(text[end])) ++end;
        return end - at;
    };
    if (kind == "math") {
        // As numberPicture reads it: the first run of "0" ends the whole
        // part; a second run gives the decimals, a "*" decimals as typed.
        const size_t z = spec.find('0');
        // With "#" alone, numberPicture shows the decimals as typed, so there is no fixed number
        // to report.
        if (z == std::string_view::npos) return -1;
        const size_t e = z + runOf(spec, z, [](char c) { return c == '0'; });
        const size_t second = spec.find('0', e);
        if (second != std::string_view::npos)
            return static_cast<int>(runOf(spec, second, [](char c) { return c == '0'; }));
        return spec.find('*', z) != std::string_view::npos ? -1 : 0;
    }
    if (kind == "main") {
        // Only the section before the first ";" decides: "0.00;-0.00" gives 2.
        const std::string_view section = spec.substr(0, spec.find(';'));
        std::string lower(section);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "currency" || lower == "fixed" || lower == "standard") return 2;
        // These characters point to percentages, exponents, text, dates or times. One of them in a
        // unit text is enough as well, so "0.00 m" gives -1.
        if (section.find_first_of("%Ee@&\"dmyhnsw/:") != std::string_view::npos) return -1;
        if (section.find_first_of("0#") == std::string_view::npos) return -1;
        const size_t point = section.find('.');
        if (point == std::string_view::npos) return 0;
        // Optional places count like fixed ones: "#,##0.0#" gives 2.
        return static_cast<int>(runOf(section, point + 1, [](char c) { return c == '0' || c == '#'; }));
    }
    return -1;
}
