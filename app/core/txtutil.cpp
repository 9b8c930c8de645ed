// Text utilities: Base64 text codec, XOR unscrambler, regular-expression
// search, free file names, index sorting, whole numbers from texts, counting.
#include "core/txtutil.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

#include "codepages.h"
#include "core/codec.h"
#include "core/dblog.h"
#include "core/vbnum.h"

namespace {

// The position of a character is its 6-bit value. base64Value computes the same order by ranges,
// so the two must be changed together.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of a Base64 character, or -1.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

// Three bytes form one 24-bit number, which is written as four 6-bit characters, highest bits
// first: "Man" is 0x4D616E, the values 19, 22, 5 and 46, so "TWFu". No line breaks are put in, and
// txtDecode accepts none.
std::string txtEncode(std::string_view text) {
    std::string out;
    out.reserve((text.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 3 <= size because size - 3 would wrap round for texts shorter than three
    // bytes.
    for (; i + 3 <= text.size(); i += 3) {
        uint32_t v = static_cast<unsigned char>(text[i]) << 16 |
                     static_cast<unsigned char>(text[i + 1]) << 8 |
                     static_cast<unsigned char>(text[i + 2]);
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += kBase64[v >> 6 & 63];
        out += kBase64[v & 63];
    }
    size_t rest = text.size() - i;
    // One or two bytes left over are filled up with zero bits, and "=" stands for each missing
    // byte: "M" gives "TQ==", "Ma" gives "TWE=".
    if (rest > 0) {
        uint32_t v = static_cast<unsigned char>(text[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(text[i + 1]) << 8;
        out += kBase64[v >> 18 & 63];
        out += kBase64[v >> 12 & 63];
        out += rest == 2 ? kBase64[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

// Decoding is all or nothing: a wrong length or a single foreign character, blanks and line ends
// included, gives "". A caller cannot tell that from an encoded empty text.
std::string txtDecode(std::string_view encoded) {
    if (encoded.size() % 4 != 0) return {};
    std::string out;
    out.reserve(encoded.size() / 4 * 3);
    for (size_t i = 0; i < encoded.size(); i += 4) {
        const bool last = i + 4 == encoded.size();
        int pad = 0;
        // Padding counts only at the end of the last group. A "=" elsewhere reaches base64Value,
        // gets -1 and makes the whole result empty.
        if (last && encoded[i + 3] == '=') pad = encoded[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int j = 0; j < 4 - pad; ++j) {
            int d = base64Value(static_cast<unsigned char>(encoded[i + j]));
            if (d < 0) return {};
            // The four characters land at bits 18, 12, 6 and 0, the reverse of txtEncode. Bits
            // left over in a padded group are dropped, so "TR==" decodes to "M" just as "TQ=="
            // does.
            v |= static_cast<uint32_t>(d) << (18 - 6 * j);
        }
        out += static_cast<char>(v >> 16 & 255);
        if (pad < 2) out += static_cast<char>(v >> 8 & 255);
        if (pad < 1) out += static_cast<char>(v & 255);
    }
    return out;
}

// XOR with the same key is its own inverse: 65 with key 3 gives 66, and 66 gives 65 again. A key
// of 0 to 255 cannot fail, while any other key sets bits above the byte and gives nullopt at the
// first character. An empty text gives "" for every key.
std::optional<std::string> txtUnscramble(std::string_view text, int key) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        int code = static_cast<unsigned char>(c) ^ key;
        if (code < 0 || code > 255) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

namespace {

// The pattern compiled case-insensitive and multi-line; nullopt (with the
// reason in errorText when given) for an invalid pattern.
std::optional<QRegularExpression> txtCompileRegExp(std::string_view pattern, std::string* errorText) {
    // Multi-line lets "^" and "$" match at each line, but "." still stops at a line end.
    QRegularExpression re(codecToQString(pattern), QRegularExpression::CaseInsensitiveOption |
                                                       QRegularExpression::MultilineOption);
    if (!re.isValid()) {
        if (errorText) *errorText = codecFromQString(re.errorString());
        return std::nullopt;
    }
    return re;
}

}  // namespace

std::optional<std::string> txtRegExpMatch(std::string_view text, std::string_view pattern,
                                          std::string* errorText) {
    const std::optional<QRegularExpression> compiled = txtCompileRegExp(pattern, errorText);
    if (!compiled) return std::nullopt;
    const QRegularExpression& re = *compiled;
    QRegularExpressionMatch m = re.match(codecToQString(text));
    if (!m.hasMatch()) return std::string();
    // The first group wins over the whole match: "id=([0-9]+)" on "ID=42" gives "42", without the
    // brackets "ID=42". A group that took no part gives "", the same answer as no match; only an
    // invalid pattern gives nullopt.
    return codecFromQString(re.captureCount() > 0 ? m.captured(1) : m.captured(0));
}

std::optional<std::vector<std::vector<std::string>>> txtRegExpMatches(std::string_view text,
                                                                      std::string_view pattern,
                                                                      std::string* errorText) {
    const std::optional<QRegularExpression> compiled = txtCompileRegExp(pattern, errorText);
    if (!compiled) return std::nullopt;
    const QRegularExpression& re = *compiled;
    std::vector<std::vector<std::string>> out;
    QRegularExpressionMatchIterator it = re.globalMatch(codecToQString(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        std::vector<std::string> groups;
        // Each row has captureCount + 1 entries, the whole match at 0. Groups that took no part
        // are kept as "", so an index means the same group in every row.
        for (int g = 0; g <= re.captureCount(); ++g) groups.push_back(codecFromQString(m.captured(g)));
        out.push_back(std::move(groups));
    }
    return out;
}

// A taken name loses its trailing digits before new numbers are tried: for "photo12.jpg" the
// candidates are "photo.jpg", "photo1.jpg", "photo2.jpg" and so on, and the first free one is
// returned. No file is created.
QString txtFreeFileName(const QString& path) {
    auto taken = [](const QString& p) {
        QFileInfo fi(p);
        return fi.exists() || fi.isSymLink();  // a dangling link is taken too
    };
    if (!taken(path)) return path;
    // Both kinds of slash end the folder part. For a bare name both searches give -1, so the name
    // starts at 0.
    const qsizetype nameStart =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/'))) + 1;
    qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder name is no extension: in "a.b/file" the dot lies before the name.
    if (dot < nameStart) dot = -1;
    QString base = dot < 0 ? path : path.left(dot);
    const QString ext = dot < 0 ? QString() : path.mid(dot);
    qsizetype end = base.size();
    // The stop at nameStart protects digits of the folder part. A name made only of digits shrinks
    // to nothing, so "2024.txt" goes on to ".txt" and then "1.txt".
    while (end > nameStart && base[end - 1] >= QLatin1Char('0') && base[end - 1] <= QLatin1Char('9'))
        --end;
    base.truncate(end);
    if (!taken(base + ext)) return base + ext;
    for (int64_t n = 1;; ++n) {
        QString candidate = base + QString::number(n) + ext;
        if (!taken(candidate)) return candidate;
    }
}

// Sorts row numbers, not rows: index[p] becomes the row that belongs at place p. It is an
// insertion sort that finds each place by halving. Equal rows do not keep their order: four equal
// rows come out as 2, 3, 1, 0.
void txtSortIndex(const SortKeyTable& keys, int32_t n, std::vector<int32_t>& index, int32_t k,
                  const std::vector<bool>& descending) {
    index.assign(static_cast<size_t>(std::max(n, 0)), 0);
    if (n <= 0) return;
    // Limits the compared columns to those the table has. With k = 0 all rows count as equal.
    k = std::clamp(k, 0, static_cast<int32_t>(keys.size()));
    // Character codes: the Unicode value of each byte in the code page in use.
    std::array<char16_t, 256> code;
    const int page = codecCodePage();
    // Filled once per sort, as each comparison looks up many bytes. The order can differ from that
    // of the bytes: in Windows-1252 the euro sign is byte 0x80 but U+20AC, so it sorts after byte
    // 0xFF.
    for (int b = 0; b < 256; ++b) code[b] = cp::toUnicode(page, static_cast<unsigned char>(b));
    auto cell = [&](int32_t col, int32_t row) -> std::string_view {
        const auto& column = keys[static_cast<size_t>(col)];
        // A column shorter than n reads as "" in the missing rows, which puts them first in
        // ascending order.
        return static_cast<size_t>(row) < column.size() ? std::string_view(column[row])
                                                        : std::string_view();
    };
    auto compareText = [&](std::string_view a, std::string_view b) {
        size_t m = std::min(a.size(), b.size());
        for (size_t i = 0; i < m; ++i) {
            char16_t ca = code[static_cast<unsigned char>(a[i])];
            char16_t cb = code[static_cast<unsigned char>(b[i])];
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        // When one text begins with the other, the shorter comes first.
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    };
    auto compareRows = [&](int32_t r1, int32_t r2) {
        for (int32_t c = 0; c < k; ++c) {
            int d = compareText(cell(c, r1), cell(c, r2));
            if (d != 0) {
                // Columns without an entry in descending are sorted in ascending order.
                bool desc = static_cast<size_t>(c) < descending.size() && descending[c];
                return desc ? -d : d;
            }
        }
        return 0;
    };
    index[0] = 0;
    for (int32_t i = 1; i < n; ++i) {
        // Places 0 to i - 1 are already sorted, and lo to hi is the part still in question. To
        // insert "e" into "b", "d", "f", mid is 1 and "e" is greater, so lo becomes 2; there it is
        // smaller than "f" and lo equals hi, so place is 2.
        int32_t lo = 0, hi = i - 1, place = 0;
        for (;;) {
            int32_t mid = (lo + hi) / 2;
            int d = compareRows(i, index[mid]);
            if (d == 0) {
                place = mid;  // before the equal row met
                break;
            }
            if (lo == hi) {
                place = d > 0 ? mid + 1 : mid;
                break;
            }
            if (d > 0)
                lo = std::min(mid + 1, hi);
            else
                hi = std::max(mid - 1, lo);
        }
        // Moves the entries from place on one step right into the free slot i. The ranges overlap,
        // so the copy has to run from the back.
        std::move_backward(index.begin() + place, index.begin() + i, index.begin() + i + 1);
        index[place] = i;
    }
}

void txtSortStrings(std::vector<std::string>& strings, bool descending) {
    const int32_t n = static_cast<int32_t>(strings.size());
    SortKeyTable table(1);
    table[0] = strings;
    std::vector<int32_t> index;
    txtSortIndex(table, n, index, 1, {descending});
    // Each row number occurs once in index, so every string is moved out of the table exactly
    // once.
    for (int32_t i = 0; i < n; ++i) strings[i] = std::move(table[0][index[i]]);
}

// A negative start counts as 0 and a negative count means all the rest. A start past the end
// leaves out empty.
void txtToLongArray(const std::vector<std::string>& strings, std::vector<int32_t>& out,
                    int32_t start, int32_t count) {
    // 64-bit arithmetic keeps start plus offset from overflowing.
    const int64_t size = static_cast<int64_t>(strings.size());
    const int64_t first = std::max<int64_t>(start, 0);
    int64_t available = std::max<int64_t>(size - first, 0);
    int64_t n = count < 0 ? available : std::min<int64_t>(count, available);
    out.assign(static_cast<size_t>(n), 0);
    for (int64_t i = 0; i < n; ++i) {
        const std::string& s = strings[static_cast<size_t>(first + i)];
        std::optional<int32_t> v = vbCLngChecked(vbVal(s));
        if (!v) txtDbLog("Number out of the 32-bit range: " + s, "error");
        // A number out of range still takes its place as 0, so out stays in step with strings.
        out[static_cast<size_t>(i)] = v.value_or(0);
    }
}

int32_t repSafeLong(double x) {
    // The test is negated so that NaN, for which every comparison is false, also gives 0. It runs
    // before rounding, so 2147483647.3 gives 0 and not the largest number.
    if (!(x >= -2147483648.0 && x <= 2147483647.0)) return 0;
    return static_cast<int32_t>(vbRound(x));
}

int32_t suCountOf(std::string_view text, std::string_view part) {
    if (part.empty()) return 0;
    int32_t count = 0;
    // Going on one byte later counts overlapping places too: "aa" is found twice in "aaa". Letter
    // case matters here, unlike in glCountText.
    for (size_t p = text.find(part); p != std::string_view::npos; p = text.find(part, p + 1))
        ++count;
    return count;
}

std::vector<std::string> txtSplit(std::string_view text, std::string_view sep) {
    std::vector<std::string> out;
    // An empty separator is found at every position without moving start, so the loop would never
    // end.
    if (sep.empty()) {
        out.emplace_back(text);
        return out;
    }
    size_t start = 0;
    for (;;) {
        const size_t p = text.find(sep, start);
        if (p == std::string_view::npos) {
            // The rest is a piece even when empty, so there is one piece more than separators:
            // "a,,b" gives "a", "" and "b", and "" gives one empty piece.
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, p - start));
        start = p + sep.size();
    }
}

std::string txtTrimWhite(std::string_view text) {
    const size_t a = text.find_first_not_of(" \t\r\n");
    // A text of nothing but white space ends here; past this point b is sure to be found.
    if (a == std::string_view::npos) return {};
    const size_t b = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(a, b - a + 1));
}

// Takes off blanks alone; tabs and line ends stay and also shield the blanks behind them, unlike
// in txtTrimWhite.
std::string txtTrimBlanks(std::string_view text) {
    const size_t a = text.find_first_not_of(' ');
    if (a == std::string_view::npos) return {};
    const size_t b = text.find_last_not_of(' ');
    return std::string(text.substr(a, b - a + 1));
}
